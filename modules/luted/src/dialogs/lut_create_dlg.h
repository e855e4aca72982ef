// The Create LUT dialog: how a new LUT is made (two adaptive methods, a
// linear one with a colour count from a list, or loading a file), whether
// only the selected area counts, and through its "..." buttons the adaptive
// settings. The LUT editor fills the values before DoModal and reads them
// after OK.
#pragma once

#include "dialogs/lut_adaptive_dlg.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

// The creation methods, in the order of their radio buttons.
enum LutCreateMethod {
  kLutCreatePhoto = 0,   // adaptive, for photographs and artwork
  kLutCreateMap = 1,     // adaptive, for maps and plots
  kLutCreateLinear = 2,  // linear, independent of the image
  kLutCreateLoad = 3,    // loaded from a LUT file
};

class CLutCreateDlg : public CDialog {
 public:
  explicit CLutCreateDlg(CWnd* parent = nullptr);

  int m_method = kLutCreatePhoto;
  int m_linearCount = 252;
  CString m_fileName;
  int m_selectedArea = 0;
  LutAdaptiveSettings m_adaptive;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The leading decimal number of a list text ("125 ｶﾗｰ" gives 125), 0
  // without digits.
  static int LeadingNumber(const char* text);
  // The list position of the first text that begins with the decimal digits
  // of `count`, -1 when none does.
  static int FirstItemStartingWith(CComboBox& combo, int count);

 protected:
  // Asks for an existing LUT file starting from `path`; true with the chosen
  // path in `path`. Tests answer it themselves.
  virtual bool AskLutFileName(CString& path);
  // Runs the adaptive settings dialog; true with OK.
  virtual bool RunAdaptiveSettings(LutAdaptiveSettings& settings);

 private:
  void FillSizes();
  void EnableByMethod();

  CComboBox m_sizes;
};
