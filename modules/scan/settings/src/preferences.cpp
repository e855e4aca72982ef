// The preferences record: its keys in their stored order and the prescan
// lengths that follow the operator's unit.
#include "preferences.h"

#include <algorithm>

namespace {

// Lengths below this are taken as inches when the unit becomes millimetres,
// lengths above the inch maximum as millimetres when it becomes inches.
constexpr int kTenthsOfMillimetrePerInch = 254;

// std::clamp needs minimum <= maximum, so both range constants must keep that order.
int Clamp(int length, PrescanLengthRange range) { return std::clamp(length, range.minimum, range.maximum); }

}  // namespace

// A unit other than kUnitMillimetre gets the inch range.
PrescanLengthRange PrescanRangeFor(int unit) {
  return unit == kUnitMillimetre ? kPrescanMillimetres : kPrescanInches;
}

void CSOPreferences::Read() { Initialize(kSection); }

void CSOPreferences::Write() { WriteToIniFile(kSection); }

// Each call ties a key and its default to the address of a field. The key text identifies the
// stored value, so rewording a key cuts it off from what was stored under the old wording.
void CSOPreferences::DoSpecifyIniValues() {
  // The default follows m_nUnit, so the unit must be in place before this runs: 100 for
  // millimetres, 4 otherwise. Both prescan lengths share it.
  const int defaultPrescanLength = m_nUnit == kUnitMillimetre ? 100 : 4;
  IniValue("Show detail view", 1, &m_nShowDetailView);
  IniValue("Show overview", 1, &m_nShowOverview);
  IniValue("Default scan file", kLastCreatedScanFile, &m_nDefaultScanFile);
  IniValue("Paper position", kPaperCentre, &m_nPaperPosition);
  IniValue("Scan speed", 0, &m_nScanSpeed);
  IniValue("Log DPI", 1, &m_nLogDpi);
  IniValue("Log paper size", 0, &m_nLogPaperSize);
  IniValue("Log image format", 1, &m_nLogImageFormat);
  IniValue("Log file name", 0, &m_nLogFileName);
  IniValue("Log file size", 0, &m_nLogFileSize);
  IniValue("Log Hollerith codes", 0, &m_nLogHollerithCodes);
  IniValue("Log scan mode", 1, &m_nLogScanMode);
  IniValue("Log scan adjustments", 1, &m_nLogScanAdjustments);
  IniValue("Log file format", kLogFull, &m_nLogFileFormat);
  IniValue("Alignment prescan length", defaultPrescanLength, &m_nAlignmentPrescanLength);
  IniValue("Paper size detection prescan length", defaultPrescanLength, &m_nPaperSizePrescanLength);
  IniValue("Histogram prescan resolution", 100, &m_nHistogramPrescanResolution);
  IniValue("Index prescan resolution", 100, &m_nIndexPrescanResolution);
  IniValue("Prescan mode", kPrescanOnce, &m_nPrescanMode);
  IniValue("Last scan file", CString(""), &m_strLastScanFile);
  IniValue("Log to file", 1, &m_nLogToFile);
  IniValue("Log file", CString("Batch.log"), &m_strLogFile);
  IniValue("Overwrite existing files", 1, &m_nOverwriteExistingFiles);
  IniValue("Batch file naming method", 0, &m_nBatchFileNamingMethod);
  IniValue("Batch file image format", 0, &m_nBatchFileImageFormat);
  IniValue("Batch file count from", 1, &m_nBatchFileCountFrom);
  IniValue("Batch file name", CString(""), &m_strBatchFileName);
  IniValue("Logarithmic B/W point histogram", 0, &m_nLogarithmicBwHistogram);
  IniValue("Current scanner ID", 0, &m_nCurrentScannerId);
  IniValue("Aperture card type", 0, &m_nApertureCardType);
  // The default template and the default extension below both name bmp; change them together.
  IniValue("ACS batch scan filename template", CString("Image.bmp"), &m_strAcsFileTemplate);
  IniValue("ACS batch scan file format", 0, &m_nAcsFileFormat);
  IniValue("ACS batch scan file format extension", CString("bmp"), &m_strAcsFileExtension);
}

// Limits the returned value and leaves the field as it was, so a stored length outside the range
// survives until something assigns it.
int CSOPreferences::ClampedLength(int length) const { return Clamp(length, PrescanRangeFor(m_nUnit)); }

int CSOPreferences::GetAlignmentPrescanLength() const { return ClampedLength(m_nAlignmentPrescanLength); }

int CSOPreferences::GetPaperSizePrescanLength() const { return ClampedLength(m_nPaperSizePrescanLength); }

// Converts the two lengths in place, and just those that cannot belong to the new unit's range;
// one that already fits is kept as it stands. Integer division drops the fraction: 4 inches become
// 4 * 254 / 10 = 101 mm, and 101 mm become 1010 / 254 = 3 inches, each then clamped to the new
// range.
void CSOPreferences::SetUnit(int unit) {
  // Setting the same unit again must not touch the lengths, even one that lies outside the range.
  if (unit == m_nUnit) return;
  m_nUnit = unit;
  // The loop goes over pointers so that the assignments reach the fields themselves.
  for (int* length : {&m_nAlignmentPrescanLength, &m_nPaperSizePrescanLength}) {
    if (unit == kUnitMillimetre && *length < kPrescanMillimetres.minimum) {
      *length = Clamp(*length * kTenthsOfMillimetrePerInch / 10, kPrescanMillimetres);
    } else if (unit == kUnitInch && *length > kPrescanInches.maximum) {
      *length = Clamp(*length * 10 / kTenthsOfMillimetrePerInch, kPrescanInches);
    }
  }
}
