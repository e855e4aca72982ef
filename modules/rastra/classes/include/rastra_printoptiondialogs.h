// The option dialogs of the RTL and LTX print formats (render type and
// compression, plot quality and resolution, the LTX model list) and the
// setup dialog of the Xerox/Versatec printer file. The print format dialogs
// are handed their values and store nothing; the printer file's dialog keeps
// its values in "XeroxVersatecOptions" itself.
#pragma once

#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "pf/afxcmn.h"
#include "pf/afxwin.h"
#include "rastra_dialogutils.h"
#include "rastra_export.h"

enum : int {
  CI_IDC_RTL_RENDER_TYPE = 1079,
  CI_IDC_RTL_COMPRESSION = 1010,
  CI_IDC_RTL_FAST = 1192,
  CI_IDC_RTL_NORMAL = 1193,
  CI_IDC_RTL_BEST = 1194,
  CI_IDC_RTL_MANUAL = 1195,
  CI_IDC_RTL_RESOLUTION = 1036,
  CI_IDC_RTL_RESOLUTION_SPIN = 1037,
  CI_IDC_LTX_MODEL = 1052,
  CI_IDC_XESVER_BYTES_PER_LINE = 1080,
  CI_IDC_XESVER_RESOLUTION = 1088,
  CI_IDC_XESVER_DATA_FORMAT = 1089,
};

// Dialog 150: render type and compression, each list filled from the
// library's string table with the value as item data.
class RASTRA_API CIRTLOptionsDialog : public CDialog {
 public:
  CIRTLOptionsDialog(int renderType, int compression, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CComboBox m_renderTypeCombo;
  CComboBox m_compressionCombo;
  int m_renderType;
  int m_compression;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Dialog 179: the plot quality (0 manual, 1 fast, 2 normal, 3 best) and the
// resolution, accepted from 50 to 800; the spin runs from minimum to maximum.
class RASTRA_API CIRtlQualityDialog : public CDialog {
 public:
  CIRtlQualityDialog(int resolution, int minimum, int maximum, int quality, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CXEditInt m_resolutionEdit;
  CSpinButtonCtrl m_resolutionSpin;
  int m_resolution;
  int m_min;
  int m_max;
  int m_quality;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnQualityRadio(UINT id);
};

// Dialog 153: an empty model list; the dialog keeps nothing.
class RASTRA_API CILtxOptionsDialog : public CDialog {
 public:
  explicit CILtxOptionsDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
};

// Dialog 168: bytes per line (1..99999), resolution and data format of the
// Xerox/Versatec printer file ("XeroxVersatecOptions"), read when the dialog
// initialises and written back when it is destroyed, whichever way it closed.
class RASTRA_API CIXesVerSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CIXesVerSetupDialog(int value, CWnd* parent = nullptr);
  ~CIXesVerSetupDialog() override;
  void OnOK() override;

  CComboBox m_resolutionCombo;
  CComboBox m_dataFormatCombo;
  CXEditInt m_bytesPerLineEdit;
  int m_bytesPerLine = 1320;
  int m_resolution = 300;
  int m_dataFormat = 1;
  int m_value;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};
