#include "viewer_ctrl.h"

#include <numbers>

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

CBxlViewerCtrl::CBxlViewerCtrl() {
  SetDispatchIID(DIID__DBxlViewer);
  SetEventIID(DIID__DBxlViewerEvents);
  BuildDispatchTable();
  m_flags.Available(kFileOpen, 1);
  m_flags.Available(kScrollBars, 1);
  m_flags.Activated(kScrollBars, 1);
  KeepViewInsideWindow(TRUE);
  m_loadHistogram = ColorHistCreate();
  m_initialHistogram = ColorHistCreate();
  m_selection.Create(2);
  m_cursorId = kArrowCursorId;
  SetModified(FALSE);
  m_background = 0xFFFFFF;
}

CBxlViewerCtrl::~CBxlViewerCtrl() {
  m_flags.Available(kFileOpen, 0);
  m_busy.Stop();
  // The control owns the engine it shows: it goes as Close would take it.
  if (m_engine) {
    ocDestroy(m_notifier);
    m_notifier = nullptr;
    OCHANDLE engine = m_engine;
    m_engine = nullptr;
    ocDestroy(engine);
  }
  m_holder.reset();
  m_lastDevice.reset();
  ColorHistDestroy(m_loadHistogram);
  ColorHistDestroy(m_initialHistogram);
  ocDestroy(m_blinkA);
  ocDestroy(m_blinkB);
  ocDestroy(m_tmpImage);
}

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
  const VARTYPE pi4 = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  DispPropertyEx("UiMode", VT_I4, &C::GetUiModeMember, &C::PutUiModeMember, id::kUiMode);
  DispPropertyEx("FileName", VT_BSTR, &C::GetFileNameMember, &C::PutFileNameMember, id::kFileName);
  DispPropertyEx("TmpFileName", VT_BSTR, &C::GetTmpFileNameMember, &C::PutTmpFileNameMember, id::kTmpFileName);
  DispPropertyEx("Handle", VT_I4, &C::GetHandleMember, &C::PutHandleMember, id::kHandle);
  DispFunction("FlipImage", VT_BOOL, {VT_BOOL, VT_BOOL}, &C::FlipImageMember, id::kFlipImage);
  DispFunction("ScaleExtents", VT_BOOL, {}, &C::ScaleExtentsMember, id::kScaleExtents);
  DispFunction("ScaleClear", VT_BOOL, {}, &C::ScaleClearMember, id::kScaleClear);
  DispFunction("ScalePlus", VT_BOOL, {}, &C::ScalePlusMember, id::kScalePlus);
  DispFunction("ScaleMinus", VT_BOOL, {}, &C::ScaleMinusMember, id::kScaleMinus);
  DispFunction("Close", VT_BOOL, {}, &C::CloseMember, id::kClose);
  DispFunction("BxlCreate", VT_I4, {VT_I4}, &C::HostProtocolMember, id::kBxlCreate);
  DispFunction("BxlActivate", VT_I4, {VT_I4}, &C::HostProtocolMember, id::kBxlActivate);
  DispFunction("BxlDeActivate", VT_I4, {VT_I4}, &C::HostProtocolMember, id::kBxlDeActivate);
  DispFunction("BxlFree", VT_I4, {VT_I4}, &C::HostProtocolMember, id::kBxlFree);
  DispFunction("IsMethodAvailable", VT_BOOL, {VT_I4}, &C::IsMethodAvailableMember, id::kIsMethodAvailable);
  DispFunction("IsMethodActivated", VT_BOOL, {VT_I4}, &C::IsMethodActivatedMember, id::kIsMethodActivated);
  DispFunction("TranslateMethod", VT_I4, {VT_BSTR}, &C::TranslateMethodMember, id::kTranslateMethod);
  DispFunction("KeepViewInsideWindow", VT_BOOL, {VT_BOOL}, &C::KeepViewInsideWindowMember, id::kKeepViewInsideWindow);
  DispFunction("EnableAutoScroll", VT_BOOL, {VT_BOOL}, &C::EnableAutoScrollMember, id::kEnableAutoScroll);
  DispFunction("OpenFile", VT_BOOL, {VT_BSTR}, &C::OpenFileMember, id::kOpenFile);
  DispFunction("SetFlag", VT_BOOL, {VT_I4, VT_BOOL}, &C::SetFlagMember, id::kSetFlag);
  DispFunction("BxlDumpLanguage", VT_I4, {VT_I4}, &C::HostProtocolMember, id::kBxlDumpLanguage);
  DispFunction("BxlSetMainRegKey", VT_I4, {VT_BSTR}, &C::SetMainRegKeyMember, id::kBxlSetMainRegKey);
  DispFunction("BxlSetLanguageFilename", VT_I4, {VT_BSTR}, &C::SetLanguageFilenameMember, id::kBxlSetLanguageFilename);
  DispFunction("SaveFile", VT_BOOL, {VT_BSTR}, &C::SaveFileMember, id::kSaveFile);
  DispFunction("BxlSetupRotation", VT_BOOL, {}, &C::BxlSetupRotationMember, id::kBxlSetupRotation);
  DispFunction("RotateLeft", VT_BOOL, {}, &C::RotateLeftMember, id::kRotateLeft);
  DispFunction("RotateRight", VT_BOOL, {}, &C::RotateRightMember, id::kRotateRight);
  DispFunction("Rotate180", VT_BOOL, {}, &C::Rotate180Member, id::kRotate180);
  DispFunction("BxlDlgCountColor", VT_BOOL, {}, &C::BxlDlgCountColorMember, id::kBxlDlgCountColor);
  DispFunction("BxlDlgBrightnessContrast", VT_BOOL, {}, &C::BxlDlgBrightnessContrastMember,
               id::kBxlDlgBrightnessContrast);
  DispFunction("BxlDlgHueSaturationValue", VT_BOOL, {}, &C::BxlDlgHueSaturationValueMember,
               id::kBxlDlgHueSaturationValue);
  DispFunction("BxlDlgRedGreenBlue", VT_BOOL, {}, &C::BxlDlgRedGreenBlueMember, id::kBxlDlgRedGreenBlue);
  DispFunction("SaveAs", VT_BOOL, {}, &C::SaveAsMember, id::kSaveAs);
  DispFunction("BxlPrint", VT_BOOL, {}, &C::BxlPrintMember, id::kBxlPrint);
  DispFunction("GetFlag", VT_BOOL, {VT_I4}, &C::GetFlagMember, id::kGetFlag);
  DispFunction("BxlCrop", VT_BOOL, {}, &C::BxlCropMember, id::kBxlCrop);
  DispFunction("EnableGraytone", VT_BOOL, {VT_BOOL}, &C::EnableGraytoneMember, id::kEnableGraytone);
  DispFunction("BxlDlgThreshold", VT_BOOL, {}, &C::BxlDlgThresholdMember, id::kBxlDlgThreshold);
  DispFunction("BxlDlgScale", VT_BOOL, {}, &C::BxlDlgScaleMember, id::kBxlDlgScale);
  DispFunction("EnableLut", VT_BOOL, {VT_BOOL}, &C::EnableLutMember, id::kEnableLut);
  DispFunction("LutQuantisize", VT_BOOL, {VT_I4, VT_I4}, &C::LutQuantisizeMember, id::kLutQuantisize);
  DispFunction("SetLutHandle", VT_BOOL, {VT_I4, VT_BOOL}, &C::SetLutHandleMember, id::kSetLutHandle);
  DispFunction("GetLutHandle", VT_I4, {}, &C::GetLutHandleMember, id::kGetLutHandle);
  // The OLE colour travels as I4.
  DispFunction("SetBgColor", VT_BOOL, {VT_I4}, &C::SetBgColorMember, id::kSetBgColor);
  DispFunction("EnableInvertColor", VT_BOOL, {VT_BOOL}, &C::EnableInvertColorMember, id::kEnableInvertColor);
  DispFunction("GetNamedView", VT_BOOL, {VT_BSTR}, &C::GetNamedViewMember, id::kGetNamedView);
  DispFunction("CreateNamedView", VT_BOOL, {VT_BSTR}, &C::CreateNamedViewMember, id::kCreateNamedView);
  DispFunction("SetNamedView", VT_BOOL, {VT_BSTR}, &C::SetNamedViewMember, id::kSetNamedView);
  DispFunction("DeleteNamedView", VT_BOOL, {VT_BSTR}, &C::DeleteNamedViewMember, id::kDeleteNamedView);
  DispFunction("IsNamedView", VT_BOOL, {VT_BSTR}, &C::IsNamedViewMember, id::kIsNamedView);
  DispFunction("GetHistogram", VT_BOOL, {pi4}, &C::GetHistogramMember, id::kGetHistogram);
  DispFunction("SetStretch", VT_BOOL, {VT_I4, VT_I4}, &C::SetStretchMember, id::kSetStretch);
  DispFunction("GetStretch", VT_BOOL, {pi4, pi4}, &C::GetStretchMember, id::kGetStretch);
  DispFunction("EnableStretch", VT_BOOL, {VT_BOOL}, &C::EnableStretchMember, id::kEnableStretch);
  DispFunction("Scale", VT_BOOL, {VT_R8, VT_BOOL}, &C::ScaleMember, id::kScale);
  DispFunction("BxlDlgGamma", VT_BOOL, {}, &C::BxlDlgGammaMember, id::kBxlDlgGamma);
  DispFunction("LutInsertColor", VT_BOOL, {VT_I4, VT_I4, VT_I4, VT_BOOL}, &C::LutInsertColorMember,
               id::kLutInsertColor);
  DispFunction("LutClearSelection", VT_BOOL, {}, &C::LutClearSelectionMember, id::kLutClearSelection);
  DispFunction("LutInvertSelection", VT_BOOL, {}, &C::LutInvertSelectionMember, id::kLutInvertSelection);
  DispFunction("LutRemoveColor", VT_BOOL, {}, &C::LutRemoveColorMember, id::kLutRemoveColor);
  DispFunction("Outlook", VT_BOOL, {}, &C::OutlookMember, id::kOutlook);
  DispFunction("IsModified", VT_BOOL, {}, &C::IsModifiedMember, id::kIsModified);
  DispFunction("Align", VT_BOOL, {}, &C::AlignMember, id::kAlign);
  DispFunction("NewVector", VT_BOOL, {}, &C::NewVectorMember, id::kNewVector);
  DispFunction("GetTmpFileHandle", VT_I4, {}, &C::GetTmpFileHandleMember, id::kGetTmpFileHandle);
  DispFunction("AddSpot", VT_BOOL, {}, &C::AddSpotMember, id::kAddSpot);
  DispFunction("ApplySpots", VT_BOOL, {VT_BOOL}, &C::ApplySpotsMember, id::kApplySpots);
  DispFunction("SendFilterProgress", VT_BOOL, {VT_I4, VT_I4}, &C::SendFilterProgressMember, id::kSendFilterProgress);
  DispFunction("EnableLutEx", VT_BOOL, {VT_BOOL, VT_BOOL}, &C::EnableLutExMember, id::kEnableLutEx);
  DispFunction("Rotate", VT_BOOL, {VT_R8, VT_BOOL}, &C::RotateMember, id::kRotate);
  DispFunction("ActivateNextPickHandle", VT_BOOL, {}, &C::ActivateNextPickHandleMember, id::kActivateNextPickHandle);
  DispFunction("CenterActivePickHandle", VT_BOOL, {}, &C::CenterActivePickHandleMember, id::kCenterActivePickHandle);
  DispFunction("GetRotate", VT_R8, {}, &C::GetRotateMember, id::kGetRotate);
  DispStockAboutBox();
}

HRESULT CBxlViewerCtrl::HostProtocolMember(PfDispCall& call) {
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CBxlViewerCtrl::SetMainRegKeyMember(PfDispCall& call) {
  m_mainKey = call.Str(0);
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CBxlViewerCtrl::SetLanguageFilenameMember(PfDispCall& call) {
  m_languageFile = call.Str(0);
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CBxlViewerCtrl::GetUiModeMember(PfDispCall& call) {
  call.ReturnI4(m_uiMode);
  return S_OK;
}

HRESULT CBxlViewerCtrl::PutUiModeMember(PfDispCall& call) {
  SetUiMode(call.I4(0));
  return S_OK;
}

HRESULT CBxlViewerCtrl::GetFileNameMember(PfDispCall& call) {
  call.ReturnStr(m_fileName.c_str());
  return S_OK;
}

HRESULT CBxlViewerCtrl::PutFileNameMember(PfDispCall& call) {
  m_fileName = call.Str(0);
  SetModified(TRUE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::GetTmpFileNameMember(PfDispCall& call) {
  call.ReturnStr(m_tmpFileName.c_str());
  return S_OK;
}

// The host cannot choose the name: the property names the temporary image
// object, and without one it is empty; setting it marks the image modified.
HRESULT CBxlViewerCtrl::PutTmpFileNameMember(PfDispCall& call) {
  OnTmpFileNameChanged();
  (void)call;
  return S_OK;
}

HRESULT CBxlViewerCtrl::IsMethodAvailableMember(PfDispCall& call) {
  call.ReturnBool(MethodAvailable(call.I4(0)) != 0);
  return S_OK;
}

HRESULT CBxlViewerCtrl::IsMethodActivatedMember(PfDispCall& call) {
  call.ReturnBool(MethodActivated(call.I4(0)) != 0);
  return S_OK;
}

HRESULT CBxlViewerCtrl::TranslateMethodMember(PfDispCall& call) {
  call.ReturnI4(TranslateMethodName(call.Str(0)));
  return S_OK;
}

HRESULT CBxlViewerCtrl::KeepViewInsideWindowMember(PfDispCall& call) {
  call.ReturnBool(KeepViewInsideWindow(call.Bool(0) ? 1 : 0) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::EnableAutoScrollMember(PfDispCall& call) {
  call.ReturnBool(EnableAutoScroll(call.Bool(0) ? 1 : 0) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::SetFlagMember(PfDispCall& call) {
  call.ReturnBool(SetFlag(call.I4(0), call.Bool(1) ? 1 : 0) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::GetFlagMember(PfDispCall& call) {
  call.ReturnBool(GetFlag(call.I4(0)) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::IsModifiedMember(PfDispCall& call) {
  call.ReturnBool(m_modified != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::SetBgColorMember(PfDispCall& call) {
  call.ReturnBool(SetBgColor(static_cast<std::uint32_t>(call.I4(0))) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::ActivateNextPickHandleMember(PfDispCall& call) {
  call.ReturnBool(m_holder && m_holder->ActivateNextPickHandle() != 0);
  return S_OK;
}

HRESULT CBxlViewerCtrl::CenterActivePickHandleMember(PfDispCall& call) {
  call.ReturnBool(m_holder && m_holder->CenterActivePickHandle() != 0);
  return S_OK;
}

// The engine keeps its turn in radians; hosts read degrees, as Rotate takes them.
HRESULT CBxlViewerCtrl::GetRotateMember(PfDispCall& call) {
  double radians = 0.0;
  if (m_engine) ocMethodAs<OcViewGetRotateFn>(m_engine, "mGetRotate")(m_engine, &radians);
  call.ReturnR8(radians * 180.0 / std::numbers::pi);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Availability, flags and the tool

BOOL CBxlViewerCtrl::GetFlag(std::int32_t id) {
  if (!MethodAvailable(id)) return FALSE;
  return MethodActivated(id) ? TRUE : FALSE;
}

BOOL CBxlViewerCtrl::SetFlag(std::int32_t id, std::int32_t value) {
  if (id < kFirstSettableFlag || id > kLastSettableFlag) return FALSE;
  if (!MethodAvailable(id)) return FALSE;
  MethodActivated(id, value != 0 ? 1 : 0);
  if (id == kFlagLutBlinking) {
    if (!FindFilter("ocLutFilter")) EnableLutEx(FALSE, FALSE);
    UpdateLutState(true, false);
  }
  InvalidateAll(false);
  return TRUE;
}

BOOL CBxlViewerCtrl::KeepViewInsideWindow(std::int32_t value) {
  if (value < 0) return FALSE;
  MethodActivated(kFlagKeepInside, value != 0 ? 1 : 0);
  return TRUE;
}

BOOL CBxlViewerCtrl::EnableAutoScroll(std::int32_t value) {
  MethodActivated(kScrollBars, value != 0 ? 1 : 0);
  return TRUE;
}

void CBxlViewerCtrl::SetUiMode(std::int32_t mode) {
  m_uiMode = mode;
  OnUiModeChanged();
}

void CBxlViewerCtrl::OnUiModeChanged() {
  EndOutlook();
  m_flags.ApplyToolChange();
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
  m_modified = modified ? TRUE : FALSE;
  MethodAvailable(kFileSave, m_modified);
}

BOOL CBxlViewerCtrl::EndOutlook() {
  if (MethodActivated(kViewOutlook) && m_holder) m_holder->Cancel();
  return TRUE;
}

BOOL CBxlViewerCtrl::CancelTool() {
  if (m_holder) m_holder->Cancel();
  return TRUE;
}

BOOL CBxlViewerCtrl::SetBgColor(std::uint32_t colour) {
  m_background = colour;
  if (!m_engine) return FALSE;
  return ocMethodAs<OcViewColorFn>(m_engine, "mSetBackground")(
             m_engine, static_cast<std::int32_t>(colour & 0xFF), static_cast<std::int32_t>((colour >> 8) & 0xFF),
             static_cast<std::int32_t>((colour >> 16) & 0xFF)) != 0;
}

double CBxlViewerCtrl::GetImageResolution() const {
  const int resolution = m_lastDevice ? m_lastDevice->GetResolution() : 0;
  return resolution < 1 ? 300.0 : static_cast<double>(resolution);
}

SIZE CBxlViewerCtrl::ClientSize() const {
  RECT r{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void CBxlViewerCtrl::InvalidateAll(bool erase) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

void CBxlViewerCtrl::SetToolCursor(int id) {
  m_cursorId = id ? id : kArrowCursorId;
  if (HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_cursorId))) ::SetCursor(cursor);
}

// ---------------------------------------------------------------------------
// LUT state

OCHANDLE CBxlViewerCtrl::FindFilter(const char* name) const {
  if (!m_engine) return nullptr;
  auto get = ocMethodAs<OcViewGetFilterFn>(m_engine, "mGetFilter");
  for (std::int32_t i = 0;; ++i) {
    OCHANDLE filter = get(m_engine, i);
    if (!filter) return nullptr;
    if (ocMethodAs<OcFilterIsNameFn>(filter, "mIsName")(filter, name)) return filter;
  }
}

BOOL CBxlViewerCtrl::EnableLutEx(BOOL enable, BOOL skipModify) {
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
    ocEnable(blink, 0);
  }
  ocEnable(lut, enable ? 1 : 0);
  InvalidateAll(false);
  UpdateLutState(false, false);
  if (ocEnable(lut, -1) && !skipModify) SetModified(TRUE);
  return TRUE;
}

void CBxlViewerCtrl::UpdateLutState(bool invalidate, bool fireEvent) {
  ColorHistEnableMapping(m_loadHistogram, 1);
  const bool quantised = ColorHistIsQuantisize(m_loadHistogram) != 0;
  const bool selected = LutGetSelectCount(m_loadHistogram) > 0;
  const std::int32_t outputType = m_engine ? ocMethodAs<OcViewActionFn>(m_engine, "mGetOutputType")(m_engine) : 0;
  const bool current = quantised && LutGetCurrentSelected(m_loadHistogram) >= 0;
  for (std::int32_t id : {kToolsPickLutColor, kToolsLutInsert, kToolsLutProtect, kToolsLutRemove})
    MethodAvailable(id, quantised);
  MethodAvailable(kToolsLutMerge, quantised && current);
  for (std::int32_t id : {kFlagCropFile, kLutEnable, kFlagLutBlinking}) MethodAvailable(id, quantised);
  MethodActivated(kFlagCropFile, m_tmpImage != nullptr);
  OCHANDLE lut = FindFilter("ocLutFilter");
  OCHANDLE blink = FindFilter("ocLutBlinkFilter");
  if (!quantised) {
    auto remove = [](OCHANDLE filter) {
      if (filter) ocDestroy(filter);
    };
    remove(lut);
    remove(blink);
    lut = blink = nullptr;
  }
  MethodActivated(kLutEnable, lut ? (ocEnable(lut, -1) ? 1 : 0) : 0);
  if (blink)
    ocEnable(blink, MethodActivated(kFlagLutBlinking) ? 1 : 0);
  else
    MethodActivated(kFlagLutBlinking, 0);
  MethodAvailable(kLutClearSelection, quantised && selected);
  MethodAvailable(kLutDeleteColor, quantised && selected);
  MethodAvailable(kLutInvertSelection, quantised);
  if (fireEvent)
    FireEvent(viewer_event::kLutChanged, viewer_event_params::kLutChanged,
              static_cast<int>(ColorHistGetId(m_loadHistogram)), quantised ? TRUE : FALSE);
  if (m_hWnd) {
    if (MethodActivated(kFlagLutBlinking) && MethodAvailable(kLutEnable))
      ::SetTimer(m_hWnd, kBlinkTimerId, kBlinkPeriodMs, nullptr);
    else
      ::KillTimer(m_hWnd, kBlinkTimerId);
  }
  if (invalidate) InvalidateAll(false);
  if (outputType == 2 || outputType == 4) MethodAvailable(kDecreaseColors8Bit, 0);
  if (outputType == 6 || outputType == 7) MethodAvailable(kDecreaseColors8Bit, 1);
}

// ---------------------------------------------------------------------------
// The delayed wait cursor

void CBxlViewerCtrl::StartBusyTimer() { m_busy.Start(); }

void CBxlViewerCtrl::StopBusyTimer() {
  ShowWaitCursor(TRUE);
  m_busy.Stop();
}

BOOL CBxlViewerCtrl::ShowWaitCursor(BOOL restore) {
  if (restore) {
    if (m_waitShown) {
      ::SetCursor(m_savedCursor);
      m_savedCursor = nullptr;
      m_waitShown = false;
    }
  } else if (!m_waitShown) {
    m_savedCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    m_waitShown = true;
  }
  return TRUE;
}
