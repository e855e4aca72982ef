// The quality dialogs of the output devices and the settings dialog of the
// SCSI Xpress printer, with the four stored Xpress settings.
#pragma once

#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "pf/afxcmn.h"
#include "rastra_export.h"
#include "rastra_xpressoptions.h"

// Dialog templates and control ids.
enum : int {
  CI_DLG_QUALITY = 178,
  CI_DLG_XPRESS_QUALITY = 180,
  CI_DLG_XPRESS_SETUP = 177,
  CI_IDC_QUALITY_EDIT = 1036,
  CI_IDC_QUALITY_SPIN = 1037,
  CI_IDC_QUALITY_LABEL = 1191,
  CI_IDC_XPRESS_MODE_FIRST = 1196,  // plot mode 2
  CI_IDC_XPRESS_MODE_LAST = 1205,   // plot mode 13
  CI_IDC_XPRESS_ROLL_AUTO = 1177,
  CI_IDC_XPRESS_ROLL_A0 = 1178,
  CI_IDC_XPRESS_ROLL_A1 = 1179,
  CI_IDC_XPRESS_ROLL_A3 = 1180,
  CI_IDC_XPRESS_ROLL_A0REAR = 1181,
  CI_IDC_XPRESS_LEFT = 1185,
  CI_IDC_XPRESS_RIGHT = 1186,
  CI_IDC_XPRESS_CENTER = 1187,
  CI_IDC_XPRESS_360 = 1188,
  CI_IDC_XPRESS_720 = 1189,
};

// The radio of an Xpress plot mode (0 when the mode does not exist) and the
// resolution that goes with it (0 likewise); the mode of a radio (0: none).
RASTRA_API int CIXpressModeRadio(int mode);
RASTRA_API int CIXpressModeResolution(int mode);
RASTRA_API int CIXpressRadioMode(int radio);

// Dialog 178: one quality value between two limits; stores nothing.
class RASTRA_API CIQualityDialog : public CXDialog {
 public:
  CIQualityDialog(int quality, int minimum, int maximum, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CXEditInt m_qualityEdit;
  CSpinButtonCtrl m_qualitySpin;
  int m_quality;
  int m_min;
  int m_max;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Dialog 180: the quality (accepted from 50 to 800) and the Xpress plot
// mode, which it stores with its resolution on OK.
class RASTRA_API CIXpressQualityDialog : public CDialog {
 public:
  CIXpressQualityDialog(int quality, int minimum, int maximum, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CXEditInt m_qualityEdit;
  CSpinButtonCtrl m_qualitySpin;
  int m_quality;
  int m_min;
  int m_max;
  int m_printMode = 8;
  int m_resolution = 360;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnModeRadio(UINT radio);
};

// Dialog 177: paper roll, output position and resolution of the Xpress.
// The four stored values (CIXpressRoll, ...) are read when the dialog
// initialises and written back when it dies, whichever way it closed, so a
// choice made before Cancel is kept.
class RASTRA_API CIXpressSetupDialog : public CXDialog {
 public:
  explicit CIXpressSetupDialog(int dataTypes, CWnd* parent = nullptr);
  ~CIXpressSetupDialog() override;
  BOOL OnInitDialog() override;

  int m_dataTypes;  // kept, not used
  int m_roll = 0;
  int m_position = -1;
  int m_resolution = 360;
  int m_printMode = 8;

 private:
  void OnRoll0() { m_roll = 0; }
  void OnRoll1() { m_roll = 1; }
  void OnRoll2() { m_roll = 2; }
  void OnRoll3() { m_roll = 3; }
  void OnRoll4() { m_roll = 4; }
  void OnLeft() { m_position = -1; }
  void OnCenter() { m_position = 0; }
  void OnRight() { m_position = 1; }
  void On360() { OnResolution(360); }
  void On720() { OnResolution(720); }
  // Another resolution brings its default plot mode (8 or 12).
  void OnResolution(int resolution);

  bool m_read = false;  // nothing is written back unless it was read
};
