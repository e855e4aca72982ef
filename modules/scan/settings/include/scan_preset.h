// A scan preset: a named set of scan values (scan mode, resolution,
// threshold, adjustments and filters) that applying sets on the settings page
// and on the option page of its scan mode at once. It reads and writes itself
// through a CXIni below the current section, under the keys of the table in
// scan_preset.cpp followed by "Id", "Title" and "Predefined".
#pragma once

#include "basekit_objects.h"
#include "pf/cstring.h"
#include "scan_mode_id.h"

// How the resolution is reached.
enum PresetDpiMethod : int { kDpiNormal = 1, kDpiTurbo = 2, kDpiPhysical = 3 };

class CScanPreset : public CXObject {
 public:
  CScanPreset(int id, const CString& title, int predefined);
  CScanPreset(const CScanPreset&) = default;
  CScanPreset& operator=(const CScanPreset&) = default;
  ~CScanPreset() override;

  // Reads the values in the stored order, then the object's id, title and
  // flag. A missing number keeps the value it has, a missing gamma curve
  // becomes empty. 0 at the first read that fails, otherwise 1.
  BOOL Read(CXIni* ini) override;
  // Writes the same keys in the same order; 0 at the first write that fails.
  BOOL Write(CXIni* ini) override;

  int GetScanMode() const { return m_nScanMode; }
  int SetScanMode(int value) { return Set(m_nScanMode, value); }
  int GetDpi() const { return m_nDpi; }
  int SetDpi(int value) { return Set(m_nDpi, value); }
  int GetDpiMethod() const { return m_nDpiMethod; }
  int SetDpiMethod(int value) { return Set(m_nDpiMethod, value); }
  int GetThreshold() const { return m_nThreshold; }
  int SetThreshold(int value) { return Set(m_nThreshold, value); }
  // The number of the chosen radio button of the adjustment.
  int GetAdjustmentMethod() const { return m_nAdjustmentMethod; }
  int SetAdjustmentMethod(int value) { return Set(m_nAdjustmentMethod, value); }
  // The size of the despeckle or hole filling filter.
  int GetFilterSize() const { return m_nFilterSize; }
  int SetFilterSize(int value) { return Set(m_nFilterSize, value); }
  int GetAdaptiveLevel() const { return m_nAdaptiveLevel; }
  int SetAdaptiveLevel(int value) { return Set(m_nAdaptiveLevel, value); }
  int GetBackgroundSuppression() const { return m_nBackgroundSuppression; }
  int SetBackgroundSuppression(int value) { return Set(m_nBackgroundSuppression, value); }
  int GetBrightness() const { return m_nBrightness; }
  int SetBrightness(int value) { return Set(m_nBrightness, value); }
  int GetContrast() const { return m_nContrast; }
  int SetContrast(int value) { return Set(m_nContrast, value); }
  int GetLightness() const { return m_nLightness; }
  int SetLightness(int value) { return Set(m_nLightness, value); }
  int GetSaturation() const { return m_nSaturation; }
  int SetSaturation(int value) { return Set(m_nSaturation, value); }
  int GetBalanceRed() const { return m_nBalanceRed; }
  int SetBalanceRed(int value) { return Set(m_nBalanceRed, value); }
  int GetBalanceGreen() const { return m_nBalanceGreen; }
  int SetBalanceGreen(int value) { return Set(m_nBalanceGreen, value); }
  int GetBalanceBlue() const { return m_nBalanceBlue; }
  int SetBalanceBlue(int value) { return Set(m_nBalanceBlue, value); }
  int GetBlurSize() const { return m_nBlurSize; }
  int SetBlurSize(int value) { return Set(m_nBlurSize, value); }
  int GetSharpening() const { return m_nSharpening; }
  int SetSharpening(int value) { return Set(m_nSharpening, value); }
  int GetBlurEnabled() const { return m_nBlurEnabled; }
  int SetBlurEnabled(int value) { return Set(m_nBlurEnabled, value); }
  int GetDespeckleEnabled() const { return m_nDespeckleEnabled; }
  int SetDespeckleEnabled(int value) { return Set(m_nDespeckleEnabled, value); }
  int GetHoleFillingEnabled() const { return m_nHoleFillingEnabled; }
  int SetHoleFillingEnabled(int value) { return Set(m_nHoleFillingEnabled, value); }
  // The gamma curve as the text its page stores.
  const CString& GetGammaCurve() const { return m_strGammaCurve; }
  int SetGammaCurve(const CString& value) {
    m_strGammaCurve = value;
    return 1;
  }

 private:
  // The stored numbers in their stored order; the gamma curve follows them.
  struct NumberKey {
    const char* name;
    int CScanPreset::*member;
  };
  static const NumberKey kNumberKeys[20];
  static constexpr char kGammaCurveKey[] = "Gamma curve ini-string";

  static int Set(int& member, int value) {
    member = value;
    return 1;
  }

  int m_nScanMode = kScanModeNone;
  int m_nDpi = 300;
  int m_nDpiMethod = kDpiNormal;
  int m_nThreshold = 128;
  int m_nAdjustmentMethod = 0;
  int m_nFilterSize = 2;
  int m_nAdaptiveLevel = 10;
  int m_nBackgroundSuppression = 0;
  int m_nBrightness = 0;
  int m_nContrast = 0;
  int m_nLightness = 0;
  int m_nSaturation = 0;
  int m_nBalanceRed = 0;
  int m_nBalanceGreen = 0;
  int m_nBalanceBlue = 0;
  int m_nBlurSize = 2;
  int m_nSharpening = 0;
  int m_nBlurEnabled = 0;
  int m_nDespeckleEnabled = 0;
  int m_nHoleFillingEnabled = 0;
  CString m_strGammaCurve;
};
