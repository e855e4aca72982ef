// The host's protocol of the scan control: its settings root, the scanner
// search, activation, the scan commands, closing, the unit, the switches
// and the dialogs it opens for the host.
#include <string>

#include "aperture_card_setup_dlg.h"
#include "length_units.h"
#include "pf/clock.h"
#include "pf/kernel.h"
#include "pf/ui.h"
#include "preferences_dlg.h"
#include "rastra_app.h"
#include "scan_ctrl.h"
#include "scan_ctrl_ids.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_road.h"
#include "scan_option_page_glue.h"
#include "scan_state_groups.h"
#include "scan_states.h"
#include "scan_view_set.h"
#include "scanner_list_entry.h"
#include "scanner_search_dlg.h"
#include "so_scan_panel.h"

namespace {

// The caption of the preferences sheet.
constexpr UINT kPreferencesCaption = 2112;
// How long the search's "no scanner" text stays.
constexpr DWORD kNoScannerNoticeMs = 4000;
// How often CanClose looks whether the stopped scan has come to rest.
constexpr DWORD kCloseWaitStepMs = 100;
// Data types of the aperture-card dialog: grey tone, else black and white.
constexpr int kCardDataTypeGrey = 256;
constexpr int kCardDataTypeBw = 1;

// The application name message boxes of this module carry, kept for as
// long as the module is loaded.
std::string& ModuleAppName() {
  // BxlSetAppLongname gives the application a bare pointer into this string, so it must outlive
  // the single control; a member of the control could not serve.
  static std::string name;
  return name;
}

// Handles what waits in this thread's queue.
void PumpControlMessages() {
  MSG msg;
  // The null window takes the messages of all windows of this thread, so handlers of the control
  // itself can run inside this call. The loop ends as soon as the queue is empty and does not
  // wait.
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace

// Null when there is no current scanner; callers test the pointer before they use it.
CSScannerInterface* CScanCtrl::CurrentScannerInterface() const {
  CScannerEntry* entry = GetCurrentScanner();
  return entry ? entry->GetScanner() : nullptr;
}

// The order counts: the store needs its section before the preferences are attached to it, and
// they must be read before the paper position is taken from them. A null or empty key answers 0
// with nothing touched.
int CScanCtrl::BxlSetMainRegKey(const char* key) {
  if (key == nullptr || *key == '\0') return 0;
  rastra_Initialize(key);
  if (!m_pStore->SetMainSection(key)) return 0;
  m_pStore->AddToMainSection("scan");
  m_preferences.SetInitialization(m_pStore.get());
  m_preferences.Read();
  m_paperCentred = m_preferences.m_nPaperPosition != kPaperSide ? 1 : 0;
  Initialize(CString());
  return 1;
}

int CScanCtrl::FindScanners(int rescan) {
  CWnd* parent = GetParent();
  // The dialog belongs to the window that owns the parent, or to the parent itself when it has no
  // owner.
  HWND ownerWindow = parent ? ::GetWindow(parent->m_hWnd, GW_OWNER) : nullptr;
  CWnd* owner = ownerWindow ? CWnd::FromHandle(ownerWindow) : parent;
  CScannerSearchDlg wait(owner);
  wait.Create();
  if (wait.GetSafeHwnd()) wait.CenterWindow(owner);
  // The search is a plain call on this thread, so the wait window gets its chance to paint here.
  PumpControlMessages();
  // The search frees the scanner entries of the last one: the panel's pages
  // let go of theirs first and take the new current scanner after.
  if (m_pPanel) m_pPanel->ReleaseScanner();
  const int found = BuildScannerSet(GetSafeHwnd() ? this : nullptr, rescan);
  if (found > 0) {
    wait.DestroyWindow();
    if (m_pPanel) {
      // Before activation the panel learns only the input device; BxlActivate gives it the scanner
      // later.
      m_pPanel->SetInputDevice(GetScanInputDevice());
      if (m_activated) m_pPanel->SetScanner(GetCurrentScanner());
    }
    if (m_activated) OnScannerChanged();
    return 1;
  }
  wait.ShowNotFound();
  ::Sleep(kNoScannerNoticeMs);
  wait.DestroyWindow();
  return 0;
}

// A failed search leaves m_searchPending set, so the next call searches again; after a success
// further calls only answer 1.
int CScanCtrl::BxlCreate(int) {
  if (m_searchPending) {
    if (!FindScanners(0)) return 0;
    m_searchPending = 0;
  }
  m_created = 1;
  return 1;
}

// Searches on every call, pending or not. Success clears the pending mark, so a later BxlCreate
// does not search a second time.
int CScanCtrl::RescanScsiBus(int) {
  if (!FindScanners(1)) return 0;
  m_searchPending = 0;
  m_created = 1;
  return 1;
}

// The link library is opened on each call with that option, even when the control is active
// already. The block below runs once, and the four panes are refreshed every time.
int CScanCtrl::BxlActivate(int opt) {
  if (opt == kScanActivateScannerLink) OpenScsilinkLib();
  if (!m_activated) {
    if (!m_childrenCreated && !CreateChildWindows()) return 0;
    if (m_pPanel) m_pPanel->SetScanner(GetCurrentScanner());
    // Set before OnScannerChanged fires its event: SetUnit refuses while this is 0, so a host
    // calling it from the event would otherwise get 0.
    m_activated = 1;
    GetHolder().SetControl(this);
    if (m_pViews) m_pViews->SetOwner(GetSafeHwnd());
    OnScannerChanged();
  }
  for (int pane : {kPanePaperGuide, kPaneDestination, kPanePaper, kPaneFileSize}) FireUpdateStatusBar(pane);
  return 1;
}

// Brings the control in line with the current scanner after activation, a search or the setup
// dialog. It also runs without a scanner and then clears the aperture-card flag. The event comes
// last, when labels, layout, speed and paper centring are already set.
void CScanCtrl::OnScannerChanged() {
  CSScannerInterface* scanner = CurrentScannerInterface();
  if (scanner) {
    if (scanner->GetAttribute(naGeneration) > 4 && scanner->GetAttribute(naSmartCardScannerType) == -1)
      AfxMessageBox(IDS_SCAN_SMART_CARD_UNDETECTED, MB_OK | MB_ICONWARNING);
    m_apertureCard = scanner->GetAttribute(naType) == 2 ? 1 : 0;
  } else {
    m_apertureCard = 0;
  }
  ShowLabels(LabelsShouldShow());
  CRect client;
  if (GetSafeHwnd()) {
    GetClientRect(&client);
    LayoutWindows(client.Width(), client.Height());
  }
  if (scanner) scanner->SetScanSpeed(m_preferences.m_nScanSpeed);
  GivePaperCentring(PaperCentring());
  FireEvent(scan_dispid::kScannerChanged, VTS_NONE);
}

// Closes the scanner before the library it is reached through. m_activated stays set, so a later
// BxlActivate with the same option opens the library again without repeating the first activation.
int CScanCtrl::BxlDeActivate(int opt) {
  if (opt == kScanActivateScannerLink) {
    if (CSScannerInterface* scanner = CurrentScannerInterface()) scanner->CloseScanner();
    CloseScsilinkLib();
  }
  return 0;
}

int CScanCtrl::BxlSetAppLongname(const char* name) {
  m_appLongname = name ? name : "";
  ModuleAppName() = m_appLongname;
  GetHolder().SetLongAppName(m_appLongname.c_str());
  // The assignment above may move the string's characters, so the pointer is handed over anew on
  // each call.
  if (CWinApp* app = AfxGetApp()) app->m_pszAppName = ModuleAppName().c_str();
  return 0;
}

int CScanCtrl::BxlSetAppShortname(const char* name) {
  m_appShortname = name ? name : "";
  GetHolder().SetShortAppName(m_appShortname.c_str());
  return 0;
}

int CScanCtrl::BxlShowTooltips(bool show) {
  TooltipsEnabled(show);
  if (m_pPanel) m_pPanel->TooltipsEnabled(show);
  return 0;
}

// ---------------------------------------------------------------------------
// Commands

int CScanCtrl::DoScan(int scanMethod) {
  // Each case only prepares; RunScanCommand below does the work. An unknown method answers -1 and
  // no command is run.
  switch (scanMethod) {
    case kScanMethodScan:
      if (m_pOptionGlue) m_pOptionGlue->ApplyToScanner();
      if (m_pRoad) m_pRoad->Steps().Reset();
      if (m_apertureCard) SetValueLabel("");
      break;
    case kScanMethodForward:
      if (m_pRoad) m_pRoad->Steps().Reset();
      break;
    case kScanMethodBackward:
    case kScanMethodHalt:
      break;
    case kScanMethodStop:
      if (GetScanWindow()) SetScanWindowFlag(0);
      // Alignment stays switched on, only its measurement is dropped, so the next scan measures
      // the skew again.
      if (IsAlignmentOn()) SetAlignmentMeasured(0);
      CloseBlackWhitePointDialog();
      if (m_pViews) m_pViews->OnScanStoppedAll();
      break;
    case kScanMethodEject:
      if (m_apertureCard) SetValueLabel("");
      break;
    default:
      return -1;
  }
  return RunScanCommand(scanMethod);
}

bool CScanCtrl::CanClose() {
  // Reads the state group afresh at each call, as the wait loop below needs.
  const auto resting = [this] {
    const CXStringEnum& group = GetStateGroup();
    return group == stGrReady || group == stGrBeforeReady;
  };
  if (resting() || GetCurrentStateWord().id == stWarmingUp.Id()) return 1;
  if (AfxMessageBox(IDS_SCAN_CLOSE_QUESTION, MB_YESNO | MB_ICONWARNING) != IDYES) return 0;
  DoScan(kScanMethodStop);
  // The scanner ends its work through notifications this loop dispatches.
  // A scanner that never reports (an error state) must not hold the host:
  // the wait ends after the layer's device wait limit and the host closes.
  const DWORD start = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms.
  while (!resting() && ::GetTickCount() - start < PF_WAIT_LIMIT_MS) {
    PumpControlMessages();
    // A scan that came to rest during the pump ends the wait without another sleep.
    if (resting()) break;
    ::Sleep(kCloseWaitStepMs);
  }
  return 1;
}

int CScanCtrl::SetUnit(int unit) {
  // Before activation, or with a unit other than these two, the answer is 0 and the preference
  // stays as it was.
  if (!m_activated || (unit != kUnitMillimetre && unit != kUnitInch)) return 0;
  m_preferences.SetUnit(unit);
  if (m_pPanel) m_pPanel->SetUnit(unit);
  UpdatePaperText();
  return 1;
}

int CScanCtrl::GetUnit() { return m_preferences.GetUnit(); }

int CScanCtrl::GetPanelScanMode() { return m_pPanel ? m_pPanel->GetScanMode() : 0; }

int CScanCtrl::IsContinuousPrescan() { return m_preferences.m_nPrescanMode == kPrescanRepeated ? 1 : 0; }

eScanMode CScanCtrl::GetCurrentScannerScanMode() {
  CSScannerInterface* scanner = CurrentScannerInterface();
  return scanner ? scanner->GetCurrentScanMode() : static_cast<eScanMode>(0);
}

int CScanCtrl::GetCurrentScannerType() {
  CSScannerInterface* scanner = CurrentScannerInterface();
  return scanner ? scanner->GetAttribute(naType) : 0;
}

// ---------------------------------------------------------------------------
// Switches

bool CScanCtrl::SetFilterMirror(bool on) {
  const int previous = GetMirror();
  SetMirror(on ? 1 : 0);
  return previous;
}

bool CScanCtrl::SetFilterInvert(bool on) {
  const int previous = GetInvert();
  SetInvert(on ? 1 : 0);
  if (m_pPanel) m_pPanel->SetOptionInverse(on ? 1 : 0);
  return previous;
}

bool CScanCtrl::SetFilterAlign(bool on) {
  const int previous = IsAlignmentOn();
  SetAlignmentOn(on ? 1 : 0);
  // A measurement survives only when alignment was on and is switched on again. With previous 0
  // and on true it is dropped, and switching off drops it too.
  if (!on || (on ? 1 : 0) != previous) SetAlignmentMeasured(0);
  if (!on) {
    if (m_pViews) m_pViews->DestroyAlignmentLineAll();
    // OnAlignmentAngle writes the measured angle into this same pane, so it is emptied with the
    // lines.
    SetPane(kPaneDestination, "");
  }
  return previous;
}

bool CScanCtrl::SetScanWindowFlag(bool on) {
  const int previous = GetScanWindow();
  CScanMachine::SetScanWindow(on ? 1 : 0);
  if (on) {
    StartSelectionTracker();
  } else {
    DestroySelectionTracker();
    if (m_pViews) m_pViews->DeleteTrackerAll();
  }
  return previous;
}

bool CScanCtrl::SetBatchScanFlag(bool on) {
  const int previous = GetBatchScan();
  SetBatchScan(on ? 1 : 0);
  CString batch;
  // The comma loads the text before it is converted; switching off shows the destination again.
  SetPane(kPaneDestination, on ? (batch.LoadString(IDS_PANE_BATCH_ON), std::string(batch)) : DestinationPaneText());
  return previous;
}

int CScanCtrl::SetScanDestination(int destination) {
  const int previous = GetDestination();
  SetDestination(destination);
  // Choosing a destination ends batch scanning. It follows SetDestination because it rewrites the
  // destination pane.
  SetBatchScanFlag(0);
  return previous;
}

// ---------------------------------------------------------------------------
// Dialogs

void CScanCtrl::InvokeScannerSetup() {
  if (!RunScannerSetup()) return;
  if (m_pPanel) {
    m_pPanel->SetScanner(GetCurrentScanner());
    m_pPanel->SetInputDevice(GetScanInputDevice());
  }
  OnScannerChanged();
  m_preferences.m_nCurrentScannerId = GetScannerHandle();
  m_preferences.Write();
}

void CScanCtrl::InvokeBlackAndWhitePointSetup() {
  // The mode must be set before the scan starts, since the choice of the measuring pass reads it.
  // EndBlackWhitePointPass clears it.
  SetBlackWhitePointMode(1);
  DoScan(kScanMethodForward);
}

void CScanCtrl::InvokePreferences() {
  CSOPreferencesDlg sheet(&m_preferences, CurrentScannerInterface(), kPreferencesCaption, this);
  if (sheet.DoModal() != IDOK) return;
  sheet.StoreBack();
  m_preferences.Write();
  if (CSScannerInterface* scanner = CurrentScannerInterface()) scanner->SetScanSpeed(m_preferences.m_nScanSpeed);
  // With an aperture-card scanner the changed paper position is stored but not taken over here.
  if (!m_apertureCard) TakePreferredPaperPosition();
}

void CScanCtrl::InvokeApertureCardSetup() {
  CApertureCardSetupDlg dialog(IsGraytoneScanMode() ? kCardDataTypeGrey : kCardDataTypeBw, this);
  dialog.SetFileTemplate(m_preferences.m_strAcsFileTemplate);
  dialog.SetFormat(m_preferences.m_nAcsFileFormat);
  // The card generation is the preference "Aperture card type": odd (0)
  // or even (1).
  dialog.SetGeneration(m_preferences.m_nApertureCardType);
  if (dialog.DoModal() != IDOK) return;
  m_preferences.m_strAcsFileTemplate = dialog.GetFileTemplate();
  m_preferences.m_nAcsFileFormat = dialog.GetFormat();
  m_preferences.m_strAcsFileExtension = dialog.GetExtension();
  // When the dialog gives no generation, the earlier card type is kept.
  if (dialog.GetGeneration() != kCardGenerationNone) m_preferences.m_nApertureCardType = dialog.GetGeneration();
  m_preferences.Write();
}
