// The brightness, saturation and balance dialog (template 402): five colour
// corrections of a colour scan, each -100 to 100. The caller sets the
// members, runs the dialog and reads them after OK; Apply takes the sliders'
// values and tells the parent (kBrightnessApplied, the dialog in lParam).
#pragma once

#include <cstdint>

#include "basekit_editint.h"
#include "pf/afxwin.h"

// Sent to the parent on Apply: wParam 0, lParam the dialog (a pointer-sized
// integer).
enum BrightnessMessage : UINT { kBrightnessApplied = WM_USER + 12 };

constexpr int kColourCorrectionMin = -100;
constexpr int kColourCorrectionMax = 100;

class CBrightnessDlg : public CDialog {
 public:
  explicit CBrightnessDlg(CWnd* parent);

  using CDialog::Create;
  // The modeless window (the tests and pictures use it; callers run DoModal).
  BOOL Create();

  std::int32_t m_blue = 0;
  std::int32_t m_green = 0;
  std::int32_t m_brightness = 0;
  std::int32_t m_red = 0;
  std::int32_t m_saturation = 0;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  static constexpr int kValues = 5;
  std::int32_t* Value(int index);
  void ShowValue(int index, int value);
  void OnSliderMoved(HWND slider);
  void OnEditChanged(int index);
  void ReadSliders();
  void OnDefaults();

  CWnd* m_parent;
  CXEditInt m_edits[kValues];
  bool m_updating = false;
};
