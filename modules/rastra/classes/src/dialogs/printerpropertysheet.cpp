// The printer property sheet and its two pages.
#include "rastra_printerpropertysheet.h"

#include <cstdio>
#include <strings.h>

#include "rastra_app.h"
#include "rastra_ctrlfmt.h"
#include "rastra_persistentstorage.h"
#include "rastra_printformatregistry.h"
#include "rastra_profiledialogs.h"

namespace {

constexpr unsigned kPrintDataTypes = 2035;

// The length of one inch in a display unit (the margins' upper limit).
double InchIn(int unit) {
  // The conversion is left to CXValue: in millimetres the result is 25.4. Any unit without a case
  // of its own counts as inches and gives 1.0.
  const CXValue inch(1.0, CXValue::Inch, 0);
  switch (unit) {
    case CXValue::Millimetre: return inch.GetMM();
    case CXValue::ScaleUnit: return inch.GetSU();
    default: return 1.0;
  }
}

// An empty result means that nothing is selected; OnKillActive then leaves the profile's value
// alone.
CString ComboSelectionText(CWnd* page, int id) {
  CString text;
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

// Selects the item whose text equals `text` regardless of case; none when
// no item does.
void SelectNoCase(CComboBox* combo, const char* text) {
  // Clearing the selection first is what leaves the box without one when the loop finds no match.
  combo->SetCurSel(-1);
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString item;
    combo->GetLBText(i, item);
    if (strcasecmp(static_cast<const char*>(item), text) == 0) {
      combo->SetCurSel(i);
      return;
    }
  }
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Sets the storage's section to the profile's own below the print options.
void EnterProfileSection(CIPersistentStorage* storage, const CIPrinterProfile* profile) {
  // SetSection starts from the top and the ChangeSection calls go down from there, giving
  // PrintOptions\PrinterProfiles\<id>. The id is used rather than the title, which the sheet can
  // change while it is open.
  storage->SetSection("PrintOptions");
  storage->ChangeSection("PrinterProfiles");
  storage->ChangeSection(profile->GetId());
}

// Format properties: the selected print format's own options dialog, which
// keeps its options below the profile's section.
void RunFormatProperties(CIPrinterProfilePage* page) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(CI_IDC_PROFILE_FORMAT));
  if (!combo || combo->GetCurSel() < 0 || !page->m_storage) return;
  auto* format = reinterpret_cast<CIPrintFormat*>(combo->GetItemData(combo->GetCurSel()));
  if (!format) return;
  // The format's dialog works in whatever section is current, so the profile's own must be entered
  // first.
  EnterProfileSection(page->m_storage, page->m_profile);
  format->InvokeOptionsDialog(page->m_storage);
  // The options may have changed the resolution, so the field is refreshed. The page picks the
  // number up from there when OnKillActive reads its controls.
  if (format->OptionsHasResolution())
    page->SetDlgItemInt(CI_IDC_PROFILE_RESOLUTION, format->GetDefaultResolution(), TRUE);
}

// Control-language properties: which of the language's capabilities the
// profile uses, stored below "ControlFormat" \ <title> of its section.
void RunControlProperties(CIPrinterProfilePage* page) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(CI_IDC_PROFILE_CONTROL));
  if (!combo || combo->GetCurSel() < 0 || !page->m_storage) return;
  auto* control = reinterpret_cast<CICtrlFmt*>(combo->GetItemData(combo->GetCurSel()));
  if (!control) return;
  // The order is shared with the availability table below and with the dialog's m_enabled and
  // m_checked arrays, all read with one index. An entry added or moved here has to change in each
  // of them.
  static const struct {
    const char* key;
    int defaultValue;
  } kUses[CIControlLanguageDialog::kCount] = {
      {"UseIfAvailableResolution", 1}, {"UseIfAvailableCopies", 0}, {"UseIfAvailableSets", 0},
      {"UseIfAvailableMediaSource", 1}, {"UseIfAvailableQuality", 1}, {"UseIfAvailableArea", 1},
      {"UseIfAvailableEncapsulation", 0},
  };
  CIPersistentStorage* storage = page->m_storage;
  EnterProfileSection(storage, page->m_profile);
  storage->ChangeSection("ControlFormat");
  storage->ChangeSection(control->GetTitle());

  // What the language can express, from its defaults; encapsulation is
  // always there. A control format of no known language offers nothing else.
  ci_ctrl_options defaults{};
  // For a control format that is not a CIStdCtrlFmt the structure stays zeroed, so every test
  // below fails and only the last entry is offered.
  if (auto* standard = dynamic_cast<CIStdCtrlFmt*>(control)) defaults = standard->GetOptions();
  // The copies field answers for two entries: bit 1 stands for copies and bit 2 for sets. A value
  // of 2 therefore offers sets without copies, and 3 offers both.
  const int available[CIControlLanguageDialog::kCount] = {
      (defaults.resolution.supported & 1) != 0, (defaults.copies.supported & 1) != 0,
      (defaults.copies.supported & 2) != 0,     defaults.media.supported != 0,
      defaults.quality.supported != 0,          defaults.area.supported != 0,
      1,
  };
  CIControlLanguageDialog dialog(page);
  for (int i = 0; i < CIControlLanguageDialog::kCount; ++i) {
    // The box is ticked only if the use is both stored and available. With a stored 1 for a
    // capability the language lacks, it starts unticked and 0 is written back below.
    int stored = kUses[i].defaultValue;
    storage->ReadValue(kUses[i].key, kUses[i].defaultValue, stored);
    dialog.m_enabled[i] = available[i];
    dialog.m_checked[i] = stored && available[i] ? 1 : 0;
  }
  // After Cancel the boxes hold the states they started with, which are
  // written all the same.
  dialog.DoModal();
  for (int i = 0; i < CIControlLanguageDialog::kCount; ++i) storage->WriteValue(kUses[i].key, dialog.m_checked[i]);
  // Two steps up undo the two steps down into ControlFormat and the title, so the store is left in
  // the profile's section.
  storage->ChangeSection("..");
  storage->ChangeSection("..");
}

}  // namespace

// ---------------------------------------------------------------------------
// Profile page

CIPrinterProfilePage::CIPrinterProfilePage(CIPrinterProfile* profile, int displayUnit, CIPersistentStorage* storage,
                                           bool plotterMode)
    : CPropertyPage(CI_DLG_PROFILE_PAGE),
      m_profile(profile),
      m_displayUnit(displayUnit),
      m_storage(storage),
      m_plotterMode(plotterMode) {
  // Both registries come from the application object; OnInitDialog tests each before it fills the
  // matching combo box.
  if (CRastraApp* app = rastra_GetApp()) {
    m_formats = app->GetPrintFormatRegistry();
    m_controls = app->GetCtrlFmtMgr();
  }
}

// Only the resolution is exchanged as a value. The margin fields are attached as controls, and
// their numbers are set and read through SetDouble and GetDouble.
void CIPrinterProfilePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_PROFILE_TOP_SPIN, m_topSpin);
  DDX_Control(dx, CI_IDC_PROFILE_RIGHT_SPIN, m_rightSpin);
  DDX_Control(dx, CI_IDC_PROFILE_LEFT_SPIN, m_leftSpin);
  DDX_Control(dx, CI_IDC_PROFILE_BOTTOM_SPIN, m_bottomSpin);
  DDX_Control(dx, CI_IDC_PROFILE_RESOLUTION_SPIN, m_resolutionSpin);
  DDX_Control(dx, CI_IDC_PROFILE_BOTTOM, m_bottom);
  DDX_Control(dx, CI_IDC_PROFILE_LEFT, m_left);
  DDX_Control(dx, CI_IDC_PROFILE_RIGHT, m_right);
  DDX_Control(dx, CI_IDC_PROFILE_TOP, m_top);
  DDX_Text(dx, CI_IDC_PROFILE_RESOLUTION, m_resolution);
}

BOOL CIPrinterProfilePage::OnInitDialog() {
  // The base class runs the first data exchange, which attaches the spin and edit members; setting
  // their ranges before this call would fail.
  CPropertyPage::OnInitDialog();
  auto* formatCombo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PROFILE_FORMAT));
  auto* controlCombo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PROFILE_CONTROL));
  const CXString formatName = m_profile->GetFormat();
  if (m_formats && formatCombo) {
    // RunFormatProperties and OnFormatChanged read the item data as CIPrintFormat pointers, so the
    // registry has to store exactly that with each item.
    m_formats->InitCombo(formatCombo, kPrintDataTypes);
    SelectNoCase(formatCombo, formatName);
  }
  // Looked up by name and not through the combo box, so the result is null for a name the registry
  // doesn't know. The properties button is then disabled and the resolution stays editable.
  CIPrintFormat* format = m_formats ? m_formats->GetFormat(formatName) : nullptr;
  GetDlgItem(CI_IDC_PROFILE_FORMAT_PROPERTIES)->EnableWindow(format && format->HasOptionsDialog());
  if (m_controls && controlCombo) {
    // The item data is the control format itself: pointer-sized.
    for (CICtrlFmt* control : *m_controls->GetContainer()) {
      const int index = controlCombo->AddString(control->GetTitle());
      controlCombo->SetItemData(index, reinterpret_cast<DWORD_PTR>(control));
    }
    SelectNoCase(controlCombo, m_profile->GetCtrlLanguage());
  }

  // The profile's own resolution comes first; a format that fixes the resolution replaces it
  // further down. Neither value is visible until the exchange at the end.
  m_resolution = m_profile->GetPrintingArea().GetResolution();
  m_resolutionSpin.SetRange(25, 2500);

  const double limit = InchIn(m_displayUnit);
  CXEditDouble* edits[] = {&m_top, &m_bottom, &m_left, &m_right};
  CXSpinButtonCtrlDouble* spins[] = {&m_topSpin, &m_bottomSpin, &m_leftSpin, &m_rightSpin};
  for (CXSpinButtonCtrlDouble* spin : spins) spin->SetMinMax(0.0, limit);
  for (CXEditDouble* edit : edits) edit->SetMinMax(0.0, limit);
  // The working copy holds its margins in millimetres from here on.
  const CXValue top(m_profile->GetTopMargin().GetMM(), CXValue::Millimetre, 0);
  const CXValue bottom(m_profile->GetBottomMargin().GetMM(), CXValue::Millimetre, 0);
  const CXValue right(m_profile->GetRightMargin().GetMM(), CXValue::Millimetre, 0);
  const CXValue left(m_profile->GetLeftMargin().GetMM(), CXValue::Millimetre, 0);
  // The order is top, bottom, right, left. All four have the same type, so the compiler won't
  // notice if right and left are swapped.
  m_profile->SetMargins(top, bottom, right, left);
  m_top.SetDouble(top.GetMM());
  m_bottom.SetDouble(bottom.GetMM());
  m_left.SetDouble(left.GetMM());
  m_right.SetDouble(right.GetMM());

  // A format that has a resolution among its own options decides it; the field then only shows the
  // number and can't be edited.
  const bool fixedResolution = format && format->OptionsHasResolution();
  if (fixedResolution) m_resolution = format->GetDefaultResolution();
  GetDlgItem(CI_IDC_PROFILE_RESOLUTION)->EnableWindow(!fixedResolution);
  GetDlgItem(CI_IDC_PROFILE_RESOLUTION_SPIN)->EnableWindow(!fixedResolution);

  // Plotter mode has no margins to set, so their fields are hidden, not removed. They keep their
  // values, and OnKillActive still writes them to the profile. Each id listed here must exist in
  // the template, because the result of GetDlgItem is used unchecked.
  if (m_plotterMode) {
    const int hidden[] = {CI_IDC_PROFILE_MARGIN_GROUP, 1209, 1210, 1211, 1212,
                          CI_IDC_PROFILE_TOP, CI_IDC_PROFILE_LEFT, CI_IDC_PROFILE_RIGHT, CI_IDC_PROFILE_BOTTOM,
                          CI_IDC_PROFILE_TOP_SPIN, CI_IDC_PROFILE_LEFT_SPIN, CI_IDC_PROFILE_RIGHT_SPIN,
                          CI_IDC_PROFILE_BOTTOM_SPIN};
    for (int id : hidden) GetDlgItem(id)->ShowWindow(SW_HIDE);
  }
  // The base class has already run one exchange, but m_resolution was set after it; this second
  // one brings the number into the field.
  UpdateData(FALSE);
  return TRUE;
}

// Applies the rules of OnInitDialog to the newly selected format, working on the controls instead
// of m_resolution. After a change to a format without its own resolution, the number last shown
// stays in the field and becomes editable.
void CIPrinterProfilePage::OnFormatChanged() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PROFILE_FORMAT));
  const int index = combo->GetCurSel();
  if (index < 0) return;
  auto* format = reinterpret_cast<CIPrintFormat*>(combo->GetItemData(index));
  if (!format) return;
  GetDlgItem(CI_IDC_PROFILE_FORMAT_PROPERTIES)->EnableWindow(format->HasOptionsDialog() != 0);
  const bool fixedResolution = format->OptionsHasResolution() != 0;
  if (fixedResolution) SetDlgItemInt(CI_IDC_PROFILE_RESOLUTION, format->GetDefaultResolution(), TRUE);
  GetDlgItem(CI_IDC_PROFILE_RESOLUTION)->EnableWindow(!fixedResolution);
  GetDlgItem(CI_IDC_PROFILE_RESOLUTION_SPIN)->EnableWindow(!fixedResolution);
}

BOOL CIPrinterProfilePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == CI_IDC_PROFILE_FORMAT && HIWORD(wParam) == CBN_SELCHANGE) {
    OnFormatChanged();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == CI_IDC_PROFILE_FORMAT_PROPERTIES) {
    RunFormatProperties(this);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == CI_IDC_PROFILE_CONTROL_PROPERTIES) {
    RunControlProperties(this);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The framework calls this when the page is left and when OK is pressed. The values go into the
// sheet's working copy only; whether that copy is kept is decided by the code that opened the
// sheet.
BOOL CIPrinterProfilePage::OnKillActive() {
  // FALSE keeps the page active, so an entry the exchange rejects, such as letters in the
  // resolution field, has to be corrected first.
  if (!UpdateData(TRUE)) return FALSE;
  m_profile->SetMargins(CXValue(m_top.GetDouble(), CXValue::Millimetre, 0),
                        CXValue(m_bottom.GetDouble(), CXValue::Millimetre, 0),
                        CXValue(m_right.GetDouble(), CXValue::Millimetre, 0),
                        CXValue(m_left.GetDouble(), CXValue::Millimetre, 0));
  const CString format = ComboSelectionText(this, CI_IDC_PROFILE_FORMAT);
  // Without a selection the profile keeps its old name, so a format that isn't in the list
  // survives a visit to this page. The control language below is treated the same way.
  if (!format.IsEmpty()) m_profile->SetFormat(CXString(static_cast<const char*>(format)));
  const CString control = ComboSelectionText(this, CI_IDC_PROFILE_CONTROL);
  if (!control.IsEmpty()) m_profile->SetCtrlLanguage(CXString(static_cast<const char*>(control)));
  m_profile->SetResolution(m_resolution);
  return CPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------------------
// Page setup page

CIPageSetupPage::CIPageSetupPage(CIPrinterProfile* profile)
    : CPropertyPage(CI_DLG_PAGE_SETUP_PAGE), m_profile(profile), m_portrait(profile->IsLandscape() ? 0 : 1) {}

BOOL CIPageSetupPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CheckDlgButton(CI_IDC_PAGE_PORTRAIT, m_portrait ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(CI_IDC_PAGE_LANDSCAPE, m_portrait ? BST_UNCHECKED : BST_CHECKED);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PAGE_PAPER));
  // These are keys for the paper table, not the texts shown; the titles come from the entries
  // found. A key without an entry is left out of the list.
  static const char* const kPapers[] = {"A0", "A1", "A2", "A3", "A4", "A", "B", "C", "D", "E",
                                        "LT", "LE", "EX"};
  for (const char* id : kPapers) {
    const CXSimplePaperSize* paper = CXSimplePaperSize::Find(CXString(id));
    if (!paper) continue;
    // The item data is the table entry: pointer-sized.
    const int index = combo->AddString(paper->GetTitle());
    combo->SetItemData(index, reinterpret_cast<DWORD_PTR>(paper));
  }
  // If the profile's paper isn't in the list, nothing is selected, and OnKillActive then leaves
  // the paper size unchanged.
  SelectNoCase(combo, m_profile->GetPaperSize().GetTitle());
  return TRUE;
}

// Clicks are recorded in m_portrait as they happen, so OnKillActive doesn't have to ask the
// buttons. The message still goes on to the base class.
BOOL CIPageSetupPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == CI_IDC_PAGE_PORTRAIT) m_portrait = 1;
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == CI_IDC_PAGE_LANDSCAPE) m_portrait = 0;
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CIPageSetupPage::OnKillActive() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PAGE_PAPER));
  const int index = combo->GetCurSel();
  // The cast is the counterpart of the SetItemData call in OnInitDialog, so both have to name the
  // same type.
  if (index >= 0) m_profile->SetPaperSize(*reinterpret_cast<const CXSimplePaperSize*>(combo->GetItemData(index)));
  m_profile->SetLandscape(!m_portrait);
  return CPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------------------
// Sheet

CIPrinterPropertySheet::CIPrinterPropertySheet(CIPrinterProfile* profile, int displayUnit, bool canClone, int* result,
                                               CIPersistentStorage* storage, CXString printerName, bool plotterMode,
                                               CWnd* parent, UINT selectPage)
    : CPropertySheet("", parent, selectPage),
      m_displayUnit(displayUnit),
      m_result(result),
      m_printerName(printerName),
      m_canClone(canClone),
      m_profile(profile),
      m_storage(storage) {
  // Removes the Apply button, which leaves OK as the one way to confirm edits made on the pages.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // The sheet owns its pages and deletes them in its destructor. Both are given the same profile
  // pointer, so their edits come together in one working copy.
  m_profilePage = new CIPrinterProfilePage(profile, displayUnit, storage, plotterMode);
  if (!plotterMode) m_pageSetupPage = new CIPageSetupPage(profile);
  AddPage(m_profilePage);
  // The pointer is null in plotter mode, where the sheet has the profile page alone.
  if (m_pageSetupPage) AddPage(m_pageSetupPage);
}

CIPrinterPropertySheet::~CIPrinterPropertySheet() {
  // The window goes first, since it still refers to the pages deleted next.
  if (m_hWnd) DestroyWindow();
  delete m_profilePage;
  delete m_pageSetupPage;
}

// Adds the Clone and Delete buttons, which the standard sheet doesn't have, to the row of OK and
// Cancel. It also sets the result code to 0, meaning that nothing has been decided yet.
BOOL CIPrinterPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  RECT okRect{}, cancelRect{}, pageRect{};
  if (ok) {
    ok->GetWindowRect(&okRect);
    ScreenToClient(&okRect);
  }
  if (cancel) {
    cancel->GetWindowRect(&cancelRect);
    ScreenToClient(&cancelRect);
  }
  // The window rectangles are in screen coordinates and have to be converted, because child
  // windows are placed relative to the sheet.
  if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd) {
    page->GetWindowRect(&pageRect);
    ScreenToClient(&pageRect);
  }
  const int width = okRect.right - okRect.left;
  const int height = okRect.bottom - okRect.top;
  // The new buttons take their size from OK and their spacing from the distance between OK and
  // Cancel. With OK at 200 to 275, Cancel starting at 281 and the page at 10, the width is 75 and
  // the step 81: Clone spans 10 to 85 and Delete 91 to 166.
  const int step = cancelRect.left - okRect.left;
  RECT cloneRect{pageRect.left, okRect.top, pageRect.left + width, okRect.top + height};
  RECT deleteRect{cloneRect.left + step, okRect.top, cloneRect.right + step, okRect.bottom};
  m_clone.Create(LoadText(CI_IDS_SHEET_CLONE), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, cloneRect, this,
                 CI_IDC_SHEET_CLONE);
  m_delete.Create(LoadText(CI_IDS_SHEET_DELETE), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, deleteRect, this,
                  CI_IDC_SHEET_DELETE);
  if (ok) {
    // A button created in code doesn't take over the dialog's font, so it is copied from OK to
    // make the row look alike.
    m_clone.SetFont(ok->GetFont());
    m_delete.SetFont(ok->GetFont());
  }
  if (!m_canClone) m_clone.EnableWindow(FALSE);
  SetCaptionFromProfile();
  *m_result = 0;
  return result;
}

// Builds the caption from the title, a space and a loaded text. It is called again after a clone,
// because the working copy then has a new title.
void CIPrinterPropertySheet::SetCaptionFromProfile() {
  CString caption(static_cast<const char*>(m_profile->GetTitle()));
  caption += " ";
  caption += LoadText(CI_IDS_SHEET_PROPERTIES);
  SetWindowText(caption);
}

// On anything but OK it returns false and leaves the caller's string untouched.
bool CIPrinterPropertySheet::AskNewTitle(CString* title) {
  CINewProfileDialog dialog(this);
  if (dialog.DoModal() != IDOK) return false;
  *title = dialog.m_name;
  return true;
}

// Records the operator's decision in the caller's result variable, which is read once the sheet
// has closed. OK and Cancel go on to the base class, which closes the sheet; Clone and Delete end
// here and leave it open.
BOOL CIPrinterPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // An earlier clone or delete takes precedence: after a clone the code stays 1, so the
        // profile is added as a new one and not saved over the old.
        if (*m_result == 0) *m_result = 3;
        break;
      case CI_IDC_SHEET_CLONE: {
        CString title;
        if (AskNewTitle(&title)) {
          *m_result = 1;
          // Both buttons are switched off after either choice, because the single result code can
          // hold only one of them.
          m_clone.EnableWindow(FALSE);
          m_delete.EnableWindow(FALSE);
          // Renames the working copy only; the profile it was made from keeps its title. Edits
          // made on the pages after this go into the clone.
          m_profile->SetTitle(CXString(static_cast<const char*>(title)));
          SetCaptionFromProfile();
        }
        return TRUE;
      }
      case CI_IDC_SHEET_DELETE:
        // Confirming only marks the profile. The deletion itself is done by
        // CIPrintDialog::OnDirectPropertiesButton after the sheet has closed.
        if (::MessageBoxA(m_hWnd, LoadText(CI_IDS_SHEET_DELETE_TEXT), LoadText(CI_IDS_SHEET_DELETE_CAPTION),
                       MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
          *m_result = 2;
          m_clone.EnableWindow(FALSE);
          m_delete.EnableWindow(FALSE);
        }
        return TRUE;
      default:
        break;
    }
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}
