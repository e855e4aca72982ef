// The print dialog on the layer's own dialogs: the queues of platform/print,
// the standard ids, the hook, the DEVNAMES and DEVMODE blocks.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "pf/commdlg_print.h"
#include "pf/gdiprint.h"
#include "pf/module.h"
#include "pf/module_resources.h"
#include "pf/print_queues.h"

namespace {

// Standard ids of the print templates.
constexpr int kProperties = 1025;
constexpr int kPrintToFile = 1040;
constexpr int kCollate = 1041;
constexpr int kRangeAll = 1056;
constexpr int kRangeSelection = 1057;
constexpr int kRangePages = 1058;
constexpr int kPrinterCombo = 1139;
constexpr int kStatus = 1099;
constexpr int kType = 1098;
constexpr int kLocation = 1101;
constexpr int kComment = 1100;
constexpr int kFromPage = 1152;
constexpr int kToPage = 1153;
constexpr int kCopies = 1154;
// Fits both the signed short dmCopies and the WORD nCopies, so the casts in FinishOk lose nothing.
constexpr int kMaxCopies = 9999;
constexpr const char* kDriver = "winspool";

// State of one PrintDlgA call, kept on its stack. Prepare picks the queue and device mode,
// StartDialog shows them, SelectQueue and EditProperties change them while the dialog is open, and
// FinishOk turns them into the caller's record. `queues` must not be empty, because `current` is
// used as an index without a further test; PrintDlgA refuses an empty list before anything else
// uses it.
struct PrintState {
  PRINTDLGA* pd = nullptr;
  std::vector<PfPrintQueue> queues;
  int current = 0;
  // The working device mode. The caller's block is read once in Prepare and stays as it is until
  // FinishOk replaces it.
  DEVMODEA dm{};
  bool started = false;
};

// Maps a dialog window to its state without owning it. The entry is made at WM_INITDIALOG and must
// go at WM_NCDESTROY, because the state dies when PrintDlgA returns.
thread_local std::unordered_map<HWND, PrintState*> t_states;
// The object waiting for its window: set by DoModal and taken at WM_INITDIALOG. Being
// thread-local, it cannot be picked up by a print dialog on another thread.
thread_local CPrintDialog* t_attach = nullptr;

PrintState* StateOf(HWND hwnd) {
  auto it = t_states.find(hwnd);
  return it == t_states.end() ? nullptr : it->second;
}

// Clears the field and copies at most 31 bytes, so the name stays terminated. A longer queue name
// is cut here but kept whole in DEVNAMES.
void SetDeviceName(DEVMODEA* dm, const std::string& name) {
  std::memset(dm->dmDeviceName, 0, sizeof dm->dmDeviceName);
  std::memcpy(dm->dmDeviceName, name.data(), std::min<size_t>(name.size(), sizeof dm->dmDeviceName - 1));
}

DEVMODEA DefaultDevMode(const std::string& queue) {
  DEVMODEA dm{};
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = sizeof(DEVMODEA);
  SetDeviceName(&dm, queue);
  PfPageSetupToDevMode(PfPageSetup{}, &dm);
  return dm;
}

// Gives the first queue when none is marked as default; the list must not be empty for that index
// to be valid.
int DefaultIndex(const std::vector<PfPrintQueue>& queues) {
  for (size_t i = 0; i < queues.size(); ++i) {
    if (queues[i].isDefault) return static_cast<int>(i);
  }
  return 0;
}

int Clamp(int copies) { return std::clamp(copies, 1, kMaxCopies); }

// Counts as one copy unless the DM_COPIES bit is set and the number is positive.
int CopiesOf(const DEVMODEA& dm) { return (dm.dmFields & DM_COPIES) && dm.dmCopies > 0 ? dm.dmCopies : 1; }

// A caller's template may leave out controls, so optional ones are tested with this first.
bool Exists(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }

void ShowQueueInformation(HWND dialog, const PrintState& state) {
  const PfPrintQueue& q = state.queues[static_cast<size_t>(state.current)];
  SetDlgItemTextA(dialog, kStatus, q.status.c_str());
  SetDlgItemTextA(dialog, kType, q.type.c_str());
  SetDlgItemTextA(dialog, kLocation, q.location.c_str());
  SetDlgItemTextA(dialog, kComment, q.comment.c_str());
}

// Without a copies field, as a caller's template may have it, the number comes from the device
// mode. The field is read as signed, so "-3" is clamped to 1 rather than taken as a huge number;
// 12000 becomes 9999, and text that is no number counts as 1.
int FieldCopies(HWND dialog, const PrintState& state) {
  if (!Exists(dialog, kCopies)) return CopiesOf(state.dm);
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog, kCopies, &ok, TRUE));
  return ok ? Clamp(value) : 1;
}

// The properties dialog: paper, orientation and copies of a page.
struct PaperName {
  short code;
  const char* name;
};
constexpr PaperName kPapers[] = {
    {DMPAPER_A4, "A4"},       {DMPAPER_A3, "A3"},          {DMPAPER_A2, "A2"},          {DMPAPER_A1, "A1"},
    {DMPAPER_A0, "A0"},       {DMPAPER_A5, "A5"},          {DMPAPER_B4, "B4"},          {DMPAPER_B5, "B5"},
    {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_TABLOID, "Tabloid"}, {DMPAPER_LEDGER, "Ledger"},
};

// Edits the PfPageSetup that EditProperties passes through lParam and keeps on its stack while the
// dialog is modal. The page is written on OK alone, so a cancel leaves it as it was.
INT_PTR CALLBACK PropertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* page = reinterpret_cast<PfPageSetup*>(lParam);
    HWND combo = GetDlgItem(dialog, PF_IDC_PROP_PAPER);
    int selected = -1;
    for (const PaperName& p : kPapers) {
      const auto index = static_cast<int>(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name)));
      // The paper code travels with the entry, so OK does not depend on the entry's position in
      // the list.
      SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), p.code);
      if (p.code == page->paper) selected = index;
    }
    if (selected < 0) {
      // A size of its own (or a code without a name) stays as it is.
      const std::string name = "Custom (" + std::to_string(page->widthTenthsMm / 10) + " x " +
                               std::to_string(page->heightTenthsMm / 10) + " mm)";
      selected = static_cast<int>(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
      // The code -1 marks the entry that is not a named paper. On OK it fails the test for code >
      // 0, so the page keeps its paper and measurements.
      SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(selected), -1);
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    CheckDlgButton(dialog, PF_IDC_PROP_PORTRAIT, page->landscape ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, PF_IDC_PROP_LANDSCAPE, page->landscape ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, PF_IDC_PROP_COPIES, static_cast<UINT>(page->copies), FALSE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (id != IDOK) return FALSE;
  auto* page = reinterpret_cast<PfPageSetup*>(GetWindowLongPtrA(dialog, DWLP_USER));
  HWND combo = GetDlgItem(dialog, PF_IDC_PROP_PAPER);
  const auto selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selected >= 0) {
    const auto code = static_cast<short>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    int width = 0, height = 0;
    if (code > 0 && PfPaperSizeTenthsMm(code, &width, &height)) {
      page->paper = code;
      page->widthTenthsMm = width;
      page->heightTenthsMm = height;
    }
  }
  page->landscape = IsDlgButtonChecked(dialog, PF_IDC_PROP_LANDSCAPE) == BST_CHECKED;
  BOOL ok = FALSE;
  const int copies = static_cast<int>(GetDlgItemInt(dialog, PF_IDC_PROP_COPIES, &ok, TRUE));
  // Unlike the copies field of the main dialog, text that is no number keeps the earlier count.
  page->copies = ok ? Clamp(copies) : page->copies;
  EndDialog(dialog, IDOK);
  return TRUE;
}

void EditProperties(HWND dialog, PrintState& state) {
  PfPageSetup page = PfPageSetupFromDevMode(&state.dm);
  // The main dialog's field may have been edited since the device mode was set, so its number is
  // the one shown. After OK the count goes into the device mode and back into that field.
  page.copies = FieldCopies(dialog, state);
  const INT_PTR result = DialogBoxParamA(PfThisModule(), MAKEINTRESOURCEA(PF_IDD_PRINT_PROPERTIES), dialog,
                                         &PropertiesProc, reinterpret_cast<LPARAM>(&page));
  if (result != IDOK) return;
  PfPageSetupToDevMode(page, &state.dm);
  if (Exists(dialog, kCopies)) SetDlgItemInt(dialog, kCopies, static_cast<UINT>(page.copies), FALSE);
}

void SelectQueue(HWND dialog, PrintState& state, int index) {
  // Choosing the current queue again returns early, which keeps settings made in the properties
  // dialog. A negative index, meaning no selection, stops here too.
  if (index < 0 || index >= static_cast<int>(state.queues.size()) || index == state.current) return;
  state.current = index;
  // Another printer: its own device mode; the copies field keeps its number.
  state.dm = DefaultDevMode(state.queues[static_cast<size_t>(index)].name);
  ShowQueueInformation(dialog, state);
}

void StartDialog(HWND dialog, PrintState& state) {
  PRINTDLGA& pd = *state.pd;
  HWND combo = GetDlgItem(dialog, kPrinterCombo);
  for (const PfPrintQueue& q : state.queues)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(q.name.c_str()));
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(state.current), 0);
  ShowQueueInformation(dialog, state);

  CheckDlgButton(dialog, kPrintToFile, (pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  if (pd.Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(dialog, kPrintToFile), SW_HIDE);
  if (pd.Flags & PD_DISABLEPRINTTOFILE) EnableWindow(GetDlgItem(dialog, kPrintToFile), FALSE);

  // If both flags are set, the selection wins; with neither, all pages are chosen.
  const int range = (pd.Flags & PD_SELECTION) ? kRangeSelection : (pd.Flags & PD_PAGENUMS) ? kRangePages : kRangeAll;
  for (int id : {kRangeAll, kRangeSelection, kRangePages})
    CheckDlgButton(dialog, id, id == range ? BST_CHECKED : BST_UNCHECKED);
  if (pd.Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(dialog, kRangeSelection), FALSE);
  if (pd.Flags & PD_NOPAGENUMS) {
    // The page fields are disabled and left without numbers, so nFromPage and nToPage do not show.
    for (int id : {kRangePages, kFromPage, kToPage}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  } else {
    SetDlgItemInt(dialog, kFromPage, pd.nFromPage, FALSE);
    SetDlgItemInt(dialog, kToPage, pd.nToPage, FALSE);
  }

  // PD_USEDEVMODECOPIESANDCOLLATE decides where copies and collation live: in the device mode or
  // in nCopies and PD_COLLATE. FinishOk follows the same split when it writes them back.
  const bool devmodeCopies = (pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) != 0;
  // An nCopies of 0 is shown as 1.
  const int copies = devmodeCopies ? CopiesOf(state.dm) : Clamp(pd.nCopies);
  SetDlgItemInt(dialog, kCopies, static_cast<UINT>(copies), FALSE);
  const bool collate = devmodeCopies ? ((state.dm.dmFields & 0x8000) && state.dm.dmCollate == 1)
                                     : (pd.Flags & PD_COLLATE) != 0;
  CheckDlgButton(dialog, kCollate, collate ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Puts the result into the record: flags, pages, copies, new blocks, DC.
bool FinishOk(HWND dialog, PrintState& state) {
  PRINTDLGA& pd = *state.pd;
  const int copies = FieldCopies(dialog, state);
  // The result flags are cleared first, since the caller's starting values are still in them. If
  // neither a selection nor a page range is checked below, both stay clear, which PrintAll reads
  // as all pages.
  pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE | PD_COLLATE);
  if (Checked(dialog, kRangeSelection)) {
    pd.Flags |= PD_SELECTION;
  } else if (Checked(dialog, kRangePages)) {
    pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = static_cast<WORD>(GetDlgItemInt(dialog, kFromPage, nullptr, FALSE));
    pd.nToPage = static_cast<WORD>(GetDlgItemInt(dialog, kToPage, nullptr, FALSE));
  }
  const bool toFile = Checked(dialog, kPrintToFile);
  if (toFile) pd.Flags |= PD_PRINTTOFILE;
  const bool collate = Checked(dialog, kCollate);
  // The count goes to one place and the other is set to 1, so that it is not applied twice. For 3
  // copies, this branch gives dmCopies 3 and nCopies 1; the other gives dmCopies 1 and nCopies 3.
  if (pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    state.dm.dmCopies = static_cast<short>(copies);
    state.dm.dmCollate = collate ? 1 : 0;
    state.dm.dmFields |= DM_COPIES | 0x8000;
    pd.nCopies = 1;
  } else {
    if (collate) pd.Flags |= PD_COLLATE;
    state.dm.dmCopies = 1;
    state.dm.dmFields |= DM_COPIES;
    pd.nCopies = static_cast<WORD>(copies);
  }
  const PfPrintQueue& queue = state.queues[static_cast<size_t>(state.current)];
  // Set again from the chosen queue, so that the device mode and DEVNAMES name the same printer.
  SetDeviceName(&state.dm, queue.name);
  PfDevNames names;
  names.driver = kDriver;
  names.device = queue.name;
  // "FILE:" as the output is the usual Windows port name for printing to a file.
  names.output = toFile ? "FILE:" : "";
  names.flags = queue.isDefault ? DN_DEFAULTPRN : 0;
  // Both new blocks are made before the caller's old ones are freed. If either fails, the old
  // handles are still valid and remain in the record.
  HGLOBAL devnames = PfDevNamesToBlock(names);
  HGLOBAL devmode = PfDevModeToBlock(state.dm);
  if (!devnames || !devmode) {
    GlobalFree(devnames);
    GlobalFree(devmode);
    PfCommDlgSetError(CDERR_MEMALLOCFAILURE);
    return false;
  }
  // The record's earlier blocks are freed here, so a caller must not keep copies of those handles
  // across a successful call.
  PfPrintDlgFreeBlocks(&pd);
  pd.hDevNames = devnames;
  pd.hDevMode = devmode;
  // Made last, from the finished device mode, so the DC matches the returned blocks.
  if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) pd.hDC = CreateDCA(kDriver, queue.name.c_str(), nullptr, &state.dm);
  return true;
}

INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<PrintState*>(lParam);
    t_states[dialog] = state;
    // An object from DoModal takes over the window here. t_attach is cleared first, so a print
    // dialog opened from within this one does not try to attach the same object.
    if (t_attach && !t_attach->m_hWnd) {
      CPrintDialog* object = t_attach;
      t_attach = nullptr;
      object->SubclassWindow(dialog);
    }
    StartDialog(dialog, *state);
    state->started = true;
    // The hook comes after the attachment and StartDialog. FrameworkHook needs both: it looks the
    // object up by its window, and OnInitDialog then finds the controls filled. The hook gets the
    // PRINTDLG in lParam, and its result is not used here.
    if ((state->pd->Flags & PD_ENABLEPRINTHOOK) && state->pd->lpfnPrintHook)
      state->pd->lpfnPrintHook(dialog, message, wParam, reinterpret_cast<LPARAM>(state->pd));
    return TRUE;
  }
  // Messages before WM_INITDIALOG have no state yet and get FALSE, so the hook does not see them.
  PrintState* state = StateOf(dialog);
  if (!state) return FALSE;
  // Handled before the hook, which therefore does not get this message.
  if (message == WM_NCDESTROY) {
    t_states.erase(dialog);
    return FALSE;
  }
  // A nonzero answer means that the hook has dealt with the message, and nothing below runs, not
  // even for IDOK.
  if ((state->pd->Flags & PD_ENABLEPRINTHOOK) && state->pd->lpfnPrintHook &&
      state->pd->lpfnPrintHook(dialog, message, wParam, lParam) != 0)
    return TRUE;
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kPrinterCombo && code == CBN_SELCHANGE) {
    SelectQueue(dialog, *state,
                static_cast<int>(SendMessageA(GetDlgItem(dialog, kPrinterCombo), CB_GETCURSEL, 0, 0)));
    return TRUE;
  }
  if (id == kProperties && code == BN_CLICKED) {
    EditProperties(dialog, *state);
    return TRUE;
  }
  if (id == IDOK) {
    if (FinishOk(dialog, *state)) {
      EndDialog(dialog, IDOK);
    } else {
      // FinishOk has already set the error. PrintDlgA sees -1 and keeps that code because it is
      // not 0.
      EndDialog(dialog, -1);
    }
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

BOOL Fail(DWORD code) {
  PfCommDlgSetError(code);
  return FALSE;
}

// The queue and device mode the record asks for; false (with the error
// set) for a damaged DEVNAMES.
bool Prepare(const PRINTDLGA& pd, PrintState& state) {
  // The starting choice, kept when no queue has the name asked for.
  state.current = DefaultIndex(state.queues);
  std::string asked;
  bool named = false;
  if (pd.hDevNames) {
    PfDevNames names;
    if (!PfDevNamesFromBlock(pd.hDevNames, &names)) {
      PfCommDlgSetError(PDERR_INITFAILURE);
      return false;
    }
    asked = names.device;
    named = true;
  }
  DEVMODEA given{};
  const bool haveMode = pd.hDevMode && PfDevModeFromBlock(pd.hDevMode, &given);
  // The name in DEVNAMES comes first; the one in the device mode is used when there is no DEVNAMES
  // block. An unreadable device mode is ignored, while a damaged DEVNAMES ends the call.
  if (!named && haveMode) asked = reinterpret_cast<const char*>(given.dmDeviceName);
  bool found = false;
  for (size_t i = 0; i < state.queues.size(); ++i) {
    if (!asked.empty() && state.queues[i].name == asked) {
      state.current = static_cast<int>(i);
      found = true;
      break;
    }
  }
  const std::string& name = state.queues[static_cast<size_t>(state.current)].name;
  // The given device mode is kept if its printer was found or no name was asked for. If "Lab" is
  // asked for but not listed, the default queue is chosen with a fresh device mode, since settings
  // for another printer may not suit it.
  if (haveMode && (found || asked.empty())) {
    state.dm = given;
    SetDeviceName(&state.dm, name);
  } else {
    state.dm = DefaultDevMode(name);
  }
  return true;
}

}  // namespace

BOOL PrintDlgA(LPPRINTDLGA pd) {
  PfCommDlgSetError(0);
  if (!pd) return Fail(CDERR_INITIALIZATION);
  if (pd->lStructSize != sizeof(PRINTDLGA)) return Fail(CDERR_STRUCTSIZE);
  if (pd->Flags & PD_PRINTSETUP) return Fail(PDERR_SETUPFAILURE);
  if ((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) return Fail(CDERR_NOHOOK);

  PrintState state;
  state.pd = pd;
  state.queues = PfListPrintQueues();
  if (state.queues.empty()) return Fail(PDERR_NODEFAULTPRN);

  if (pd->Flags & PD_RETURNDEFAULT) {
    // Both handles must be null, because new ones are stored over them below and blocks already
    // there would be lost.
    if (pd->hDevNames || pd->hDevMode) return Fail(PDERR_RETDEFFAILURE);
    const PfPrintQueue& queue = state.queues[static_cast<size_t>(DefaultIndex(state.queues))];
    PfDevNames names{kDriver, queue.name, "", DN_DEFAULTPRN};
    pd->hDevNames = PfDevNamesToBlock(names);
    pd->hDevMode = PfDevModeToBlock(DefaultDevMode(queue.name));
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
      const DEVMODEA dm = DefaultDevMode(queue.name);
      pd->hDC = CreateDCA(kDriver, queue.name.c_str(), nullptr, &dm);
    }
    return TRUE;
  }

  if (!Prepare(*pd, state)) return FALSE;

  INT_PTR result;
  // A template given by handle is taken as a PfDialogResource in memory. It comes before
  // PD_ENABLEPRINTTEMPLATE when both flags are set.
  if (pd->Flags & PD_ENABLEPRINTTEMPLATEHANDLE) {
    if (!pd->hPrintTemplate) return Fail(CDERR_NOTEMPLATE);
    result = PfDialogBoxIndirect(pd->hInstance, static_cast<const PfDialogResource*>(pd->hPrintTemplate),
                                 pd->hwndOwner, &PrintDialogProc, reinterpret_cast<LPARAM>(&state));
  } else {
    HINSTANCE module = PfThisModule();
    LPCSTR name = MAKEINTRESOURCEA(PF_IDD_PRINT);
    if (pd->Flags & PD_ENABLEPRINTTEMPLATE) {
      if (!pd->hInstance) return Fail(CDERR_NOHINSTANCE);
      if (!pd->lpPrintTemplateName) return Fail(CDERR_NOTEMPLATE);
      module = pd->hInstance;
      name = pd->lpPrintTemplateName;
    }
    // Templates are found by number, and a name given as a string is refused. The order of the
    // tests matters: the cast to UINT would cut a string pointer down to a meaningless number.
    if (!IS_INTRESOURCE(name) ||
        !PfFindResource(module, PF_RT_DIALOG, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))))
      return Fail(CDERR_FINDRESFAILURE);
    result = DialogBoxParamA(module, name, pd->hwndOwner, &PrintDialogProc, reinterpret_cast<LPARAM>(&state));
  }
  if (result == IDOK) return TRUE;
  // Fills in a general code only if none is set, so the memory error from FinishOk survives. A
  // cancel leaves the error at 0.
  if (result == -1 && CommDlgExtendedError() == 0) PfCommDlgSetError(CDERR_DIALOGFAILURE);
  return FALSE;
}

// ---------------------------------------------------------------------------
// CPrintDialog

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parentWnd) : CDialog() {
  m_pParentWnd = parentWnd;
  // PD_ENABLEPRINTHOOK must go with lpfnPrintHook, set below; without the flag FrameworkHook would
  // not be called, and neither would OnInitDialog.
  m_pd.Flags = flags | PD_ENABLEPRINTHOOK;
  if (printSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
  m_pd.lpfnPrintHook = &CPrintDialog::FrameworkHook;
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
}

CPrintDialog::~CPrintDialog() = default;

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

UINT_PTR CALLBACK CPrintDialog::FrameworkHook(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Finds the object because PrintDialogProc has subclassed the window before it calls the hook.
    // With a dialog opened by plain PrintDlgA there is no waiting object to attach.
    if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd))) dialog->OnInitDialog();
  }
  // Zero lets PrintDialogProc go on to handle the message itself.
  return 0;
}

INT_PTR CPrintDialog::DoModal() {
  if (!m_pd.hwndOwner) m_pd.hwndOwner = PreModal();
  // Saved and put back, so that a DoModal running inside another leaves the outer one's waiting
  // object in place. Putting it back also clears `this` when the call fails before a window
  // exists.
  CPrintDialog* previous = t_attach;
  t_attach = this;
  const BOOL ok = PrintDlgA(&m_pd);
  t_attach = previous;
  // If the object still holds its window handle, it lets go of it. PrintDialogProc attaches an
  // object only while m_hWnd is null, so a second DoModal depends on this.
  if (m_hWnd) Detach();
  PostModal();
  return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  const DWORD flags = m_pd.Flags;
  // Asks for the default printer's blocks without a dialog and without a DC. The caller's flags
  // are put back afterwards. PrintDlgA refuses this while hDevNames or hDevMode is set, so earlier
  // blocks must be freed first.
  m_pd.Flags = (flags | PD_RETURNDEFAULT) & ~(PD_RETURNDC | PD_RETURNIC);
  const BOOL ok = PrintDlgA(&m_pd);
  m_pd.Flags = flags;
  return ok;
}

// Passes the command on to the window's earlier procedure, so that PrintDialogProc runs FinishOk
// and ends the dialog with its result. Ending it here would skip the writing of the record.
void CPrintDialog::OnOK() { Default(); }
void CPrintDialog::OnCancel() { Default(); }

namespace {
PfDevNames NamesOf(const PRINTDLGA& pd) {
  PfDevNames names;
  // The result is not tested: a null or damaged block leaves the names empty, and the getters
  // below then give empty strings.
  PfDevNamesFromBlock(pd.hDevNames, &names);
  return names;
}
}  // namespace

CString CPrintDialog::GetDriverName() const { return CString(NamesOf(m_pd).driver.c_str()); }
CString CPrintDialog::GetDeviceName() const { return CString(NamesOf(m_pd).device.c_str()); }
CString CPrintDialog::GetPortName() const { return CString(NamesOf(m_pd).output.c_str()); }

BOOL CPrintDialog::GetDevMode(DEVMODEA* devmode) const { return PfDevModeFromBlock(m_pd.hDevMode, devmode); }

int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    DEVMODEA dm{};
    // If the device mode cannot be read, the count falls back to nCopies.
    if (GetDevMode(&dm)) return CopiesOf(dm);
  }
  return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    DEVMODEA dm{};
    // Needs both the field's bit and the value 1, the same test that StartDialog uses for its
    // check box.
    if (GetDevMode(&dm)) return (dm.dmFields & 0x8000) && dm.dmCollate == 1;
  }
  return (m_pd.Flags & PD_COLLATE) != 0;
}
BOOL CPrintDialog::PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
BOOL CPrintDialog::PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
BOOL CPrintDialog::PrintAll() const { return !PrintSelection() && !PrintRange(); }
BOOL CPrintDialog::PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
// -1 means that no page range was chosen; nFromPage may still hold its starting value then.
int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

HDC CPrintDialog::CreatePrinterDC() {
  const PfDevNames names = NamesOf(m_pd);
  // Without a device name there is no printer to open, and m_pd.hDC keeps its value.
  if (names.device.empty()) return nullptr;
  DEVMODEA dm{};
  const bool mode = GetDevMode(&dm);
  // Without a readable device mode, null is passed instead of the zeroed `dm`, which would not
  // describe any settings.
  m_pd.hDC = CreateDCA(names.driver.c_str(), names.device.c_str(), nullptr, mode ? &dm : nullptr);
  return m_pd.hDC;
}
