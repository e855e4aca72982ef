// The options dialogs of the image formats.
#include "rastra_formatsetupdialogs.h"

#include "pf/controls.h"
#include "rastra_dialogutils.h"

namespace {

// Option dialogs for writing image formats: a dialog shows stored settings, lets the user change
// them and hands them back for saving. In the dialogs built on CIStoredValuesDialog, the
// constructor names a settings section, and DoSpecifyIniValues ties keys and defaults to members.
// InitControls then fills combo boxes, check boxes and spin limits from those members, and OnOK
// reads them back. Numbers and radio buttons travel through DoDataExchange instead, and the
// destructors call WriteBack. The debug format dialog stands apart: it is a plain CDialog whose
// single setting comes in through its constructor.
const CIComboValue kTiffBilevelCompressions[] = {
    {0, "None"}, {1, "Group 3"}, {2, "Group 4"}, {4, "LZW"}, {3, "Packbit"}, {0, nullptr}};
// The numbers are the setting values and the order is that of the list, so 4 may stand before 3.
// The closing entry has the value 0 just like "None", so only its null label tells the end of the
// table. The values match those of the bilevel table, with Group 3 and Group 4 left out.
const CIComboValue kTiffColourCompressions[] = {{0, "None"}, {4, "LZW"}, {3, "Packbit"}, {0, nullptr}};
const CIComboValue kBmpDirections[] = {{0, "Bottom to top"}, {1, "Top to bottom"}, {0, nullptr}};
const CIComboValue kCALSOrientations[] = {
    {0, "0/270"}, {1, "90/270"}, {2, "180/270"}, {3, "270/270"}, {0, nullptr}};
// The values are not list positions: picking the second entry must give 34, not 1, so the
// selection has to be translated through the table.
const CIComboValue kCALSTypes[] = {{11, "Type 1"}, {34, "Type 2"}, {0, nullptr}};
const CIComboValue kTraceUnits[] = {{0, "inch"}, {1, "mm"}, {0, nullptr}};
const CIComboValue kSunRasCompressions[] = {{1, "Uncompressed"}, {2, "Byte compressed"}, {0, nullptr}};

}  // namespace

// ---------------------------------------------------------------------------
// TIFF

CITiffSetupDialog::CITiffSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_TIFF_SETUP, "TiffOptions", dataType, parent) {
  // Routes the reset button to its handler; the dialog stays open after it.
  HandleCommand(CI_IDC_TIFF_RESET, &CITiffSetupDialog::OnResetButton);
}

// WriteBack is called here and not left to the base destructor, because the members tied in
// DoSpecifyIniValues are already gone by the time the base destructor runs. The other stored
// dialogs follow the same rule.
CITiffSetupDialog::~CITiffSetupDialog() { WriteBack(); }

// The first five defaults are repeated in OnResetButton and have to be changed in both places.
// Four separate compression keys let the choice for one kind of image survive a change made for
// another.
void CITiffSetupDialog::DoSpecifyIniValues() {
  IniValue("TileLength", 256, &m_tileLength);
  IniValue("TileWidth", 256, &m_tileWidth);
  IniValue("RowsPerStrip", 512, &m_rowsPerStrip);
  IniValue("ByteOrder", 0, &m_byteOrder);
  IniValue("Segmentation", 1, &m_segmentation);
  IniValue("RGBCompression", 0, &m_rgbCompression);
  IniValue("RGBICompression", 0, &m_rgbiCompression);
  IniValue("BWCompression", 0, &m_bwCompression);
  IniValue("GraytoneCompression", 0, &m_graytoneCompression);
}

void CITiffSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_TIFF_COMPRESSION, m_compressionCombo);
  // The limits here leave out 0, so a tile or strip has at least one row or column.
  DDX_NumberInRange(dx, CI_IDC_TIFF_TILE_LENGTH, m_tileLength, 1, 10240);
  DDX_NumberInRange(dx, CI_IDC_TIFF_TILE_WIDTH, m_tileWidth, 1, 10240);
  DDX_NumberInRange(dx, CI_IDC_TIFF_ROWS, m_rowsPerStrip, 1, 10240);
  // DDX_Radio stores the position within the button group, starting from the button named here. An
  // m_byteOrder of 0 is therefore the Intel button, and the default m_segmentation of 1 is the
  // button after CI_IDC_TIFF_NONE. Reordering the buttons in the template would change the meaning
  // of stored values.
  DDX_Radio(dx, CI_IDC_TIFF_INTEL, m_byteOrder);
  DDX_Radio(dx, CI_IDC_TIFF_NONE, m_segmentation);
}

void CITiffSetupDialog::InitControls() { UpdateCompressionTypes(); }

// Returns a reference, so the same choice of member serves for reading in UpdateCompressionTypes
// and for assigning in OnOK. For example, data type 128 selects m_rgbiCompression, 256 selects
// m_graytoneCompression, and a type not listed, such as 1, selects m_bwCompression.
int& CITiffSetupDialog::Compression() {
  switch (m_dataType) {
    case 16:
      return m_rgbCompression;
    case 64:
    case 128:
    case 512:
    case 1024:
      return m_rgbiCompression;
    case 256:
      return m_graytoneCompression;
    default:
      return m_bwCompression;
  }
}

// The cases must cover the same data types as Compression(). If a type were added to only one of
// the two, a bilevel-only value such as 2 (Group 4) could be stored for a colour image, or the
// colour list could be shown for the bilevel setting.
static const CIComboValue* TiffCompressionList(int dataType) {
  switch (dataType) {
    case 16:
    case 64:
    case 128:
    case 256:
    case 512:
    case 1024:
      return kTiffColourCompressions;
    default:
      return kTiffBilevelCompressions;
  }
}

void CITiffSetupDialog::UpdateCompressionTypes() {
  // The combo box has no window until DoDataExchange has attached it, and there is nothing to fill
  // before that.
  if (!m_compressionCombo.GetSafeHwnd()) return;
  // The reset button comes through here again with a filled list, so the old entries are removed
  // first.
  m_compressionCombo.ResetContent();
  FillComboBox(&m_compressionCombo, TiffCompressionList(m_dataType), Compression());
}

// When TakeValues returns false the dialog stays open and the compression member is left as it
// was.
void CITiffSetupDialog::OnOK() {
  if (!TakeValues(m_tileLength, m_tileWidth, m_rowsPerStrip, m_byteOrder, m_segmentation)) return;
  // The compression is taken only once the dialog is accepted.
  Compression() = SelectedComboValue(m_compressionCombo, Compression());
  EndDialog(IDOK);
}

// Sets the members first and then pushes them into the controls with UpdateData(FALSE). The
// compression members are not changed: the combo box is rebuilt and shows the stored compression
// again, dropping a selection that was not yet accepted.
void CITiffSetupDialog::OnResetButton() {
  m_tileLength = 256;
  m_tileWidth = 256;
  m_rowsPerStrip = 512;
  m_byteOrder = 0;
  m_segmentation = 1;
  UpdateCompressionTypes();
  UpdateData(FALSE);
}

// ---------------------------------------------------------------------------
// Windows bitmap

CIBmpSetupDialog::CIBmpSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_BMP_SETUP, "BmpOptions", dataType, parent) {}

CIBmpSetupDialog::~CIBmpSetupDialog() { WriteBack(); }

void CIBmpSetupDialog::DoSpecifyIniValues() { IniValue("Direction", 0, &m_direction); }

void CIBmpSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  // Only the control is attached here. The value itself is moved by InitControls and OnOK, because
  // the combo box works with table values and not with text.
  DDX_Control(dx, CI_IDC_BMP_DIRECTION, m_directionCombo);
}

void CIBmpSetupDialog::InitControls() {
  m_directionCombo.ResetContent();
  FillComboBox(&m_directionCombo, kBmpDirections, m_direction);
}

void CIBmpSetupDialog::OnOK() {
  // The selection is read before the base handler ends the dialog; on Cancel this line is not
  // reached and the member keeps its value.
  m_direction = SelectedComboValue(m_directionCombo, m_direction);
  CXDialog::OnOK();
}

// ---------------------------------------------------------------------------
// JPEG

CIJPEGSetupDialog::CIJPEGSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_JPEG_SETUP, "JPEGOptions", dataType, parent) {}

CIJPEGSetupDialog::~CIJPEGSetupDialog() { WriteBack(); }

void CIJPEGSetupDialog::DoSpecifyIniValues() {
  IniValue("QualityFactor", 75, &m_quality);
  IniValue("SmoothingFactor", 0, &m_smoothing);
}

void CIJPEGSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_JPEG_SMOOTHING, m_smoothingEdit);
  DDX_Control(dx, CI_IDC_JPEG_QUALITY, m_qualityEdit);
  DDX_Control(dx, CI_IDC_JPEG_SMOOTHING_SPIN, m_smoothingSpin);
  DDX_Control(dx, CI_IDC_JPEG_QUALITY_SPIN, m_qualitySpin);
  // The edit fields are attached above and exchanged as numbers here. The ranges must agree with
  // those in InitControls, or the spin buttons would offer values that the exchange does not
  // accept. Quality starts at 1, while smoothing may be 0.
  DDX_NumberInRange(dx, CI_IDC_JPEG_QUALITY, m_quality, 1, 100);
  DDX_NumberInRange(dx, CI_IDC_JPEG_SMOOTHING, m_smoothing, 0, 100);
}

void CIJPEGSetupDialog::InitControls() {
  SetNumberLimits(m_qualityEdit, m_qualitySpin, 1, 100);
  SetNumberLimits(m_smoothingEdit, m_smoothingSpin, 0, 100);
}

void CIJPEGSetupDialog::OnOK() {
  if (TakeValues(m_quality, m_smoothing)) EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// CALS

CICALSSetupDialog::CICALSSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_CALS_SETUP, "CALSOptions", dataType, parent) {}

CICALSSetupDialog::~CICALSSetupDialog() { WriteBack(); }

void CICALSSetupDialog::DoSpecifyIniValues() {
  IniValue("Orientation", 0, &m_orientation);
  // The default 11 is the value of "Type 1" in kCALSTypes, not an index.
  IniValue("SubFormat", 11, &m_subFormat);
}

void CICALSSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_CALS_ORIENTATION, m_orientationCombo);
  DDX_Control(dx, CI_IDC_CALS_TYPE, m_typeCombo);
}

void CICALSSetupDialog::InitControls() {
  m_orientationCombo.ResetContent();
  FillComboBox(&m_orientationCombo, kCALSOrientations, m_orientation);
  m_typeCombo.ResetContent();
  FillComboBox(&m_typeCombo, kCALSTypes, m_subFormat);
}

void CICALSSetupDialog::OnOK() {
  m_orientation = SelectedComboValue(m_orientationCombo, m_orientation);
  m_subFormat = SelectedComboValue(m_typeCombo, m_subFormat);
  CXDialog::OnOK();
}

// ---------------------------------------------------------------------------
// DXB and DXF

CITraceSetupDialog::CITraceSetupDialog(UINT templateId, const char* section, int dataType, CWnd* parent)
    : CIStoredValuesDialog(templateId, section, dataType, parent) {}

CITraceSetupDialog::~CITraceSetupDialog() { WriteBack(); }

// Shared by the DXB and DXF dialogs. They use the same keys but pass different section names to
// the constructor, which keeps their settings apart.
void CITraceSetupDialog::DoSpecifyIniValues() {
  IniValue("Layer", 0, &m_layer);
  IniValue("UnitIsMM", 0, &m_unit);
  IniValue("Speckle", 4, &m_speckle);
  IniValue("Error", 4, &m_error);
}

void CITraceSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_TRACE_UNIT, m_unitCombo);
  DDX_Control(dx, CI_IDC_TRACE_SPECKLE, m_speckleEdit);
  DDX_Control(dx, CI_IDC_TRACE_LAYER, m_layerEdit);
  DDX_Control(dx, CI_IDC_TRACE_ERROR, m_errorEdit);
  DDX_Control(dx, CI_IDC_TRACE_SPECKLE_SPIN, m_speckleSpin);
  DDX_Control(dx, CI_IDC_TRACE_LAYER_SPIN, m_layerSpin);
  DDX_Control(dx, CI_IDC_TRACE_ERROR_SPIN, m_errorSpin);
  // These three ranges are repeated in InitControls for the spin buttons and have to be kept
  // equal.
  DDX_NumberInRange(dx, CI_IDC_TRACE_ERROR, m_error, 0, 15);
  DDX_NumberInRange(dx, CI_IDC_TRACE_SPECKLE, m_speckle, 0, 15);
  DDX_NumberInRange(dx, CI_IDC_TRACE_LAYER, m_layer, 0, 99);
}

void CITraceSetupDialog::InitControls() {
  SetNumberLimits(m_layerEdit, m_layerSpin, 0, 99);
  SetNumberLimits(m_speckleEdit, m_speckleSpin, 0, 15);
  SetNumberLimits(m_errorEdit, m_errorSpin, 0, 15);
  m_unitCombo.ResetContent();
  FillComboBox(&m_unitCombo, kTraceUnits, m_unit);
}

void CITraceSetupDialog::OnOK() {
  // The numbers come first: if they are not accepted, the unit stays unchanged and the dialog
  // remains open.
  if (!TakeValues(m_error, m_speckle, m_layer)) return;
  m_unit = SelectedComboValue(m_unitCombo, m_unit);
  EndDialog(IDOK);
}

CIDXBSetupDialog::CIDXBSetupDialog(int dataType, CWnd* parent)
    : CITraceSetupDialog(CI_DLG_DXB_SETUP, "DXBOptions", dataType, parent) {}

CIDXFSetupDialog::CIDXFSetupDialog(int dataType, CWnd* parent)
    : CITraceSetupDialog(CI_DLG_DXF_SETUP, "DXFOptions", dataType, parent) {}

// ---------------------------------------------------------------------------
// GTX Group 3 and 4

CIGTXSetupDialog::CIGTXSetupDialog(UINT templateId, const char* section, int dataType, CWnd* parent)
    : CIStoredValuesDialog(templateId, section, dataType, parent) {}

CIGTXSetupDialog::~CIGTXSetupDialog() { WriteBack(); }

void CIGTXSetupDialog::DoSpecifyIniValues() { IniValue("BitOrder", 0, &m_bitOrder); }

void CIGTXSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_GTX_BIT_ORDER, m_bitOrderCheck);
}

void CIGTXSetupDialog::InitControls() {
  // Any value other than 0 shows as checked; a stored 5 would be ticked and become 1 on OK.
  m_bitOrderCheck.SendMessage(BM_SETCHECK, m_bitOrder ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CIGTXSetupDialog::OnOK() {
  m_bitOrder = m_bitOrderCheck.SendMessage(BM_GETCHECK, 0, 0) ? 1 : 0;
  CXDialog::OnOK();
}

CIGTXg3SetupDialog::CIGTXg3SetupDialog(int dataType, CWnd* parent)
    : CIGTXSetupDialog(CI_DLG_GTXG3_SETUP, "GTXG3Options", dataType, parent) {}

CIGTXg4SetupDialog::CIGTXg4SetupDialog(int dataType, CWnd* parent)
    : CIGTXSetupDialog(CI_DLG_GTXG4_SETUP, "GTXG4Options", dataType, parent) {}

// ---------------------------------------------------------------------------
// SUN Raster

CISunRasSetupDialog::CISunRasSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_SUNRAS_SETUP, "SunRasterOptions", dataType, parent) {}

CISunRasSetupDialog::~CISunRasSetupDialog() { WriteBack(); }

// The default 2 is "Byte compressed". The table has no entry for 0, so 0 is not a usable default
// here.
void CISunRasSetupDialog::DoSpecifyIniValues() { IniValue("Compression", 2, &m_compression); }

void CISunRasSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_SUNRAS_COMPRESSION, m_compressionCombo);
}

void CISunRasSetupDialog::InitControls() {
  m_compressionCombo.ResetContent();
  FillComboBox(&m_compressionCombo, kSunRasCompressions, m_compression);
}

void CISunRasSetupDialog::OnOK() {
  m_compression = SelectedComboValue(m_compressionCombo, m_compression);
  CXDialog::OnOK();
}

// ---------------------------------------------------------------------------
// JEDMICS

CIJEDMICSSetupDialog::CIJEDMICSSetupDialog(int dataType, CWnd* parent)
    : CIStoredValuesDialog(CI_DLG_JEDMICS_SETUP_RESOURCE, "JEDMICSOptions", dataType, parent) {}

CIJEDMICSSetupDialog::~CIJEDMICSSetupDialog() { WriteBack(); }

// ---------------------------------------------------------------------------
// Debug format

CIBxlDFSetupDialog::CIBxlDFSetupDialog(int padPixels, CWnd* parent)
    : CDialog(CI_DLG_BXLDF_SETUP, parent), m_padPixels(padPixels) {}

// The box can be set only after the base call, within the life of the window; the constructor
// merely keeps the value.
BOOL CIBxlDFSetupDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::CheckDlgButton(GetSafeHwnd(), CI_IDC_BXLDF_PAD_PIXELS, m_padPixels ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CIBxlDFSetupDialog::OnOK() {
  // Reduces the state to 0 or 1 for the caller. After Cancel, m_padPixels still holds what the
  // constructor was given.
  m_padPixels = ::IsDlgButtonChecked(GetSafeHwnd(), CI_IDC_BXLDF_PAD_PIXELS) == BST_CHECKED ? 1 : 0;
  CDialog::OnOK();
}
