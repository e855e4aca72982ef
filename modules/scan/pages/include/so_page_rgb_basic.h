// CSOPageRGBBasic: the colour pages' transfer curves. One of three methods
// makes the three channel tables and the saturation factor of a colour
// option set: brightness and contrast; lightness, saturation and a balance
// per channel (edited in the brightness dialog); or a free curve per channel
// (edited in the gamma curve dialog). The derived pages name the option set.
#pragma once

#include <string>

#include "so_page_uibc.h"

class CBrightnessDlg;
class CGammaCurveDlg;

// The colour adjustment methods (radio buttons 1023, 1024, 1025).
enum ColourAdjustment : int {
  kColourBrightnessContrast = 0,
  kColourLightnessBalance = 1,
  kColourGammaCurve = 2,
};

class CSOPageRGBBasic : public CSOPageUIBC {
 public:
  explicit CSOPageRGBBasic(UINT templateId);
  ~CSOPageRGBBasic() override;

  // The exponent of a channel's gamma table for lightness and balance.
  static double ChannelExponent(int lightness, int balance);
  // The saturation factor handed to the option set (0.4 .. 1.6).
  static double SaturationFactor(int saturation);

  // Methods outside 0 to 2 are ignored; otherwise stored and, with a
  // window, shown and applied as a click on its radio button.
  void SetAdjustmentMethod(int method);
  int GetAdjustmentMethod() const { return m_nAdjustmentMethod; }
  int GetLightness() const { return m_nLightness; }
  int GetSaturation() const { return m_nSaturation; }
  int GetBalanceRed() const { return m_nBalanceRed; }
  int GetBalanceGreen() const { return m_nBalanceGreen; }
  int GetBalanceBlue() const { return m_nBalanceBlue; }
  const CString& GetGammaCurveString() const { return m_strGammaCurve; }

  // The option set's SetSaturation.
  virtual void ApplySaturation(double /*factor*/) {}
  // The option set's red, green and blue gamma tables.
  virtual void ApplyGammaTables(const BYTE* /*red*/, const BYTE* /*green*/, const BYTE* /*blue*/, int /*length*/) {}

  void ApplyBrightnessContrast(int brightness, int contrast) override;
  void ApplyValues() override;
  // Skipped while the window is being destroyed.
  void ValidateInput() override;
  void OnAttach() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void DoSpecifyIniValues(int writing) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Reads the ticked radio button, enables the method's controls and, on a
  // change of method, applies it and opens the method's dialog.
  void OnAdjustmentMethod() override;
  // Ticks the stored method's radio button.
  void ShowAdjustmentMethod() override;
  void OnBalanceDialog();
  void OnGammaCurveDialog();
  // Takes the brightness dialog's values and applies them.
  void TakeBalance(const CBrightnessDlg& dialog);
  // Takes the gamma curve dialog's curve and applies its tables.
  void TakeGammaCurve(const CGammaCurveDlg& dialog);
  // Builds the lightness and balance tables and hands them on.
  void ApplyLightnessBalance();
  // The adjustment method, anything outside 0 to 2 read as 0.
  int ValidMethod() const;

  int m_nAdjustmentMethod = kColourBrightnessContrast;
  int m_nLightness = 0;
  int m_nSaturation = 0;
  int m_nBalanceRed = 0;
  int m_nBalanceGreen = 0;
  int m_nBalanceBlue = 0;
  CString m_strGammaCurve;
  bool m_bDestroying = false;
};
