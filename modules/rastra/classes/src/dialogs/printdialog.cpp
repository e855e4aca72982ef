// The library's print dialog.
#include "rastra_printdialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pf/debug_output.h"
#include "pf/module.h"
#include "rastra_ci.h"
#include "rastra_devicemode.h"
#include "rastra_dialogutils.h"
#include "rastra_globalstorage.h"
#include "rastra_printer.h"
#include "rastra_printerprofile.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printerpropertysheet.h"
#include "rastra_qualitydialogs.h"

namespace {

constexpr const char* kPrintOptions = "PrintOptions";
constexpr const char* kPrinters = "Printers";
constexpr const char* kNoProfile = "NONE";
constexpr LONG kHelpButtonBit = 0x400;
constexpr int kXpressDataTypes = 2035;
// What the operator is told when no printer queue exists.
constexpr char kNoPrinterText[] = "No printers are installed. Install a printer before you print.";
// The DEVNAMES handed to the dialog is never smaller than this.
constexpr size_t kDevNamesMinimum = 264;

// PrinterDeviceModeBlock writes through a DEVMODEA pointer into a block of exactly this size, so a
// larger structure would run past its end.
static_assert(sizeof(DEVMODEA) <= CI_DEVICE_MODE_BLOCK_SIZE, "a device mode fits the printer's block");

// The dialog being run; the hook routes the printer-name change to it.
CIPrintDialog* g_current = nullptr;

bool IsChecked(CWnd* dialog, int id) { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }

// The constructor picks one of two templates, so an id that the loaded one lacks is skipped rather
// than dereferenced.
void Enable(CWnd* dialog, int id, bool on) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}

void Check(CWnd* dialog, int id, bool on) { dialog->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

void Show(CWnd* dialog, int id, bool on) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// A movable block holding the device mode the way the printer keeps it.
HGLOBAL PrinterDeviceModeBlock(const DEVMODEA& mode) {
  // GMEM_MOVEABLE makes the result a handle, not an address; it has to be locked before its bytes
  // can be written. The zero fill covers whatever part of the block the device mode leaves unused.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CI_DEVICE_MODE_BLOCK_SIZE);
  if (!block) return nullptr;
  void* bytes = GlobalLock(block);
  // GlobalFree returns null on success, so this one statement releases the block and reports the
  // failure to the caller.
  if (!bytes) return GlobalFree(block);
  CIDeviceMode kept;
  kept.Set(&mode);
  kept.Get(static_cast<DEVMODEA*>(bytes));
  GlobalUnlock(block);
  return block;
}

}  // namespace

CIPrintDialog::CIPrintDialog(int displayUnit, CIPrinterProfileManager* manager, bool plotterMode)
    : CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE, nullptr),
      m_manager(manager),
      m_displayUnit(displayUnit),
      m_plotterMode(plotterMode) {
  // The template is looked up in this module's resources, so the instance has to be set along with
  // PD_ENABLEPRINTTEMPLATE.
  m_pd.hInstance = PfThisModule();
  m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(plotterMode ? CI_DLG_PRINT_PLOTTER : CI_DLG_PRINT);
  m_pd.Flags |= PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK;
  // Undoes the PD_HIDEPRINTTOFILE passed to the base class above, so the print-to-file box is
  // visible and can be used.
  m_pd.Flags &= ~(PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE);
  m_pd.lpfnPrintHook = &CIPrintDialog::HookProc;
  // HookProc is static and has no object of its own; it gets this pointer back from the record
  // that comes with WM_INITDIALOG.
  m_pd.lCustData = reinterpret_cast<LPARAM>(this);

  // An Xpress printer on the SCSI bus: any printer whose product
  // identification starts with "Xpress".
  char product[17] = {};
  // The loop variable is a flag, not a counter: the first call passes 1, each later one 0, and a
  // nonzero return ends the search. The comparison is case-sensitive and covers six characters, so
  // "Xpress 1" would match and "XPRESS 1" would not.
  for (int first = 1; ci_scsi_printer(product, first) == 0; first = 0) {
    if (std::strncmp(product, "Xpress", 6) == 0) {
      m_xpressPresent = true;
      break;
    }
  }
}

CIPrintDialog::~CIPrintDialog() {
  // Only its own registration is withdrawn; another dialog that has since become current stays
  // reachable for the hook.
  if (g_current == this) g_current = nullptr;
}

// Sets g_current when the dialog initialises and uses it for the later messages, which carry no
// pointer to the object. It returns 0 for every message, leaving the default processing to the
// dialog itself.
UINT_PTR CALLBACK CIPrintDialog::HookProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PRINTDLGA*>(lParam);
    g_current = record ? reinterpret_cast<CIPrintDialog*>(record->lCustData) : nullptr;
    if (g_current) g_current->OnInitDialog();
  } else if (message == WM_COMMAND && LOWORD(wParam) == CI_IDC_PRINT_PRINTER && HIWORD(wParam) == CBN_SELCHANGE) {
    // Each printer has its own stored settings, so a new selection reloads them and resets the
    // controls that depend on them.
    if (g_current) g_current->OnNameChange();
  }
  return 0;
}

void CIPrintDialog::RemoveHelpButton() {
  const LONG style = static_cast<LONG>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
  if (style & kHelpButtonBit) ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, style & ~kHelpButtonBit);
}

// Loads the settings shared by all printers and shows them, then lets InitControls add those of
// the selected printer. The second argument of each ReadValue is the default, so an empty store
// gives manual scaling at 100 per cent.
BOOL CIPrintDialog::OnInitDialog() {
  RemoveHelpButton();
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(kPrintOptions);
  storage->ReadValue("AutoScale", false, m_autoScale);
  storage->ReadValue("ScalingPct", 100, m_scalingPct);
  storage->ReadValue("PrintToFile", false, m_printToFile);
  storage->ReadValue("PrintBySCSI", false, m_printBySCSI);

  Check(this, CI_IDC_PRINT_AUTO_SCALE, m_autoScale);
  Check(this, CI_IDC_PRINT_MANUAL_SCALE, !m_autoScale);
  Enable(this, CI_IDC_PRINT_SCALING, !m_autoScale);
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_scalingPct);
  SetDlgItemText(CI_IDC_PRINT_SCALING, text);

  Show(this, CI_IDC_PRINT_SCSI, m_xpressPresent);
  Show(this, CI_IDC_PRINT_XPRESS_PROPERTIES, m_xpressPresent);
  // Must come before InitControls, which selects the SCSI radio from this flag. A stored choice
  // would otherwise select a button that has just been hidden.
  if (!m_xpressPresent) m_printBySCSI = false;

  InitControls();

  // The exchange runs DoDataExchange, which ties the edit and spin members to their windows. The
  // flag limits this to the first run on the object; the limits below need the members attached.
  if (!m_controlsAttached) {
    UpdateData(FALSE);
    m_controlsAttached = true;
  }
  SetNumberLimits(m_scalingEdit, m_scalingSpin, 1, 1000);
  // The same bounds that OnChangeNoOfCopies enforces while the operator types.
  m_copiesEdit.SetMinMax(1, 999);
  return TRUE;
}

void CIPrintDialog::DoDataExchange(CDataExchange* dx) {
  CPrintDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_PRINT_SCALING, m_scalingEdit);
  DDX_Control(dx, CI_IDC_PRINT_SCALING_SPIN, m_scalingSpin);
  DDX_Control(dx, CI_IDC_PRINT_COPIES, m_copiesEdit);
}

// Brings the controls in line with the printer now shown in the combo box, both at start and after
// each change of name. The name is read from the control, because the dialog's record is evaluated
// only after the dialog closes.
void CIPrintDialog::InitControls() {
  CString name;
  GetDlgItemText(CI_IDC_PRINT_PRINTER, name);
  m_printerName = CXString(static_cast<const char*>(name));
  if (!m_printerName.IsEmpty()) {
    // Always addressed from the top, whatever other dialogs did with the
    // store's current section in between.
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection(kPrintOptions);
    storage->ChangeSection(kPrinters);
    storage->ChangeSection(m_printerName);
    storage->ReadValue("UseWindowsDriver", true, m_useWindowsDriver);
    storage->ReadValue("CompForPrinterMargins", false, m_compForPrinterMargins);
    storage->ReadValue("Profile", CXString(kNoProfile), m_profileName);
    // Back to the top section, so that later reads of shared values don't look below
    // PrintOptions\Printers\<name>.
    storage->SetSection(kPrintOptions);
  } else {
    m_useWindowsDriver = true;
    m_compForPrinterMargins = false;
    m_printToFile = false;
    m_printBySCSI = false;
    m_profileName = CXString(kNoProfile);
  }

  // The driver and direct radios are set as opposites first; the SCSI branch below then overrides
  // both. The order matters, since SCSI output is neither of the two and m_useWindowsDriver knows
  // only those.
  Check(this, CI_IDC_PRINT_DRIVER, m_useWindowsDriver);
  Check(this, CI_IDC_PRINT_DIRECT, !m_useWindowsDriver);
  Check(this, CI_IDC_PRINT_SCSI, false);
  Enable(this, CI_IDC_PRINT_PROFILE, !m_useWindowsDriver);
  Enable(this, CI_IDC_PRINT_PRINTER, true);
  Enable(this, CI_IDC_PRINT_TO_FILE, true);
  // The number of copies can be edited only when printing through the Windows driver; the radio
  // handlers keep the same rule.
  Enable(this, CI_IDC_PRINT_COPIES, m_useWindowsDriver);
  if (m_printBySCSI) {
    Check(this, CI_IDC_PRINT_DRIVER, false);
    Check(this, CI_IDC_PRINT_DIRECT, false);
    Check(this, CI_IDC_PRINT_SCSI, true);
    Enable(this, CI_IDC_PRINT_PROFILE, false);
    Enable(this, CI_IDC_PRINT_PRINTER, false);
    Check(this, CI_IDC_PRINT_TO_FILE, false);
    Enable(this, CI_IDC_PRINT_TO_FILE, false);
    Enable(this, CI_IDC_PRINT_COPIES, false);
  }
  Check(this, CI_IDC_PRINT_COMPENSATE, m_compForPrinterMargins);
  InitProfileCombo(m_profileName);
}

// Refills the list with the active profiles and selects the one whose title equals the name, case
// included. If none matches, the first entry is selected; an empty list has no selection. The
// items hold plain pointers to the manager's profiles, so the list has to be rebuilt whenever a
// profile is added, deleted or saved.
void CIPrintDialog::InitProfileCombo(CXString name) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PRINT_PROFILE));
  if (!combo) return;
  combo->ResetContent();
  int selected = 0;
  const int count = m_manager ? m_manager->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    CIPrinterProfile* profile = m_manager->GetAt(i);
    if (!profile || !profile->IsActive()) continue;
    const CXString title = profile->GetTitle();
    const int item = combo->AddString(static_cast<const char*>(title));
    // AddString reports failure with a negative value, which must not be used as an index for the
    // item data.
    if (item < 0) continue;
    // The profile itself is the item's data: pointer-sized.
    combo->SetItemData(item, reinterpret_cast<DWORD_PTR>(profile));
    if (std::strcmp(static_cast<const char*>(title), static_cast<const char*>(name)) == 0) selected = item;
  }
  combo->SetCurSel(combo->GetCount() > 0 ? selected : -1);
}

void CIPrintDialog::OnNameChange() { InitControls(); }

// Clicks handled here end with TRUE and don't reach the base class. A change in the copies field
// is corrected here and still passed on.
BOOL CIPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case CI_IDC_PRINT_DRIVER: OnDriverRadio(); return TRUE;
      case CI_IDC_PRINT_DIRECT: OnDirectRadio(); return TRUE;
      case CI_IDC_PRINT_SCSI: OnScsiRadio(); return TRUE;
      case CI_IDC_PRINT_PROFILE_PROPERTIES: OnDirectPropertiesButton(); return TRUE;
      case CI_IDC_PRINT_XPRESS_PROPERTIES: OnXpressPropertiesButton(); return TRUE;
      case CI_IDC_PRINT_AUTO_SCALE: OnAutoScaleRadio(); return TRUE;
      case CI_IDC_PRINT_MANUAL_SCALE: OnManScaleRadio(); return TRUE;
      default: break;
    }
  }
  if (id == CI_IDC_PRINT_COPIES && code == EN_CHANGE) OnChangeNoOfCopies();
  return CPrintDialog::OnCommand(wParam, lParam);
}

// The radio handlers only switch what can be edited; the choice itself is read from the buttons in
// OnOK.
void CIPrintDialog::OnDriverRadio() {
  Enable(this, CI_IDC_PRINT_PROFILE, false);
  Enable(this, CI_IDC_PRINT_PRINTER, true);
  Enable(this, CI_IDC_PRINT_TO_FILE, true);
  Enable(this, CI_IDC_PRINT_COPIES, true);
}

void CIPrintDialog::OnDirectRadio() {
  Enable(this, CI_IDC_PRINT_PROFILE, true);
  Enable(this, CI_IDC_PRINT_PRINTER, true);
  Enable(this, CI_IDC_PRINT_TO_FILE, true);
  Enable(this, CI_IDC_PRINT_COPIES, false);
}

void CIPrintDialog::OnScsiRadio() {
  Enable(this, CI_IDC_PRINT_PROFILE, false);
  Enable(this, CI_IDC_PRINT_PRINTER, false);
  // The tick is removed as well as disabled, because a disabled box keeps its state and would
  // still ask for file output.
  Check(this, CI_IDC_PRINT_TO_FILE, false);
  Enable(this, CI_IDC_PRINT_TO_FILE, false);
  Enable(this, CI_IDC_PRINT_COPIES, false);
}

void CIPrintDialog::OnAutoScaleRadio() { Enable(this, CI_IDC_PRINT_SCALING, false); }
void CIPrintDialog::OnManScaleRadio() { Enable(this, CI_IDC_PRINT_SCALING, true); }

// Keeps the field within 1 to 999 while the operator types: "0", letters or an empty field become
// "1", and "1000" becomes "999". Setting the text raises EN_CHANGE again, but the second pass
// finds a value in range and stops there.
void CIPrintDialog::OnChangeNoOfCopies() {
  // The notification can arrive before DoDataExchange has attached the edit control.
  if (!m_copiesEdit.m_hWnd) return;
  CString text;
  m_copiesEdit.GetWindowText(text);
  const long value = std::strtol(static_cast<const char*>(text), nullptr, 10);
  if (value <= 0) {
    m_copiesEdit.SetWindowText("1");
  } else if (value >= 1000) {
    m_copiesEdit.SetWindowText("999");
  }
}

void CIPrintDialog::OnDirectPropertiesButton() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PRINT_PROFILE));
  if (!combo || !m_manager) return;
  const int index = combo->GetCurSel();
  if (index < 0) return;
  auto* profile = reinterpret_cast<CIPrinterProfile*>(combo->GetItemData(index));
  if (!profile) return;
  // The sheet edits this copy, so the manager's profile stays as it was unless the result code
  // below asks for a change.
  CIPrinterProfile copy(*profile);
  int result = 0;
  CIPrinterPropertySheet sheet(&copy, m_displayUnit, m_manager->CanClone(), &result, rastra_GetGlobalStorage(),
                               m_printerName, m_plotterMode, nullptr, 0);
  sheet.DoModal();
  // Read before the switch, because the delete case gives the profile up and its title should not
  // be needed after that.
  CXString preselect = profile->GetTitle();
  // The codes are set by CIPrinterPropertySheet: 1 after a clone, 2 after a confirmed delete, 3
  // after a plain OK and 0 when nothing is to be done.
  switch (result) {
    case 1:
      m_manager->Add(&copy);
      preselect = copy.GetTitle();
      break;
    case 2:
      m_manager->Delete(profile);
      preselect = CXString("");
      break;
    case 3:
      m_manager->Save(&copy);
      preselect = copy.GetTitle();
      break;
    default: break;
  }
  InitProfileCombo(preselect);
}

void CIPrintDialog::OnXpressPropertiesButton() {
  CIXpressSetupDialog setup(kXpressDataTypes, this);
  rastra_PrepareDialog(&setup);
  setup.DoModal();
}

void CIPrintDialog::OnOK() {
  CString text;
  GetDlgItemText(CI_IDC_PRINT_SCALING, text);
  // The zeroed buffer takes at most nine characters, so it stays terminated. The largest number it
  // can hold, 999999999, still fits an int.
  char digits[10] = {};
  std::strncpy(digits, static_cast<const char*>(text), sizeof digits - 1);
  m_scalingPct = static_cast<int>(std::strtol(digits, nullptr, 10));
  // Print to file is missing from this group because GetPrinter takes it from the dialog's flags
  // after the dialog has closed.
  m_useWindowsDriver = IsChecked(this, CI_IDC_PRINT_DRIVER);
  m_autoScale = IsChecked(this, CI_IDC_PRINT_AUTO_SCALE);
  m_printBySCSI = IsChecked(this, CI_IDC_PRINT_SCSI);
  m_compForPrinterMargins = IsChecked(this, CI_IDC_PRINT_COMPENSATE);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CI_IDC_PRINT_PROFILE));
  if (combo && combo->GetCurSel() >= 0)
    m_chosenProfile = reinterpret_cast<CIPrinterProfile*>(combo->GetItemData(combo->GetCurSel()));
  CPrintDialog::OnOK();
}

// Runs the dialog and returns a new CIPrinter, which the caller owns, or null if the dialog was
// cancelled or failed. Settings are written to the store only after OK.
CIPrinter* CIPrintDialog::GetPrinter(HWND parent, int dataType, bool selectionAvailable, bool* selectionChosen) {
  CIPrinterDriver driver;
  CIPrinterDevice device;
  CIPrinterOutput output;
  m_dataType = dataType;
  m_pd.hwndOwner = parent;
  CIPersistentStorage* storage = rastra_GetGlobalStorage();

  if (!driver.Get().IsEmpty()) {
    PfDevNames names;
    names.driver = static_cast<const char*>(driver.Get());
    names.device = static_cast<const char*>(device.Get());
    names.output = static_cast<const char*>(output.Get());
    // Sized from the texts, never smaller than the customary block.
    HGLOBAL devnames = PfDevNamesToBlock(names, kDevNamesMinimum);
    storage->SetSection(kPrintOptions);
    storage->ChangeSection(kPrinters);
    storage->ChangeSection(device.Get());
    storage->ChangeSection("DeviceMode");
    CIDeviceMode stored;
    const bool haveMode = stored.ReadFrom(storage);
    storage->SetSection(kPrintOptions);
    HGLOBAL devmode = haveMode ? PfDevModeToBlock(stored.GetDevMode(), CI_DEVICE_MODE_BLOCK_SIZE) : nullptr;
    // Has to run before the two assignments, which overwrite the handles the record may still
    // hold.
    PfPrintDlgFreeBlocks(&m_pd);
    m_pd.hDevNames = devnames;
    m_pd.hDevMode = devmode;
  }

  storage->SetSection(kPrintOptions);
  storage->ReadValue("PrintToFile", false, m_printToFile);
  storage->ReadValue("PrintBySCSI", false, m_printBySCSI);
  m_printerName = device.Get();
  // The record outlives a single run and carries the operator's last choices in its flags, so
  // these bits are cleared before the new state goes in.
  m_pd.Flags &= ~(PD_SELECTION | PD_NOSELECTION | PD_PRINTTOFILE);
  m_pd.Flags |= selectionAvailable ? PD_SELECTION : PD_NOSELECTION;
  if (m_printToFile) m_pd.Flags |= PD_PRINTTOFILE;

  CIPrinter* printer = nullptr;
  if (DoModal() != IDOK) {
    // The error code is 0 after an ordinary Cancel, so that case passes silently through both
    // branches.
    const DWORD error = CommDlgExtendedError();
    if (error == PDERR_NODEFAULTPRN && !(m_pd.Flags & PD_NOWARNING)) {
      // Without a printer queue the dialog does not open: the operator is
      // told why the print command did nothing.
      ::MessageBoxA(parent, kNoPrinterText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    } else if (error != 0) {
      char message[64];
      std::snprintf(message, sizeof message, "CommDlgExtendedError(): %x\n", static_cast<unsigned>(error));
      OutputDebugStringA(message);
    }
  } else {
    if (selectionChosen) *selectionChosen = (m_pd.Flags & PD_SELECTION) != 0;
    m_printToFile = (m_pd.Flags & PD_PRINTTOFILE) != 0;
    PfDevNames names;
    // The operator may have picked another printer, so the names come from the block the dialog
    // returned, not from those passed in.
    PfDevNamesFromBlock(m_pd.hDevNames, &names);
    driver = CXString(names.driver.c_str());
    device = CXString(names.device.c_str());
    output = CXString(names.output.c_str());

    DEVMODEA mode{};
    const bool haveMode = PfDevModeFromBlock(m_pd.hDevMode, &mode) != FALSE;
    // The printer gets a block of its own, built from the local copy of the mode, because the
    // dialog's blocks are freed at the end. Without a readable mode it gets null.
    printer = new CIPrinter(driver.Get(), device.Get(), output.Get(), haveMode ? PrinterDeviceModeBlock(mode) : nullptr);
    printer->SetAutoScale(m_autoScale);
    printer->SetUseWindowsDriver(m_useWindowsDriver);
    printer->SetPrintBySCSI(m_printBySCSI);
    printer->SetScalingPct(m_scalingPct);
    printer->SetCompForPrinterMargins(m_compForPrinterMargins);
    printer->SetProfile(m_chosenProfile);

    storage->SetSection(kPrintOptions);
    // These four values apply to all printers and must be written before the section moves down to
    // the chosen one.
    storage->WriteValue("AutoScale", m_autoScale ? 1 : 0);
    storage->WriteValue("ScalingPct", m_scalingPct);
    storage->WriteValue("PrintToFile", m_printToFile ? 1 : 0);
    storage->WriteValue("PrintBySCSI", m_printBySCSI ? 1 : 0);
    m_printerName = device.Get();
    storage->ChangeSection(kPrinters);
    storage->ChangeSection(m_printerName);
    storage->WriteValue("UseWindowsDriver", m_useWindowsDriver ? 1 : 0);
    storage->WriteValue("CompForPrinterMargins", m_compForPrinterMargins ? 1 : 0);
    // Without a chosen profile the printer prints through its driver; the
    // stored title says so.
    storage->WriteValue("Profile", m_chosenProfile ? static_cast<const char*>(m_chosenProfile->GetTitle()) : kNoProfile);
    if (haveMode) {
      // The same section that is read before the dialog opens, so the next run for this device
      // starts with these driver settings.
      storage->ChangeSection("DeviceMode");
      CIDeviceMode kept;
      kept.Set(&mode);
      kept.WriteTo(storage);
    }
    storage->SetSection(kPrintOptions);
  }
  // Runs after OK and after Cancel alike, once the names and the mode have been copied out.
  PfPrintDlgFreeBlocks(&m_pd);
  g_current = nullptr;
  return printer;
}
