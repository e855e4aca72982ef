// The colour reduction dialog (template 135): an adaptive palette of 2 to
// 256 colours (radio index 0) or a custom palette read from a LUT or palette
// file (radio index 1). On OK with a custom palette the file's palette is
// already in the LUT copy the dialog was given; a file that is missing or
// that neither reader accepts beeps and keeps the dialog open.
#pragma once

#include "huekit_colorhist.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

enum DecreaseColorChoice : int { kAdaptivePalette = 0, kCustomPalette = 1 };

class CDecreaseColorDlg : public CDialog {
 public:
  // `lutCopy` (may be null) receives a custom palette; the caller owns it.
  explicit CDecreaseColorDlg(ColorHist* lutCopy);

  int m_nRadio = kAdaptivePalette;
  int m_nColors = 256;

  static constexpr int kFewestColors = 2;
  static constexpr int kMostColors = 256;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void ShowAdaptiveState();
  void ShowCustomState();
  void EnableChoiceControls(bool custom);
  void OnBrowse();
  // Reads `path` as a LUT file, else as a palette file, into the LUT copy.
  bool LoadPalette(const CString& path);
  void RefusePath();

  ColorHist* m_lutCopy;
};
