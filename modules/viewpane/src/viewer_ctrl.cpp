/*
 * Sets the viewer control up and tears it down, publishes its members to hosts, and keeps the
 * command bits, the current tool and the LUT filters in step with each other. Host calls come in
 * through the table built in the constructor and mostly end in m_flags, which menus read back
 * through GetFlag and its relatives. A change of mode replaces the tool in m_holder and empties
 * the selection. LUT changes end in UpdateLutState, which derives bits, filters and blink timer
 * from m_loadHistogram, so it has to run after the histogram or a LUT filter changes. Much of the
 * code runs with no engine, window or tool and tests for each.
 */
#include "viewer_ctrl.h"

#include "huekit_lut.h"
#include "method_vocabulary.h"
#include "rastra_cfinputdevice.h"
#include "vengine_filters.h"
#include "viewer_events.h"
#include "viewpane_ids.h"
#include "viewpane_resource.h"

namespace {
// The LUT blink timer of the control's window.
constexpr UINT kBlinkPeriodMs = 500;
}  // namespace

// No tool is made here: m_holder stays null until OnUiModeChanged runs for the first time, which
// is why the tool calls below test it.
CBxlViewerCtrl::CBxlViewerCtrl() {
  SetDispatchIID(DIID__DBxlViewer);
  SetEventIID(DIID__DBxlViewerEvents);
  BuildDispatchTable();
  m_flags.Available(kFileOpen, 1);
  m_flags.Available(kScrollBars, 1);
  // Available and activated are separate bits: the first lets the host offer the command, the
  // second says that it is switched on.
  m_flags.Activated(kScrollBars, 1);
  KeepViewInsideWindow(TRUE);
  m_loadHistogram = ColorHistCreate();
  m_initialHistogram = ColorHistCreate();
  // Two points, the opposite ends of the selection; OnUiModeChanged resets exactly the indexes 0
  // and 1.
  m_selection.Create(2);
  m_cursorId = kArrowCursorId;
  // Also takes kFileSave away, so saving is not offered until something changes the image.
  SetModified(FALSE);
  m_background = 0xFFFFFF;
}

CBxlViewerCtrl::~CBxlViewerCtrl() {
  m_flags.Available(kFileOpen, 0);
  m_busy.Stop();
  // The control owns the engine it shows: it goes as Close would take it.
  if (m_engine) {
    // The notifier goes while the engine still exists.
    ocDestroy(m_notifier);
    m_notifier = nullptr;
    OCHANDLE engine = m_engine;
    // Cleared before the engine is destroyed, so that code reached during the destruction finds no
    // engine and turns back, as FindFilter does.
    m_engine = nullptr;
    ocDestroy(engine);
  }
  m_holder.reset();
  m_lastDevice.reset();
  // The histograms go after the engine, because EnableLutEx handed m_loadHistogram to filters
  // installed there; freed earlier, it could still be in use by one of them.
  ColorHistDestroy(m_loadHistogram);
  ColorHistDestroy(m_initialHistogram);
  ocDestroy(m_blinkA);
  ocDestroy(m_blinkB);
  ocDestroy(m_tmpImage);
}

// MAKELONG takes the low word first, so this is minor 0 and major 1, the value 0x00010000. No
// property of the control is exchanged with it.
void CBxlViewerCtrl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

void CBxlViewerCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_VIEWPANE, this);
  about.DoModal();
}

// ---------------------------------------------------------------------------
// The dispatch table: every member with the DISPID viewpane_ids.h gives it.

void CBxlViewerCtrl::BuildDispatchTable() {
  using C = CBxlViewerCtrl;
  namespace id = viewer_dispid;
  // A property binds a getter and a setter, a method one member. The quoted name is the host's and
  // need not match the member: "Handle" leads to HandleId and "LutInsertColor" to InsertLutColour.
  // Hosts call by DISPID, so an id must keep its meaning even when a member is renamed here.
  DispProperty<&C::UiMode, &C::SetUiMode>("UiMode", id::kUiMode);
  DispProperty<&C::FileName, &C::SetFileName>("FileName", id::kFileName);
  DispProperty<&C::TmpFileName, &C::SetTmpFileName>("TmpFileName", id::kTmpFileName);
  DispProperty<&C::HandleId, &C::SetHandleId>("Handle", id::kHandle);
  DispMethod<&C::FlipImage>("FlipImage", id::kFlipImage);
  DispMethod<&C::ScaleExtents>("ScaleExtents", id::kScaleExtents);
  DispMethod<&C::ScaleClear>("ScaleClear", id::kScaleClear);
  DispMethod<&C::ScalePlus>("ScalePlus", id::kScalePlus);
  DispMethod<&C::ScaleMinus>("ScaleMinus", id::kScaleMinus);
  DispMethod<&C::Close>("Close", id::kClose);
  // The host protocol's calls that the viewer answers in form only.
  DispConstant<LONG(LONG)>("BxlCreate", 1, id::kBxlCreate);
  DispConstant<LONG(LONG)>("BxlActivate", 1, id::kBxlActivate);
  DispConstant<LONG(LONG)>("BxlDeActivate", 1, id::kBxlDeActivate);
  DispConstant<LONG(LONG)>("BxlFree", 1, id::kBxlFree);
  DispMethod<&C::IsMethodAvailable>("IsMethodAvailable", id::kIsMethodAvailable);
  DispMethod<&C::IsMethodActivated>("IsMethodActivated", id::kIsMethodActivated);
  DispMethod<&C::TranslateMethod>("TranslateMethod", id::kTranslateMethod);
  DispMethod<&C::KeepViewInsideWindowFlag>("KeepViewInsideWindow", id::kKeepViewInsideWindow);
  DispMethod<&C::EnableAutoScroll>("EnableAutoScroll", id::kEnableAutoScroll);
  DispMethod<&C::OpenFile>("OpenFile", id::kOpenFile);
  DispMethod<&C::SetFlag>("SetFlag", id::kSetFlag);
  DispConstant<LONG(LONG)>("BxlDumpLanguage", 1, id::kBxlDumpLanguage);
  DispMethod<&C::BxlSetMainRegKey>("BxlSetMainRegKey", id::kBxlSetMainRegKey);
  DispMethod<&C::BxlSetLanguageFilename>("BxlSetLanguageFilename", id::kBxlSetLanguageFilename);
  DispMethod<&C::SaveFile>("SaveFile", id::kSaveFile);
  DispMethod<&C::BxlSetupRotation>("BxlSetupRotation", id::kBxlSetupRotation);
  DispMethod<&C::RotateLeft>("RotateLeft", id::kRotateLeft);
  DispMethod<&C::RotateRight>("RotateRight", id::kRotateRight);
  DispMethod<&C::Rotate180>("Rotate180", id::kRotate180);
  DispMethod<&C::BxlDlgCountColor>("BxlDlgCountColor", id::kBxlDlgCountColor);
  DispMethod<&C::BxlDlgBrightnessContrast>("BxlDlgBrightnessContrast", id::kBxlDlgBrightnessContrast);
  DispMethod<&C::BxlDlgHueSaturationValue>("BxlDlgHueSaturationValue", id::kBxlDlgHueSaturationValue);
  DispMethod<&C::BxlDlgRedGreenBlue>("BxlDlgRedGreenBlue", id::kBxlDlgRedGreenBlue);
  DispMethod<&C::SaveAs>("SaveAs", id::kSaveAs);
  DispMethod<&C::BxlPrint>("BxlPrint", id::kBxlPrint);
  DispMethod<&C::GetFlag>("GetFlag", id::kGetFlag);
  DispMethod<&C::BxlCrop>("BxlCrop", id::kBxlCrop);
  DispMethod<&C::EnableGraytone>("EnableGraytone", id::kEnableGraytone);
  DispMethod<&C::BxlDlgThreshold>("BxlDlgThreshold", id::kBxlDlgThreshold);
  DispMethod<&C::BxlDlgScale>("BxlDlgScale", id::kBxlDlgScale);
  DispMethod<&C::EnableLut>("EnableLut", id::kEnableLut);
  DispMethod<&C::LutQuantisize>("LutQuantisize", id::kLutQuantisize);
  DispMethod<&C::SetLutHandle>("SetLutHandle", id::kSetLutHandle);
  DispMethod<&C::GetLutHandle>("GetLutHandle", id::kGetLutHandle);
  // The OLE colour travels as I4.
  DispMethod<&C::SetBgColor>("SetBgColor", id::kSetBgColor);
  DispMethod<&C::EnableInvertColor>("EnableInvertColor", id::kEnableInvertColor);
  DispMethod<&C::GetNamedView>("GetNamedView", id::kGetNamedView);
  DispMethod<&C::CreateNamedView>("CreateNamedView", id::kCreateNamedView);
  DispMethod<&C::SetNamedView>("SetNamedView", id::kSetNamedView);
  // Named views are kept as long as the engine lives.
  DispConstant<bool(const char*)>("DeleteNamedView", true, id::kDeleteNamedView);
  DispMethod<&C::IsNamedView>("IsNamedView", id::kIsNamedView);
  DispMethod<&C::GetHistogram>("GetHistogram", id::kGetHistogram);
  DispMethod<&C::SetStretch>("SetStretch", id::kSetStretch);
  DispMethod<&C::GetStretch>("GetStretch", id::kGetStretch);
  DispMethod<&C::EnableStretch>("EnableStretch", id::kEnableStretch);
  DispMethod<&C::Scale>("Scale", id::kScale);
  DispMethod<&C::BxlDlgGamma>("BxlDlgGamma", id::kBxlDlgGamma);
  DispMethod<&C::InsertLutColour>("LutInsertColor", id::kLutInsertColor);
  DispMethod<&C::ClearLutSelection>("LutClearSelection", id::kLutClearSelection);
  DispMethod<&C::InvertLutSelection>("LutInvertSelection", id::kLutInvertSelection);
  DispMethod<&C::RemoveLutColours>("LutRemoveColor", id::kLutRemoveColor);
  DispMethod<&C::Outlook>("Outlook", id::kOutlook);
  DispMethod<&C::IsImageModified>("IsModified", id::kIsModified);
  DispMethod<&C::Align>("Align", id::kAlign);
  DispMethod<&C::NewVector>("NewVector", id::kNewVector);
  DispMethod<&C::GetTmpFileHandle>("GetTmpFileHandle", id::kGetTmpFileHandle);
  DispMethod<&C::AddSpot>("AddSpot", id::kAddSpot);
  DispMethod<&C::ApplySpots>("ApplySpots", id::kApplySpots);
  DispMethod<&C::SendFilterProgress>("SendFilterProgress", id::kSendFilterProgress);
  DispMethod<&C::EnableLutEx>("EnableLutEx", id::kEnableLutEx);
  DispMethod<&C::Rotate>("Rotate", id::kRotate);
  DispMethod<&C::ActivateNextPickHandle>("ActivateNextPickHandle", id::kActivateNextPickHandle);
  DispMethod<&C::CenterActivePickHandle>("CenterActivePickHandle", id::kCenterActivePickHandle);
  DispMethod<&C::GetRotate>("GetRotate", id::kGetRotate);
  DispStockAboutBox();
}

// The name is copied, so the host's buffer may go after the call; it must not be null, which
// std::string does not accept. Nothing is opened or renamed on disk.
void CBxlViewerCtrl::SetFileName(const char* fileName) {
  m_fileName = fileName;
  SetModified(TRUE);
}

std::int32_t CBxlViewerCtrl::TranslateMethod(const char* name) const { return TranslateMethodName(name); }

std::int32_t CBxlViewerCtrl::BxlSetMainRegKey(const char* key) {
  m_mainKey = key;
  return 1;
}

std::int32_t CBxlViewerCtrl::BxlSetLanguageFilename(const char* fileName) {
  m_languageFile = fileName;
  return 1;
}

bool CBxlViewerCtrl::ActivateNextPickHandle() { return m_holder && m_holder->ActivateNextPickHandle() != 0; }

bool CBxlViewerCtrl::CenterActivePickHandle() { return m_holder && m_holder->CenterActivePickHandle() != 0; }

// ---------------------------------------------------------------------------
// Availability, flags and the tool

bool CBxlViewerCtrl::GetFlag(std::int32_t id) {
  // A bit that is on for an unavailable command reads as FALSE here, whereas IsMethodActivated
  // would still report it.
  if (!MethodAvailable(id)) return FALSE;
  return MethodActivated(id) ? TRUE : FALSE;
}

// Hosts may switch only the ids from kFirstSettableFlag to kLastSettableFlag, and of these only
// the available ones; anything else answers FALSE and changes nothing.
bool CBxlViewerCtrl::SetFlag(std::int32_t id, bool value) {
  if (id < kFirstSettableFlag || id > kLastSettableFlag) return FALSE;
  if (!MethodAvailable(id)) return FALSE;
  MethodActivated(id, value ? 1 : 0);
  // The bit is set before this point because UpdateLutState reads it to enable the blink filter
  // and start the timer. Blinking needs the filters to exist, so a missing LUT filter is first
  // made by EnableLutEx, which leaves it disabled and makes the blink filter along with it.
  if (id == kFlagLutBlinking) {
    if (!FindFilter("ocLutFilter")) EnableLutEx(FALSE, FALSE);
    UpdateLutState(true, false);
  }
  InvalidateAll(false);
  return TRUE;
}

// Only stores the bit; the view is not moved and no repaint is asked for.
BOOL CBxlViewerCtrl::KeepViewInsideWindow(std::int32_t value) {
  if (value < 0) return FALSE;
  MethodActivated(kFlagKeepInside, value != 0 ? 1 : 0);
  return TRUE;
}

bool CBxlViewerCtrl::EnableAutoScroll(bool value) {
  MethodActivated(kScrollBars, value ? 1 : 0);
  return TRUE;
}

// The mode is stored first because the new tool is built from m_uiMode. Setting the mode already
// in force is not skipped: it makes a fresh tool and clears the selection too.
void CBxlViewerCtrl::SetUiMode(std::int32_t mode) {
  m_uiMode = mode;
  OnUiModeChanged();
}

void CBxlViewerCtrl::OnUiModeChanged() {
  // Has to come first: EndOutlook needs both the kViewOutlook bit, which the tool change below
  // clears, and the old holder, which is about to go.
  EndOutlook();
  m_flags.ApplyToolChange();
  // Both ends on one point give an empty extent, so BxlCrop refuses until something new is
  // selected.
  m_selection.SetPoint(0, 0.0, 0.0, 0.0);
  m_selection.SetPoint(1, 0.0, 0.0, 0.0);
  // The old holder leaves the control before it is deleted, so that neither
  // its tool's destructor nor the next tool's constructor reaches it.
  std::unique_ptr<CToolHolder> old = std::move(m_holder);
  old.reset();
  auto holder = std::make_unique<CToolHolder>(this, m_uiMode);
  m_holder = std::move(holder);
}

// ---------------------------------------------------------------------------
// Services

void CBxlViewerCtrl::SetModified(BOOL modified) {
  // Reduced to 0 or 1 because the value goes on as a flag state, where -1 means "only read the
  // bit".
  m_modified = modified ? TRUE : FALSE;
  MethodAvailable(kFileSave, m_modified);
}

// Cancels the tool only while an outlook runs, unlike CancelTool, which cancels whichever tool is
// current. TRUE comes back even when there was nothing to end.
BOOL CBxlViewerCtrl::EndOutlook() {
  if (MethodActivated(kViewOutlook) && m_holder) m_holder->Cancel();
  return TRUE;
}

BOOL CBxlViewerCtrl::CancelTool() {
  if (m_holder) m_holder->Cancel();
  return TRUE;
}

// The colour is kept even when FALSE is returned for want of an engine. Its parts are taken from
// the lowest byte up and the top byte is ignored: 0x00FF8000 is passed on as 0, 128, 255.
bool CBxlViewerCtrl::SetBgColor(std::uint32_t colour) {
  m_background = colour;
  if (!m_engine) return FALSE;
  return ocMethodAs<OcViewColorFn>(m_engine, "mSetBackground")(
             m_engine, static_cast<std::int32_t>(colour & 0xFF), static_cast<std::int32_t>((colour >> 8) & 0xFF),
             static_cast<std::int32_t>((colour >> 16) & 0xFF)) != 0;
}

// Falls back to 300 when no file has been opened yet or the device reports a resolution below 1,
// so callers can divide by the result.
double CBxlViewerCtrl::GetImageResolution() const {
  const int resolution = m_lastDevice ? m_lastDevice->GetResolution() : 0;
  return resolution < 1 ? 300.0 : static_cast<double>(resolution);
}

SIZE CBxlViewerCtrl::ClientSize() const {
  RECT r{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Does nothing before the window exists, so callers need no test of their own. The repaint is only
// queued, not done here.
void CBxlViewerCtrl::InvalidateAll(bool erase) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

// Id 0 stands for the arrow. The id is kept even if the cursor cannot be loaded; the cursor on
// screen then stays as it is.
void CBxlViewerCtrl::SetToolCursor(int id) {
  m_cursorId = id ? id : kArrowCursorId;
  if (HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_cursorId))) ::SetCursor(cursor);
}

// ---------------------------------------------------------------------------
// LUT state

OCHANDLE CBxlViewerCtrl::FindFilter(const char* name) const {
  // Walks the engine's filters by index until a null handle marks the end, and returns the first
  // of that name. Null covers both "no engine" and "no such filter", which callers treat alike.
  if (!m_engine) return nullptr;
  auto get = ocMethodAs<OcViewGetFilterFn>(m_engine, "mGetFilter");
  for (std::int32_t i = 0;; ++i) {
    OCHANDLE filter = get(m_engine, i);
    if (!filter) return nullptr;
    if (ocMethodAs<OcFilterIsNameFn>(filter, "mIsName")(filter, name)) return filter;
  }
}

// Both LUT filters are made on first use and found by name afterwards. Switching the LUT off only
// disables its filter, so it can come back without being built again.
bool CBxlViewerCtrl::EnableLutEx(bool enable, bool skipModify) {
  // Also stands in for a test of the engine, since m_engine is used below without one.
  if (!MethodAvailable(kImageShown)) return FALSE;
  OCHANDLE lut = FindFilter("ocLutFilter");
  OCHANDLE blink = FindFilter("ocLutBlinkFilter");
  auto create = ocMethodAs<OcViewCreateStockFilterFn>(m_engine, "mCreateStockFilter");
  auto install = ocMethodAs<OcViewSetFilterFn>(m_engine, "mSetFilter");
  if (!lut) {
    lut = create(m_engine, "ocLutFilter");
    if (!lut) return FALSE;
    ocMethodAs<OcFilterSetLutFn>(lut, "mSetParam")(lut, m_loadHistogram);
    install(m_engine, lut, 0);
  }
  if (!blink) {
    blink = create(m_engine, "ocLutBlinkFilter");
    if (!blink) return FALSE;
    ocMethodAs<OcFilterSetLutFn>(blink, "mSetParam")(blink, m_loadHistogram);
    install(m_engine, blink, 1);
    // Starts disabled; UpdateLutState turns it on when the kFlagLutBlinking bit is set.
    ocEnable(blink, 0);
  }
  // Must precede UpdateLutState, which copies the filter's state into the kLutEnable bit.
  ocEnable(lut, enable ? 1 : 0);
  InvalidateAll(false);
  UpdateLutState(false, false);
  if (ocEnable(lut, -1) && !skipModify) SetModified(TRUE);
  return TRUE;
}

// Brings the LUT command bits, the two LUT filters and the blink timer into line with
// m_loadHistogram. `invalidate` asks for a repaint and `fireEvent` tells the host; callers that do
// either themselves pass false.
void CBxlViewerCtrl::UpdateLutState(bool invalidate, bool fireEvent) {
  ColorHistEnableMapping(m_loadHistogram, 1);
  const bool quantised = ColorHistIsQuantisize(m_loadHistogram) != 0;
  const bool selected = LutGetSelectCount(m_loadHistogram) > 0;
  // 0 without an engine, which matches none of the types tested at the end.
  const std::int32_t outputType = m_engine ? ocMethodAs<OcViewActionFn>(m_engine, "mGetOutputType")(m_engine) : 0;
  // A negative index means that no entry is current.
  const bool current = quantised && LutGetCurrentSelected(m_loadHistogram) >= 0;
  for (std::int32_t id : {kToolsPickLutColor, kToolsLutInsert, kToolsLutProtect, kToolsLutRemove})
    MethodAvailable(id, quantised);
  MethodAvailable(kToolsLutMerge, quantised && current);
  for (std::int32_t id : {kFlagCropFile, kLutEnable, kFlagLutBlinking}) MethodAvailable(id, quantised);
  MethodActivated(kFlagCropFile, m_tmpImage != nullptr);
  OCHANDLE lut = FindFilter("ocLutFilter");
  OCHANDLE blink = FindFilter("ocLutBlinkFilter");
  // The filters live only as long as the LUT is quantised. Both handles are nulled after the
  // destruction so that the steps below take the filters as missing instead of using dead handles.
  if (!quantised) {
    auto remove = [](OCHANDLE filter) {
      if (filter) ocDestroy(filter);
    };
    remove(lut);
    remove(blink);
    lut = blink = nullptr;
  }
  // Here the bit follows the filter: on only when the LUT filter exists and is enabled. Calling
  // ocEnable with -1 reads the state without changing it.
  MethodActivated(kLutEnable, lut ? (ocEnable(lut, -1) ? 1 : 0) : 0);
  // For blinking it is the other way round: the filter follows the bit. Without a blink filter the
  // bit is cleared, which also stops the timer below.
  if (blink)
    ocEnable(blink, MethodActivated(kFlagLutBlinking) ? 1 : 0);
  else
    MethodActivated(kFlagLutBlinking, 0);
  MethodAvailable(kLutClearSelection, quantised && selected);
  MethodAvailable(kLutDeleteColor, quantised && selected);
  MethodAvailable(kLutInvertSelection, quantised);
  // Fired after the bits are set, so a host that asks for them in its handler gets the new state.
  if (fireEvent)
    FireEvent(viewer_event::kLutChanged, viewer_event_params::kLutChanged,
              static_cast<int>(ColorHistGetId(m_loadHistogram)), quantised ? TRUE : FALSE);
  if (m_hWnd) {
    // SetTimer with an id already in use replaces that timer, so repeated calls restart the period
    // and never stack up timers. KillTimer on a timer that is not running does no harm.
    if (MethodActivated(kFlagLutBlinking) && MethodAvailable(kLutEnable))
      ::SetTimer(m_hWnd, kBlinkTimerId, kBlinkPeriodMs, nullptr);
    else
      ::KillTimer(m_hWnd, kBlinkTimerId);
  }
  if (invalidate) InvalidateAll(false);
  // Output types 2 and 4 take the command away, 6 and 7 offer it; for other types the bit stays as
  // it was.
  if (outputType == 2 || outputType == 4) MethodAvailable(kDecreaseColors8Bit, 0);
  if (outputType == 6 || outputType == 7) MethodAvailable(kDecreaseColors8Bit, 1);
}

// ---------------------------------------------------------------------------
// The delayed wait cursor

void CBxlViewerCtrl::StartBusyTimer() { m_busy.Start(); }

// Puts the cursor back before the timer state is stopped; when no wait cursor was shown, that
// first step changes nothing.
void CBxlViewerCtrl::StopBusyTimer() {
  ShowWaitCursor(TRUE);
  m_busy.Stop();
}

// TRUE restores and FALSE shows. Long loops call this with FALSE on every line while busy, as the
// crop does; m_waitShown lets only the first call through, since a second would save the wait
// cursor itself as the one to restore.
BOOL CBxlViewerCtrl::ShowWaitCursor(BOOL restore) {
  if (restore) {
    if (m_waitShown) {
      ::SetCursor(m_savedCursor);
      m_savedCursor = nullptr;
      m_waitShown = false;
    }
  } else if (!m_waitShown) {
    // SetCursor returns the previous cursor, which may be null, so m_waitShown and not the saved
    // handle records that the wait cursor is up.
    m_savedCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    m_waitShown = true;
  }
  return TRUE;
}
