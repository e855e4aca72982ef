// CPaperFormatList: the paper formats the scan settings page offers: the
// standard formats of the attached scanner's type and the formats the
// operator defined, kept in the section "Paper Formats" of the control's
// settings (standard formats: offsets and size code; the operator's: every
// value). Lookups by id, by index, by the nearest width of a series and
// orientation, and by a card's size code.
#pragma once

#include <memory>
#include <vector>

#include "basekit_common.h"
#include "basekit_value.h"
#include "paper_format.h"
#include "pf/cstring.h"

// The scanner types as the scanner attribute naType gives them; the type
// chooses the standard formats of the list.
enum PaperScannerType : int {
  kWideFormatScanner = 0,
  kA3Scanner = 1,
  kApertureCardScanner = 2,
};

class CPaperFormatList : public CXCommon {
 public:
  // The first id of the operator's own formats.
  static constexpr int kFirstUserId = 1000;

  CPaperFormatList();
  ~CPaperFormatList() override;

  void SetScannerType(int scannerType) { m_scannerType = scannerType; }
  int GetScannerType() const { return m_scannerType; }

  void Clear();
  // The formats, the scanner type and the next id of `source`, in copies
  // of this list's own (the settings store stays).
  void CopyFormatsFrom(const CPaperFormatList& source);
  // Deletes the format at the index; the new count (-1 for an index outside
  // the list).
  int RemoveFormatAt(int index);
  int GetFormatCount() const { return static_cast<int>(m_formats.size()); }
  // -1 for an index outside the list.
  int GetIdAt(int index) const;
  int FindIndexById(int id) const;
  // Copies of the format's values; an index outside the list, or an id no
  // format has, leaves the outputs unchanged.
  void GetFormatAt(int index, CXValue& x, CXValue& y, CXValue& width, CXValue& length, double& reduction) const;
  void GetFormatById(int id, CXValue& x, CXValue& y, CXValue& width, CXValue& length, double& reduction) const;
  // The portrait flag (0 for an index outside the list, outputs unchanged).
  int GetFormatInfo(int index, CString& name, int& user, int& portrait) const;
  void GetSizeCodeAt(int index, CString& code) const;
  int GetNextId() const { return m_nextId; }
  void SetNextId(int id) { m_nextId = id; }
  static int IsUserFormatId(int id) { return id >= kFirstUserId ? 1 : 0; }
  // 1 when some format's size code equals the text exactly (case counts).
  int HasSizeCode(const char* code) const;

  // Appends a format whose four lengths are numbers in the CXValue `unit`
  // (resolution 1); the new count.
  int AddFormat(double width, double length, double x, double y, double reduction, int unit, int id,
                const char* name, const char* sizeCode, int user);
  // Replaces every value of the format at the index; the index (-1 when it
  // lies outside the list).
  int UpdateFormat(int index, const CXValue& width, const CXValue& length, const CXValue& x, const CXValue& y,
                   double reduction, int id, const char* name, const char* sizeCode, int user);

  // The id of the standard format of the series and orientation whose width
  // is nearest (the earlier one on a tie); -1 when none qualifies. The
  // width is turned into 1/1200 inch.
  int FindClosestByWidth(CXValue& width, int iso, int portrait) const;
  // The id of the format whose size code shares the most leading characters
  // with the text (a later format with as many wins only when its whole code
  // matched); failing that the search of `fallback` when given; else -1.
  int FindIdBySizeCode(const char* text, const char* fallback) const;
  // The first standard film reduction not below the value; 40 above 40.
  static double StandardReduction(double value);

  void DoSpecifyIniValues(int writing) override;

 private:
  void ReadFormats();
  void WriteFormats();
  void ReadStandardFormats();
  void ReadUserFormats();
  // A stored reduction factor that the list can divide by.
  double SoundReductionFactor(double factor) const;
  const CPaperFormat* FormatAt(int index) const;
  const CPaperFormat* FormatById(int id) const;

  int m_scannerType = kWideFormatScanner;
  int m_nextId = kFirstUserId;
  std::vector<std::unique_ptr<CPaperFormat>> m_formats;
};
