// CSOPageBasicGraytone and its two pages: the grey-tone transfer curve made
// by one of three methods (brightness and contrast, lightness, or a free
// curve of the gamma curve dialog) and handed to the scanner's grey-tone
// option set. CSOPageGraytone is the page of grey-tone scans,
// CSOPageGraytoneDither that of black-and-white photo scans (grey tone
// with a dither filter in the read pipe).
#pragma once

#include "scan_mode_id.h"
#include "so_page_uibc.h"

class CGammaCurveDlg;
class CSGraytoneOptionSet;

// The grey-tone adjustment methods (radio buttons 1023, 1024, 1025).
enum GreyAdjustment : int {
  kGreyBrightnessContrast = 0,
  kGreyLightness = 1,
  kGreyGammaCurve = 2,
};

class CSOPageBasicGraytone : public CSOPageUIBC {
 public:
  static constexpr int kLightnessLower = -100;
  static constexpr int kLightnessUpper = 100;

  explicit CSOPageBasicGraytone(UINT templateId);
  ~CSOPageBasicGraytone() override;

  // The exponent of the lightness table (0.52 .. 1.48).
  static double LightnessExponent(int lightness);

  int GetAdjustmentMethod() const { return m_nAdjustmentMethod; }
  int GetLightness() const { return m_nLightness; }
  const CString& GetGammaCurveString() const { return m_strGammaCurve; }

  // Hands a grey-tone table to the option set.
  virtual void ApplyGammaTable(const BYTE* /*table*/, int /*length*/) {}

  void ApplyBrightnessContrast(int brightness, int contrast) override;
  void ApplyValues() override;
  int InitFilterControls() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnAdjustmentMethod() override;
  void ShowAdjustmentMethod() override;
  void OnLightnessEdited();
  void ApplyLightness();
  void OnGammaCurveDialog();
  void TakeGammaCurve(const CGammaCurveDlg& dialog);

  int m_nAdjustmentMethod = kGreyBrightnessContrast;
  CXEditInt m_LightnessEdit;
  int m_nLightness = 0;
  CString m_strGammaCurve;
};

// The page of one grey-tone scan mode over the scanner's grey-tone set.
class CSOPageGraytoneMode : public CSOPageBasicGraytone {
 public:
  // captionId 0 keeps the template's group box text.
  CSOPageGraytoneMode(ScanModeId mode, const char* section, UINT templateId, UINT captionId);
  ScanModeId GetScanMode() const { return m_mode; }

  void OnAttach() override;
  void ApplyToScanner() override;
  void ApplyGammaTable(const BYTE* table, int length) override;
  int PresetScanMode() const override { return m_mode; }

 protected:
  BOOL OnInitDialog() override;
  // The values live in the page's own section below the scanner's.
  void DoSpecifyIniValues(int writing) override;
  CSGraytoneOptionSet* GraytoneSet() const;

 private:
  ScanModeId m_mode;
  const char* m_section;
  UINT m_captionId;
};

// Grey-tone scans (mode 1006).
class CSOPageGraytone : public CSOPageGraytoneMode {
 public:
  explicit CSOPageGraytone(UINT templateId);
};

// Black-and-white photo scans (mode 1001): grey tone, dithered.
class CSOPageGraytoneDither : public CSOPageGraytoneMode {
 public:
  explicit CSOPageGraytoneDither(UINT templateId);
};
