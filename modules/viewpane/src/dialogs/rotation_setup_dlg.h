// The rotation settings dialog: the left/right and mouse-wheel rotation
// steps, and a new angle to turn the view to (absolute) or by. Every value
// lies within -360 to 360 degrees; the framework refuses others with its
// range message.
#pragma once

#include "pf/afxwin.h"

class CRotationSetupDlg : public CDialog {
 public:
  static constexpr double kLowestDegrees = -360.0;
  static constexpr double kHighestDegrees = 360.0;

  explicit CRotationSetupDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_turnStep = 90.0;
  double m_wheelStep = 5.0;
  double m_newAngle = 0.0;
  int m_absolute = 0;
};
