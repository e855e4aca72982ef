// The options dialogs of the image formats. Each setup dialog reads its
// values from the format's options section in OnInitDialog, takes the
// choices of its lists in OnOK and writes every value back to the section
// when it is destroyed, so after Cancel the values read are written back and
// nothing changes. The owner gives the dialog the library's translator and
// settings store (rastra_PrepareDialog) before it runs; the BxlDF dialog is
// a plain dialog that is handed its value instead.
#pragma once

#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "pf/afxcmn.h"
#include "pf/afxwin.h"
#include "rastra_dialogutils.h"
#include "rastra_export.h"

// Templates and control ids of the setup dialogs.
enum : int {
  CI_DLG_TIFF_SETUP = 130,
  CI_DLG_JPEG_SETUP = 132,
  CI_DLG_CALS_SETUP = 161,
  CI_DLG_DXB_SETUP = 163,
  CI_DLG_DXF_SETUP = 164,
  CI_DLG_GTXG3_SETUP = 165,
  CI_DLG_GTXG4_SETUP = 166,
  CI_DLG_SUNRAS_SETUP = 167,
  CI_DLG_BMP_SETUP = 171,
  CI_DLG_BXLDF_SETUP = 176,
  // The JEDMICS format asks for its dialog as template 177, which the Xpress
  // settings dialog holds in the library's resources; its OK/Cancel template
  // lives under this id.
  CI_DLG_JEDMICS_SETUP_RESOURCE = 2177,

  CI_IDC_TIFF_COMPRESSION = 1010,
  CI_IDC_TIFF_INTEL = 1012,
  CI_IDC_TIFF_MOTOROLA = 1018,
  CI_IDC_TIFF_NONE = 1027,
  CI_IDC_TIFF_STRIPS = 1013,
  CI_IDC_TIFF_TILES = 1019,
  CI_IDC_TIFF_ROWS = 1014,
  CI_IDC_TIFF_TILE_WIDTH = 1015,
  CI_IDC_TIFF_TILE_LENGTH = 1016,
  CI_IDC_TIFF_RESET = 1008,
  CI_IDC_BMP_DIRECTION = 1115,
  CI_IDC_JPEG_QUALITY = 1029,
  CI_IDC_JPEG_SMOOTHING = 1030,
  CI_IDC_JPEG_QUALITY_SPIN = 1076,
  CI_IDC_JPEG_SMOOTHING_SPIN = 1077,
  CI_IDC_CALS_ORIENTATION = 1085,
  CI_IDC_CALS_TYPE = 1086,
  CI_IDC_TRACE_ERROR = 1090,
  CI_IDC_TRACE_ERROR_SPIN = 1097,
  CI_IDC_TRACE_SPECKLE = 1098,
  CI_IDC_TRACE_SPECKLE_SPIN = 1099,
  CI_IDC_TRACE_LAYER = 1100,
  CI_IDC_TRACE_LAYER_SPIN = 1101,
  CI_IDC_TRACE_UNIT = 1102,
  CI_IDC_GTX_BIT_ORDER = 1107,
  CI_IDC_SUNRAS_COMPRESSION = 1010,
  CI_IDC_BXLDF_PAD_PIXELS = 1176,
};

// TIFF: compression by kind of line, byte order, strips or tiles and their
// sizes ("TiffOptions").
class RASTRA_API CITiffSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CITiffSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CITiffSetupDialog() override;
  void OnOK() override;
  // Sizes, byte order and segmentation back to their defaults; the stored
  // compressions stay.
  void OnResetButton();
  // Fills the compression list of the dialog's data type and selects its
  // compression (the first entry when none matches).
  void UpdateCompressionTypes();

  CComboBox m_compressionCombo;
  int m_tileLength = 0;
  int m_tileWidth = 0;
  int m_rowsPerStrip = 0;
  int m_byteOrder = 0;
  int m_segmentation = 0;
  int m_rgbCompression = 0;
  int m_rgbiCompression = 0;
  int m_bwCompression = 0;
  int m_graytoneCompression = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;

 private:
  int& Compression();
};

// Windows bitmap: the row order ("BmpOptions").
class RASTRA_API CIBmpSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CIBmpSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CIBmpSetupDialog() override;
  void OnOK() override;

  CComboBox m_directionCombo;
  int m_direction = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

// JPEG: quality 1..100 and smoothing 0..100 ("JPEGOptions").
class RASTRA_API CIJPEGSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CIJPEGSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CIJPEGSetupDialog() override;
  void OnOK() override;

  CXEditInt m_smoothingEdit;
  CXEditInt m_qualityEdit;
  CSpinButtonCtrl m_smoothingSpin;
  CSpinButtonCtrl m_qualitySpin;
  int m_quality = 0;
  int m_smoothing = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

// CALS: header orientation and sub-format ("CALSOptions").
class RASTRA_API CICALSSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CICALSSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CICALSSetupDialog() override;
  void OnOK() override;

  CComboBox m_orientationCombo;
  CComboBox m_typeCombo;
  int m_orientation = 0;
  int m_subFormat = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

// DXB and DXF tracing: layer 0..99, unit, speckle and error 0..15, each in
// its own section.
class RASTRA_API CITraceSetupDialog : public CIStoredValuesDialog {
 public:
  CITraceSetupDialog(UINT templateId, const char* section, int dataType, CWnd* parent);
  ~CITraceSetupDialog() override;
  void OnOK() override;

  CComboBox m_unitCombo;
  CXEditInt m_speckleEdit;
  CXEditInt m_layerEdit;
  CXEditInt m_errorEdit;
  CSpinButtonCtrl m_speckleSpin;
  CSpinButtonCtrl m_layerSpin;
  CSpinButtonCtrl m_errorSpin;
  int m_error = 0;
  int m_layer = 0;
  int m_speckle = 0;
  int m_unit = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

class RASTRA_API CIDXBSetupDialog : public CITraceSetupDialog {
 public:
  explicit CIDXBSetupDialog(int dataType, CWnd* parent = nullptr);
};

class RASTRA_API CIDXFSetupDialog : public CITraceSetupDialog {
 public:
  explicit CIDXFSetupDialog(int dataType, CWnd* parent = nullptr);
};

// GTX Group 3 and Group 4: the bit order check box, each in its own section.
class RASTRA_API CIGTXSetupDialog : public CIStoredValuesDialog {
 public:
  CIGTXSetupDialog(UINT templateId, const char* section, int dataType, CWnd* parent);
  ~CIGTXSetupDialog() override;
  void OnOK() override;

  CButton m_bitOrderCheck;
  int m_bitOrder = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

class RASTRA_API CIGTXg3SetupDialog : public CIGTXSetupDialog {
 public:
  explicit CIGTXg3SetupDialog(int dataType, CWnd* parent = nullptr);
};

class RASTRA_API CIGTXg4SetupDialog : public CIGTXSetupDialog {
 public:
  explicit CIGTXg4SetupDialog(int dataType, CWnd* parent = nullptr);
};

// SUN Raster: bilevel lines uncompressed (1) or byte-encoded (2)
// ("SunRasterOptions").
class RASTRA_API CISunRasSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CISunRasSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CISunRasSetupDialog() override;
  void OnOK() override;

  CComboBox m_compressionCombo;
  int m_compression = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void DoSpecifyIniValues() override;
  void InitControls() override;
};

// JEDMICS: edits nothing; reads and writes its (empty) section.
class RASTRA_API CIJEDMICSSetupDialog : public CIStoredValuesDialog {
 public:
  explicit CIJEDMICSSetupDialog(int dataType, CWnd* parent = nullptr);
  ~CIJEDMICSSetupDialog() override;
};

// The debug format's pad-pixels check box: a plain dialog handed its value,
// which it takes from the box on OK.
class RASTRA_API CIBxlDFSetupDialog : public CDialog {
 public:
  explicit CIBxlDFSetupDialog(int padPixels, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_padPixels;
};
