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
// The dispatch table: DISPID = position, AboutBox -552.

void CBxlViewerCtrl::BuildDispatchTable() {
  using C = CBxlViewerCtrl;
  const VARTYPE pi4 = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  DispPropertyEx("UiMode", VT_I4, &C::GetUiModeMember, &C::PutUiModeMember);
  DispPropertyEx("FileName", VT_BSTR, &C::GetFileNameMember, &C::PutFileNameMember);
  DispPropertyEx("TmpFileName", VT_BSTR, &C::GetTmpFileNameMember, &C::PutTmpFileNameMember);
  DispPropertyEx("Handle", VT_I4, &C::GetHandleMember, &C::PutHandleMember);
  DispFunction("FlipImage", VT_BOOL, {VT_BOOL, VT_BOOL}, &C::FlipImageMember);
  DispFunction("ScaleExtents", VT_BOOL, {}, &C::ScaleExtentsMember);
  DispFunction("ScaleClear", VT_BOOL, {}, &C::ScaleClearMember);
  DispFunction("ScalePlus", VT_BOOL, {}, &C::ScalePlusMember);
  DispFunction("ScaleMinus", VT_BOOL, {}, &C::ScaleMinusMember);
  DispFunction("Close", VT_BOOL, {}, &C::CloseMember);
  DispFunction("BxlCreate", VT_I4, {VT_I4}, &C::HostProtocolMember);
  DispFunction("BxlActivate", VT_I4, {VT_I4}, &C::HostProtocolMember);
  DispFunction("BxlDeActivate", VT_I4, {VT_I4}, &C::HostProtocolMember);
  DispFunction("BxlFree", VT_I4, {VT_I4}, &C::HostProtocolMember);
  DispFunction("IsMethodAvailable", VT_BOOL, {VT_I4}, &C::IsMethodAvailableMember);
  DispFunction("IsMethodActivated", VT_BOOL, {VT_I4}, &C::IsMethodActivatedMember);
  DispFunction("TranslateMethod", VT_I4, {VT_BSTR}, &C::TranslateMethodMember);
  DispFunction("KeepViewInsideWindow", VT_BOOL, {VT_BOOL}, &C::KeepViewInsideWindowMember);
  DispFunction("EnableAutoScroll", VT_BOOL, {VT_BOOL}, &C::EnableAutoScrollMember);
  DispFunction("OpenFile", VT_BOOL, {VT_BSTR}, &C::OpenFileMember);
  DispFunction("SetFlag", VT_BOOL, {VT_I4, VT_BOOL}, &C::SetFlagMember);
  DispFunction("BxlDumpLanguage", VT_I4, {VT_I4}, &C::HostProtocolMember);
  DispFunction("BxlSetMainRegKey", VT_I4, {VT_BSTR}, &C::SetMainRegKeyMember);
  DispFunction("BxlSetLanguageFilename", VT_I4, {VT_BSTR}, &C::SetLanguageFilenameMember);
  DispFunction("SaveFile", VT_BOOL, {VT_BSTR}, &C::SaveFileMember);
  DispFunction("BxlSetupRotation", VT_BOOL, {}, &C::BxlSetupRotationMember);
  DispFunction("RotateLeft", VT_BOOL, {}, &C::RotateLeftMember);
  DispFunction("RotateRight", VT_BOOL, {}, &C::RotateRightMember);
  DispFunction("Rotate180", VT_BOOL, {}, &C::Rotate180Member);
  DispFunction("BxlDlgCountColor", VT_BOOL, {}, &C::BxlDlgCountColorMember);
  DispFunction("BxlDlgBrightnessContrast", VT_BOOL, {}, &C::BxlDlgBrightnessContrastMember);
  DispFunction("BxlDlgHueSaturationValue", VT_BOOL, {}, &C::BxlDlgHueSaturationValueMember);
  DispFunction("BxlDlgRedGreenBlue", VT_BOOL, {}, &C::BxlDlgRedGreenBlueMember);
  DispFunction("SaveAs", VT_BOOL, {}, &C::SaveAsMember);
  DispFunction("BxlPrint", VT_BOOL, {}, &C::BxlPrintMember);
  DispFunction("GetFlag", VT_BOOL, {VT_I4}, &C::GetFlagMember);
  DispFunction("BxlCrop", VT_BOOL, {}, &C::BxlCropMember);
  DispFunction("EnableGraytone", VT_BOOL, {VT_BOOL}, &C::EnableGraytoneMember);
  DispFunction("BxlDlgThreshold", VT_BOOL, {}, &C::BxlDlgThresholdMember);
  DispFunction("BxlDlgScale", VT_BOOL, {}, &C::BxlDlgScaleMember);
  DispFunction("EnableLut", VT_BOOL, {VT_BOOL}, &C::EnableLutMember);
  DispFunction("LutQuantisize", VT_BOOL, {VT_I4, VT_I4}, &C::LutQuantisizeMember);
  DispFunction("SetLutHandle", VT_BOOL, {VT_I4, VT_BOOL}, &C::SetLutHandleMember);
  DispFunction("GetLutHandle", VT_I4, {}, &C::GetLutHandleMember);
  // The OLE colour travels as I4.
  DispFunction("SetBgColor", VT_BOOL, {VT_I4}, &C::SetBgColorMember);
  DispFunction("EnableInvertColor", VT_BOOL, {VT_BOOL}, &C::EnableInvertColorMember);
  DispFunction("GetNamedView", VT_BOOL, {VT_BSTR}, &C::GetNamedViewMember);
  DispFunction("CreateNamedView", VT_BOOL, {VT_BSTR}, &C::CreateNamedViewMember);
  DispFunction("SetNamedView", VT_BOOL, {VT_BSTR}, &C::SetNamedViewMember);
  DispFunction("DeleteNamedView", VT_BOOL, {VT_BSTR}, &C::DeleteNamedViewMember);
  DispFunction("IsNamedView", VT_BOOL, {VT_BSTR}, &C::IsNamedViewMember);
  DispFunction("GetHistogram", VT_BOOL, {pi4}, &C::GetHistogramMember);
  DispFunction("SetStretch", VT_BOOL, {VT_I4, VT_I4}, &C::SetStretchMember);
  DispFunction("GetStretch", VT_BOOL, {pi4, pi4}, &C::GetStretchMember);
  DispFunction("EnableStretch", VT_BOOL, {VT_BOOL}, &C::EnableStretchMember);
  DispFunction("Scale", VT_BOOL, {VT_R8, VT_BOOL}, &C::ScaleMember);
  DispFunction("BxlDlgGamma", VT_BOOL, {}, &C::BxlDlgGammaMember);
  DispFunction("LutInsertColor", VT_BOOL, {VT_I4, VT_I4, VT_I4, VT_BOOL}, &C::LutInsertColorMember);
  DispFunction("LutClearSelection", VT_BOOL, {}, &C::LutClearSelectionMember);
  DispFunction("LutInvertSelection", VT_BOOL, {}, &C::LutInvertSelectionMember);
  DispFunction("LutRemoveColor", VT_BOOL, {}, &C::LutRemoveColorMember);
  DispFunction("Outlook", VT_BOOL, {}, &C::OutlookMember);
  DispFunction("IsModified", VT_BOOL, {}, &C::IsModifiedMember);
  DispFunction("Align", VT_BOOL, {}, &C::AlignMember);
  DispFunction("NewVector", VT_BOOL, {}, &C::NewVectorMember);
  DispFunction("GetTmpFileHandle", VT_I4, {}, &C::GetTmpFileHandleMember);
  DispFunction("AddSpot", VT_BOOL, {}, &C::AddSpotMember);
  DispFunction("ApplySpots", VT_BOOL, {VT_BOOL}, &C::ApplySpotsMember);
  DispFunction("SendFilterProgress", VT_BOOL, {VT_I4, VT_I4}, &C::SendFilterProgressMember);
  DispFunction("EnableLutEx", VT_BOOL, {VT_BOOL, VT_BOOL}, &C::EnableLutExMember);
  DispFunction("Rotate", VT_BOOL, {VT_R8, VT_BOOL}, &C::RotateMember);
  DispFunction("ActivateNextPickHandle", VT_BOOL, {}, &C::ActivateNextPickHandleMember);
  DispFunction("CenterActivePickHandle", VT_BOOL, {}, &C::CenterActivePickHandleMember);
  DispFunction("GetRotate", VT_R8, {}, &C::GetRotateMember);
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
