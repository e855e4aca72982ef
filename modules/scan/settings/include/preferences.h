// The scan control's general preferences: what the scan views show, the
// default scan file, paper position and scanner speed, what the batch scan
// log records and in which form, how prescans are made, the batch and
// aperture-card file naming, the chosen scanner and the last scan file.
// Kept as text values in the section "Preferences" of the control's settings
// store; read once when the host hands over its settings key, written after
// every change.
#pragma once

#include "basekit_common.h"
#include "batch_log_choices.h"
#include "length_units.h"
#include "paper_position.h"
#include "pf/cstring.h"

// The unit of the two prescan lengths (kUnitMillimetre or kUnitInch of the
// length units) before the control has told the record its unit.
inline constexpr int kPreferencesUnitUnset = -1;

// The ranges of a prescan length in each unit.
struct PrescanLengthRange {
  int minimum;
  int maximum;
};
inline constexpr PrescanLengthRange kPrescanMillimetres{25, 250};
inline constexpr PrescanLengthRange kPrescanInches{1, 10};
// The range of the unit: millimetres for 2001, inches for any other.
PrescanLengthRange PrescanRangeFor(int unit);

enum DefaultScanFile : int { kNoDefaultScanFile = 0, kLastCreatedScanFile = 1 };
enum PrescanMode : int { kPrescanOnce = 0, kPrescanRepeated = 1 };

class CSOPreferences : public CXCommon, public BatchLogChoices {
 public:
  CSOPreferences() = default;

  // Reads every key of the section "Preferences" with its default; the
  // default of the two prescan lengths follows the unit at this moment.
  void Read();
  // Writes every key of the section "Preferences".
  void Write();

  // The stored lengths clamped to the range of the unit.
  int GetAlignmentPrescanLength() const;
  int GetPaperSizePrescanLength() const;
  int GetUnit() const { return m_nUnit; }
  // Converts the two prescan lengths into the new unit (a length already
  // inside the new unit's range is taken as counted in it).
  void SetUnit(int unit);

  void DoSpecifyIniValues() override;

  static constexpr const char* kSection = "Preferences";

  int m_nShowDetailView = 1;
  int m_nShowOverview = 1;
  int m_nDefaultScanFile = kLastCreatedScanFile;
  int m_nPaperPosition = kPaperCentre;
  // 1 to 100 percent; 0 stands for 100.
  int m_nScanSpeed = 0;
  int m_nLogToFile = 1;
  int m_nOverwriteExistingFiles = 1;
  int m_nBatchFileNamingMethod = 0;
  int m_nBatchFileImageFormat = 0;
  int m_nBatchFileCountFrom = 1;
  CString m_strLogFile;
  CString m_strBatchFileName;
  int m_nPrescanMode = kPrescanOnce;
  int m_nAlignmentPrescanLength = 0;
  int m_nPaperSizePrescanLength = 0;
  // Dots per inch: 50, 100, 150 or 200.
  int m_nHistogramPrescanResolution = 100;
  int m_nIndexPrescanResolution = 100;
  CString m_strLastScanFile;
  int m_nLogarithmicBwHistogram = 0;
  // Host adapter << 16 | target id.
  int m_nCurrentScannerId = 0;
  int m_nApertureCardType = 0;
  CString m_strAcsFileTemplate;
  int m_nAcsFileFormat = 0;
  CString m_strAcsFileExtension;

 private:
  int ClampedLength(int length) const;

  int m_nUnit = kPreferencesUnitUnset;
};
