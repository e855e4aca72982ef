// The quality dialogs and the Xpress settings dialog.
#include "rastra_qualitydialogs.h"

#include "pf/controls.h"
#include "rastra_dialogutils.h"

namespace {

// One row joins a print mode, the control id of its radio and the resolution that the mode
// implies.
struct XpressMode {
  int mode;
  int radio;
  int resolution;
};
// Modes 0, 1, 10 and 11 do not exist.
constexpr XpressMode kModes[] = {
    {2, 1196, 360}, {3, 1197, 360}, {4, 1198, 360}, {5, 1199, 360},  {6, 1200, 360},
    {7, 1201, 360}, {8, 1202, 360}, {9, 1203, 360}, {12, 1204, 720}, {13, 1205, 720},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a mode that is
// not listed; callers must test it.
const XpressMode* FindMode(int mode) {
  for (const XpressMode& entry : kModes)
    if (entry.mode == mode) return &entry;
  return nullptr;
}

// The Xpress quality dialog accepts these whatever limits its spin has.
constexpr int kXpressQualityMin = 50;
constexpr int kXpressQualityMax = 800;

}  // namespace

// The result 0 means an unknown mode, as no radio in the table has that id.
int CIXpressModeRadio(int mode) {
  const XpressMode* entry = FindMode(mode);
  return entry ? entry->radio : 0;
}

// Mode 9 gives 360 and mode 12 gives 720; an unknown mode gives 0, which is no resolution in the
// table.
int CIXpressModeResolution(int mode) {
  const XpressMode* entry = FindMode(mode);
  return entry ? entry->resolution : 0;
}

// The reverse lookup, from radio id to mode: 1204 gives 12. The 0 for an unknown id is safe to
// tell apart, since no row has mode 0.
int CIXpressRadioMode(int radio) {
  for (const XpressMode& entry : kModes)
    if (entry.radio == radio) return entry.mode;
  return 0;
}

// ---------------------------------------------------------------------------

CIQualityDialog::CIQualityDialog(int quality, int minimum, int maximum, CWnd* parent)
    : CXDialog(CI_DLG_QUALITY, parent), m_quality(quality), m_min(minimum), m_max(maximum) {}

BOOL CIQualityDialog::OnInitDialog() {
  const BOOL result = CXDialog::OnInitDialog();
  // The limits are set after the base call, whose data exchange binds the edit and spin members.
  SetNumberLimits(m_qualityEdit, m_qualitySpin, m_min, m_max);
  return result;
}

void CIQualityDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_QUALITY_EDIT, m_qualityEdit);
  DDX_Control(dx, CI_IDC_QUALITY_SPIN, m_qualitySpin);
  // The typed number is held to the same limits as the spin, unlike in the Xpress quality dialog,
  // which checks against fixed ones.
  DDX_NumberInRange(dx, CI_IDC_QUALITY_EDIT, m_quality, m_min, m_max);
}

// ---------------------------------------------------------------------------

CIXpressQualityDialog::CIXpressQualityDialog(int quality, int minimum, int maximum, CWnd* parent)
    : CDialog(CI_DLG_XPRESS_QUALITY, parent), m_quality(quality), m_min(minimum), m_max(maximum) {
  // The range has to cover every radio id in kModes, 1196 to 1205, or clicks on the ones left out
  // would not reach OnModeRadio.
  HandleCommandRange(CI_IDC_XPRESS_MODE_FIRST, CI_IDC_XPRESS_MODE_LAST, &CIXpressQualityDialog::OnModeRadio);
}

BOOL CIXpressQualityDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetNumberLimits(m_qualityEdit, m_qualitySpin, m_min, m_max);
  {
    // Read, and written back unchanged when they end.
    CIXpressPrintMode mode;
    CIXpressResolution resolution;
    // The values are copied to members because the stored objects end with this block, while the
    // radio handlers go on changing the choice until OK.
    m_printMode = mode;
    m_resolution = resolution;
  }
  // A stored mode outside the table checks no radio and keeps the stored
  // resolution until the operator picks a mode.
  if (const XpressMode* entry = FindMode(m_printMode)) {
    CheckRadioButton(CI_IDC_XPRESS_MODE_FIRST, CI_IDC_XPRESS_MODE_LAST, entry->radio);
    // The table overrules the stored resolution when the mode is known: a stored mode 12 beside a
    // stored 360 becomes 720, so the pair agrees from the start.
    m_resolution = entry->resolution;
  }
  return result;
}

void CIXpressQualityDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_QUALITY_EDIT, m_qualityEdit);
  DDX_Control(dx, CI_IDC_QUALITY_SPIN, m_qualitySpin);
  DDX_NumberInRange(dx, CI_IDC_QUALITY_EDIT, m_quality, kXpressQualityMin, kXpressQualityMax);
}

void CIXpressQualityDialog::OnModeRadio(UINT radio) {
  // The id goes through the mode to the row: 1204 gives mode 12 and then 720. An unknown id gives
  // mode 0, which has no row, so mode and resolution both stay unchanged.
  const XpressMode* entry = FindMode(CIXpressRadioMode(static_cast<int>(radio)));
  if (!entry) return;
  m_printMode = entry->mode;
  m_resolution = entry->resolution;
}

void CIXpressQualityDialog::OnOK() {
  {
    // The inner block makes the objects end, and so write the new pair back, before the base
    // handler runs. Without this step the choice would live in the members alone.
    CIXpressPrintMode mode;
    CIXpressResolution resolution;
    mode = m_printMode;
    resolution = m_resolution;
  }
  CDialog::OnOK();
}

// ---------------------------------------------------------------------------

CIXpressSetupDialog::CIXpressSetupDialog(int dataTypes, CWnd* parent)
    : CXDialog(CI_DLG_XPRESS_SETUP, parent), m_dataTypes(dataTypes) {
  // The roll, position and resolution radios each get their own handler, as the choices are kept
  // in separate members.
  HandleCommand(CI_IDC_XPRESS_ROLL_AUTO, &CIXpressSetupDialog::OnRoll0);
  HandleCommand(CI_IDC_XPRESS_ROLL_A0, &CIXpressSetupDialog::OnRoll1);
  HandleCommand(CI_IDC_XPRESS_ROLL_A1, &CIXpressSetupDialog::OnRoll2);
  HandleCommand(CI_IDC_XPRESS_ROLL_A3, &CIXpressSetupDialog::OnRoll3);
  HandleCommand(CI_IDC_XPRESS_ROLL_A0REAR, &CIXpressSetupDialog::OnRoll4);
  HandleCommand(CI_IDC_XPRESS_LEFT, &CIXpressSetupDialog::OnLeft);
  HandleCommand(CI_IDC_XPRESS_CENTER, &CIXpressSetupDialog::OnCenter);
  HandleCommand(CI_IDC_XPRESS_RIGHT, &CIXpressSetupDialog::OnRight);
  HandleCommand(CI_IDC_XPRESS_360, &CIXpressSetupDialog::On360);
  HandleCommand(CI_IDC_XPRESS_720, &CIXpressSetupDialog::On720);
}

CIXpressSetupDialog::~CIXpressSetupDialog() {
  // If the dialog was never initialised, the members hold nothing read from the store, and writing
  // them would replace the stored settings.
  if (!m_read) return;
  CIXpressRoll roll;
  CIXpressPosition position;
  CIXpressResolution resolution;
  CIXpressPrintMode mode;
  // The assignments set the new values, and the objects write them back as they go out of scope at
  // the end of the destructor.
  roll = m_roll;
  position = m_position;
  resolution = m_resolution;
  mode = m_printMode;
}

BOOL CIXpressSetupDialog::OnInitDialog() {
  {
    CIXpressRoll roll;
    CIXpressPosition position;
    CIXpressResolution resolution;
    CIXpressPrintMode mode;
    // All four values are taken over before m_read is set, so the destructor can rely on a
    // complete set.
    m_roll = roll;
    m_position = position;
    m_resolution = resolution;
    m_printMode = mode;
    m_read = true;
  }
  const BOOL result = CXDialog::OnInitDialog();
  static constexpr int kRollRadios[] = {CI_IDC_XPRESS_ROLL_AUTO, CI_IDC_XPRESS_ROLL_A0, CI_IDC_XPRESS_ROLL_A1,
                                        CI_IDC_XPRESS_ROLL_A3, CI_IDC_XPRESS_ROLL_A0REAR};
  // The stored roll is an index into the array, so the order of the ids matters: 2 checks the A1
  // radio. The range test keeps a stray stored value from reading past the five entries; it then
  // checks no radio.
  if (m_roll >= 0 && m_roll <= 4) CheckDlgButton(kRollRadios[m_roll], BST_CHECKED);
  // Positions run from -1 for left over 0 for center to 1 for right; another stored value leaves
  // the group without a check.
  if (m_position == -1) CheckDlgButton(CI_IDC_XPRESS_LEFT, BST_CHECKED);
  if (m_position == 0) CheckDlgButton(CI_IDC_XPRESS_CENTER, BST_CHECKED);
  if (m_position == 1) CheckDlgButton(CI_IDC_XPRESS_RIGHT, BST_CHECKED);
  if (m_resolution == 360) CheckDlgButton(CI_IDC_XPRESS_360, BST_CHECKED);
  if (m_resolution == 720) CheckDlgButton(CI_IDC_XPRESS_720, BST_CHECKED);
  Translate();
  return result;
}

void CIXpressSetupDialog::OnResolution(int resolution) {
  // A change of resolution needs a mode that belongs to it, so 720 takes mode 12 and the other
  // takes mode 8. Choosing the current resolution again keeps the mode: at 360 with mode 5 it
  // stays 5, but going to 720 and back ends at 8.
  if (m_resolution != resolution) m_printMode = resolution == 720 ? 12 : 8;
  m_resolution = resolution;
}
