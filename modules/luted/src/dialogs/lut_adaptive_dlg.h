// The adaptive settings of a new LUT: colour space and either a minimum
// colour distance in percent or a colour count. Opened from the Create LUT
// dialog's two "..." buttons, on the four values of that dialog.
#pragma once

#include "pf/afxwin.h"

struct LutAdaptiveSettings {
  int colorSpace = 0;       // 0 RGB, 1 HSV
  int distancePercent = 0;  // 0 to 100
  int adaptiveColors = 2;   // 2 to 256
  int useDistance = 0;      // 1 distance mode, 0 count mode
};

class CLutAdaptiveDlg : public CDialog {
 public:
  static constexpr int kMinDistance = 0;
  static constexpr int kMaxDistance = 100;
  static constexpr int kMinColors = 2;
  static constexpr int kMaxColors = 256;

  explicit CLutAdaptiveDlg(const LutAdaptiveSettings& settings, CWnd* parent = nullptr);

  const LutAdaptiveSettings& Settings() const { return m_settings; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;

 private:
  // Enables the distance pair or the count pair after the use-distance flag.
  void EnableByMode();

  LutAdaptiveSettings m_settings;
  bool m_cancelling = false;
};
