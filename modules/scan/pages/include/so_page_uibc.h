// CSOPageUIBC: the brightness and contrast controls that the grey-tone and
// colour pages share. Both values run from -100 to 100; a change in either
// edit reaches the page 600 ms after the last keystroke and is handed to
// ApplyBrightnessContrast, which the derived pages turn into their transfer
// tables. The class also holds what those pages share beside it: the length
// of the scanner's transfer tables and the seam through which the tone
// dialogs are run.
#pragma once

#include "basekit_editint.h"
#include "so_page_basic.h"

class CDialog;

class CSOPageUIBC : public CSOPageBasic {
 public:
  static constexpr int kBrightnessLower = -100;
  static constexpr int kBrightnessUpper = 100;
  static constexpr int kBrightnessDefault = 0;
  static constexpr int kContrastLower = -100;
  static constexpr int kContrastUpper = 100;
  static constexpr int kContrastDefault = 0;
  // The edits take at most three digits (a minus sign is not one).
  static constexpr int kToneEditDigits = 3;
  // The length of a transfer table when the scanner names none, and the
  // shortest table that has a slope (a shorter length counts as none).
  static constexpr int kDefaultTableLength = 256;
  static constexpr int kShortestTable = 2;
  // Per step of lightness the exponent of the tone curve grows by this.
  static constexpr double kLightnessStep = 0.0048;

  explicit CSOPageUIBC(UINT templateId);
  ~CSOPageUIBC() override;

  int GetBrightness() const { return m_nBrightness; }
  int GetContrast() const { return m_nContrast; }
  // Stores both values and reloads the controls when the window exists.
  void SetBrightnessContrast(int brightness, int contrast);

  // Writes the transfer table(s) for brightness and contrast.
  virtual void ApplyBrightnessContrast(int /*brightness*/, int /*contrast*/) {}

  int InitFilterControls() override;
  void ValidateInput() override;
  void RecheckEdits() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;

  // Entries of the scanner's transfer tables: naSizeOfGammaTable, else
  // naSizeOfFeatureRAM, else 256; a length below 2 counts as none.
  int GetTableLength() const;

 protected:
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

  // A tone value from outside (a preset, the registry) held to -100 .. 100.
  static int ValidToneValue(int value);

  // Runs a tone dialog modally and returns its result (IDOK, IDCANCEL).
  virtual INT_PTR RunToneDialog(CDialog& dialog);
  // RunToneDialog with the dialog known as the open one while it runs.
  INT_PTR OpenToneDialog(CDialog& dialog);
  // Whether lParam of a dialog's message names the tone dialog now open
  // (messages of any other sender are ignored).
  bool IsOpenToneDialog(LPARAM lParam) const;

  // Puts the stored brightness and contrast into the edits, suspended.
  void ShowBrightnessContrast();
  // Enables or disables the brightness and contrast edits and spins.
  void EnableBrightnessContrast(BOOL enable);
  // Reads an edit as its clamped value; false when it is empty.
  bool ReadToneEdit(int id, int lower, int upper, int* value) const;
  void OnBrightnessContrastEdited();

  // The adjustment method's radio buttons of a grey-tone or colour page:
  // checks the page's method, and takes the checked one (its tables are
  // applied when it changed).
  virtual void ShowAdjustmentMethod() {}
  virtual void OnAdjustmentMethod() {}
  // After a preset was loaded into `method`: checks it and applies it again,
  // as a method just chosen (a page without the radio buttons keeps still).
  void ReapplyAdjustmentMethod(int& method);

  CXEditInt m_ContrastEdit;
  CXEditInt m_BrightnessEdit;
  int m_nBrightness = kBrightnessDefault;
  int m_nContrast = kContrastDefault;
  int m_nBrightnessLower = kBrightnessLower;
  int m_nBrightnessUpper = kBrightnessUpper;
  int m_nBrightnessDefault = kBrightnessDefault;
  int m_nContrastLower = kContrastLower;
  int m_nContrastUpper = kContrastUpper;
  int m_nContrastDefault = kContrastDefault;
  CDialog* m_pOpenToneDialog = nullptr;
};
