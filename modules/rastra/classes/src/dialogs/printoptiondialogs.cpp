// The option dialogs of the RTL and LTX print formats and the setup dialog
// of the Xerox/Versatec printer file.
#include "rastra_printoptiondialogs.h"

#include "rastra_deviceui.h"
#include "rastra_dialogutils.h"
#include "rastra_xesverformat.h"

namespace {

// Resolutions accepted by the RTL quality dialog, whatever the spin's limits.
constexpr int kRtlResolutionMin = 50;
constexpr int kRtlResolutionMax = 800;

// Ties a radio's control id to the quality code it stands for; the table is read by id when a
// radio is clicked and by code when the dialog opens.
struct QualityRadio {
  int id;
  int quality;
};
// The manual radio has code 0 although it comes last, so a code cannot be computed from a
// control's position and has to be looked up here.
constexpr QualityRadio kQualityRadios[] = {
    {CI_IDC_RTL_FAST, 1}, {CI_IDC_RTL_NORMAL, 2}, {CI_IDC_RTL_BEST, 3}, {CI_IDC_RTL_MANUAL, 0}};

}  // namespace

// ---------------------------------------------------------------------------
// RTL options

CIRTLOptionsDialog::CIRTLOptionsDialog(int renderType, int compression, CWnd* parent)
    : CDialog(CI_DLG_RTL_OPTIONS, parent), m_renderType(renderType), m_compression(compression) {}

void CIRTLOptionsDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_RTL_RENDER_TYPE, m_renderTypeCombo);
  DDX_Control(dx, CI_IDC_RTL_COMPRESSION, m_compressionCombo);
}

// The base call comes first because its data exchange binds the two combo members; filling them
// earlier would act on controls without a window.
BOOL CIRTLOptionsDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  // The second number of a pair is the value to choose, and 0 is a real value in {32, 0}, so the
  // end of a list shows in the first number being 0.
  static const CIComboString kRenderTypes[] = {{32, 0}, {33, 7}, {34, 11}, {35, 13}, {40, -1}, {0, 0}};
  static const CIComboString kCompressions[] = {{27, 0}, {28, 1}, {29, 2}, {31, 3}, {30, 8}, {0, 0}};
  FillComboBoxFromStrings(&m_renderTypeCombo, kRenderTypes, m_renderType);
  FillComboBoxFromStrings(&m_compressionCombo, kCompressions, m_compression);
  return result;
}

// The combos are read after a successful exchange; a failed one returns with the dialog still open
// and both members unchanged.
void CIRTLOptionsDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_renderType = SelectedComboValue(m_renderTypeCombo, m_renderType);
  m_compression = SelectedComboValue(m_compressionCombo, m_compression);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// RTL quality

CIRtlQualityDialog::CIRtlQualityDialog(int resolution, int minimum, int maximum, int quality, CWnd* parent)
    : CDialog(CI_DLG_RTL_QUALITY, parent),
      m_resolution(resolution),
      m_min(minimum),
      m_max(maximum),
      m_quality(quality) {
  // One handler serves all four radios, so their ids must lie between the fast and the manual id;
  // a radio outside that range would never change m_quality.
  HandleCommandRange(CI_IDC_RTL_FAST, CI_IDC_RTL_MANUAL, &CIRtlQualityDialog::OnQualityRadio);
}

void CIRtlQualityDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_RTL_RESOLUTION, m_resolutionEdit);
  DDX_Control(dx, CI_IDC_RTL_RESOLUTION_SPIN, m_resolutionSpin);
  // The check uses the fixed limits and not m_min and m_max: with spin limits of 100 to 600, a
  // typed 700 is still accepted, while 801 is refused.
  DDX_NumberInRange(dx, CI_IDC_RTL_RESOLUTION, m_resolution, kRtlResolutionMin, kRtlResolutionMax);
}

BOOL CIRtlQualityDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetNumberLimits(m_resolutionEdit, m_resolutionSpin, m_min, m_max);
  // A quality outside the four checks no radio.
  for (const QualityRadio& radio : kQualityRadios) {
    // Checking one radio also clears the others in the id range. Quality 3 checks the best radio,
    // and quality 0 the manual one.
    if (radio.quality == m_quality) CheckRadioButton(CI_IDC_RTL_FAST, CI_IDC_RTL_MANUAL, radio.id);
  }
  return result;
}

// Keeps m_quality in step with each click, so closing the dialog needs no further reading of the
// radios; an id outside the table leaves it as it was.
void CIRtlQualityDialog::OnQualityRadio(UINT id) {
  for (const QualityRadio& radio : kQualityRadios) {
    if (radio.id == static_cast<int>(id)) m_quality = radio.quality;
  }
}

// ---------------------------------------------------------------------------
// LTX options

CILtxOptionsDialog::CILtxOptionsDialog(CWnd* parent) : CDialog(CI_DLG_LTX_OPTIONS, parent) {}

// The first model is selected at each opening, through the control's window handle and not an
// exchanged member. With an empty list the message fails and nothing is selected.
BOOL CILtxOptionsDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(GetSafeHwnd(), CI_IDC_LTX_MODEL), CB_SETCURSEL, 0, 0);
  return result;
}

// ---------------------------------------------------------------------------
// Xerox/Versatec printer file

namespace {
const CIComboValue kXesVerResolutions[] = {{100, "100"}, {200, "200"}, {300, "300"}, {400, "400"}, {0, nullptr}};
// The null text marks the end of the list; the value 0 cannot do so, because the raw format has it
// too.
const CIComboValue kXesVerDataFormats[] = {{0, "Raw"}, {1, "Versatec"}, {0, nullptr}};

}  // namespace

CIXesVerSetupDialog::CIXesVerSetupDialog(int value, CWnd* parent)
    : CIStoredValuesDialog(kXesVerSetupTemplate, "XeroxVersatecOptions", 0, parent), m_value(value) {}

// The write-back runs in this destructor while the members bound in DoSpecifyIniValues still
// exist; in a base destructor they would already be gone.
CIXesVerSetupDialog::~CIXesVerSetupDialog() { WriteBack(); }

// Binds each stored key to its default and the member that holds it. The key texts are the link to
// values saved earlier, so changing one makes the dialog start from the default again.
void CIXesVerSetupDialog::DoSpecifyIniValues() {
  IniValue("BytesPerLine", 1320, &m_bytesPerLine);
  IniValue("Resolution", 300, &m_resolution);
  IniValue("VersatecDataFormat", 1, &m_dataFormat);
}

void CIXesVerSetupDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_XESVER_RESOLUTION, m_resolutionCombo);
  DDX_Control(dx, CI_IDC_XESVER_DATA_FORMAT, m_dataFormatCombo);
  DDX_Control(dx, CI_IDC_XESVER_BYTES_PER_LINE, m_bytesPerLineEdit);
  DDX_NumberInRange(dx, CI_IDC_XESVER_BYTES_PER_LINE, m_bytesPerLine, 1, 99999);
}

void CIXesVerSetupDialog::InitControls() {
  // Both lists are emptied first, so that entries already there do not stay beside the ones added
  // below.
  m_resolutionCombo.ResetContent();
  m_dataFormatCombo.ResetContent();
  FillComboBox(&m_resolutionCombo, kXesVerResolutions, m_resolution);
  FillComboBox(&m_dataFormatCombo, kXesVerDataFormats, m_dataFormat);
}

void CIXesVerSetupDialog::OnOK() {
  // A refused byte count returns before EndDialog, which keeps the dialog open and leaves the
  // resolution and data format as they were.
  if (!TakeValues(m_bytesPerLine)) return;
  m_resolution = SelectedComboValue(m_resolutionCombo, m_resolution);
  m_dataFormat = SelectedComboValue(m_dataFormatCombo, m_dataFormat);
  EndDialog(IDOK);
}
