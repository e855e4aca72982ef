/*
 * Loads and stores a scan preset's numbers and its gamma curve through an ini object. One table
 * pairs a key name with the int member it belongs to, and Read and Write walk it in the same
 * order, so one new row is enough to have a number both read and written. The gamma curve follows
 * the numbers and the base class's values come last. The first failing call ends the pass with 0,
 * and rows handled before it stay handled.
 */
#include "scan_preset.h"

// The size must match the rows: with a row too few, both loops would still visit an empty entry at
// the end.
const CScanPreset::NumberKey CScanPreset::kNumberKeys[20] = {
    {"Scan mode (RGB, B/W, etc.)", &CScanPreset::m_nScanMode},
    {"DPI", &CScanPreset::m_nDpi},
    {"DPI mode (Normal, Turbo, Physical)", &CScanPreset::m_nDpiMethod},
    {"Threshold", &CScanPreset::m_nThreshold},
    {"Adjustment method (radio button number)", &CScanPreset::m_nAdjustmentMethod},
    {"Despeckle or hole filling filter size", &CScanPreset::m_nFilterSize},
    {"Adaptive level", &CScanPreset::m_nAdaptiveLevel},
    {"Background suppression", &CScanPreset::m_nBackgroundSuppression},
    {"Brightness", &CScanPreset::m_nBrightness},
    {"Contrast", &CScanPreset::m_nContrast},
    {"Blur size", &CScanPreset::m_nBlurSize},
    {"Blur enabled", &CScanPreset::m_nBlurEnabled},
    {"Despeckle enabled", &CScanPreset::m_nDespeckleEnabled},
    {"Hole filling enabled", &CScanPreset::m_nHoleFillingEnabled},
    {"Lightness", &CScanPreset::m_nLightness},
    {"Saturation", &CScanPreset::m_nSaturation},
    {"Sharpening", &CScanPreset::m_nSharpening},
    {"Balance red", &CScanPreset::m_nBalanceRed},
    {"Balance green", &CScanPreset::m_nBalanceGreen},
    {"Balance blue", &CScanPreset::m_nBalanceBlue},
};

CScanPreset::CScanPreset(int id, const CString& title, int predefined) : CXObject(id, title, predefined) {}

CScanPreset::~CScanPreset() = default;

BOOL CScanPreset::Read(CXIni* ini) {
  for (const NumberKey& key : kNumberKeys) {
    // Passed both as default and as destination, so an absent key keeps the value the member
    // already holds.
    int& member = this->*key.member;
    if (!ini->ReadValue(key.name, member, member)) return 0;
  }
  if (!ini->ReadValue(kGammaCurveKey, "", m_strGammaCurve)) return 0;
  return CXObject::Read(ini);
}

BOOL CScanPreset::Write(CXIni* ini) {
  for (const NumberKey& key : kNumberKeys) {
    if (!ini->WriteValue(key.name, this->*key.member)) return 0;
  }
  if (!ini->WriteValue(kGammaCurveKey, static_cast<const char*>(m_strGammaCurve))) return 0;
  return CXObject::Write(ini);
}
