// The image view's LUT side: the tool modes it shares with the feature
// view, colour picking, the LUT display command, spots and flags, and the
// viewer's events with their status texts.
#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "huekit_colorhist.h"
#include "huekit_lut.h"
#include "qiv_ids.h"
#include "viewpane_ids.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"
#include "views/view_notice.h"
#include "views/view_texts.h"

namespace {

// String table id of the save question. OnLutDisplay loads it through LoadQivString, and
// kLutSaveQuestion is shown when the table gives no text for it.
constexpr UINT kLutSaveQuestionText = 12000;
constexpr char kLutSaveQuestion[] = "Feature: Save LUT changes ?";
constexpr char kLutSaveFailed[] = "The LUT could not be saved; it stays open unchanged.";

}  // namespace

// Routes the events of the control with child id 140 to the handlers below. The VTS_ list of a row
// must match its handler's parameters in type and order, because the arguments are unpacked by
// that list. A wrong entry shifts the values that follow it.
BEGIN_EVENTSINK_MAP(COcxView, CView)
ON_EVENT(COcxView, 140, viewer_event::kLoadInProgress, OnLoadInProgress, VTS_I4 VTS_I4 VTS_PBOOL)
ON_EVENT(COcxView, 140, viewer_event::kMeasure, OnMeasure, VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_R8)
ON_EVENT(COcxView, 140, viewer_event::kColorHit, OnColorHit, VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL)
ON_EVENT(COcxView, 140, viewer_event::kSaveInProgress, OnSaveInProgress, VTS_I4 VTS_I4 VTS_PBOOL)
ON_EVENT(COcxView, 140, viewer_event::kScaleChange, OnScaleChange, VTS_R8)
ON_EVENT(COcxView, 140, viewer_event::kLutChanged, OnLutChanged, VTS_I4 VTS_BOOL)
ON_EVENT(COcxView, 140, viewer_event::kColorPicked, OnColorPicked, VTS_R8 VTS_R8 VTS_R8)
END_EVENTSINK_MAP()

BOOL COcxView::SetToolMode(LutToolMode mode, BOOL sync) {
  // FALSE here means that nothing was changed. From here on the result says whether `mode` lies in
  // the known range, not whether the tool was switched on: a tool the viewer does not know still
  // answers TRUE.
  if (!QivApp() || !m_bCreated) return FALSE;
  const bool known = mode >= kToolNone && mode <= kToolRemoveSimilar;
  // Recorded mode, viewer mode and blinking are reset together, so that OnColorPicked does not go
  // on serving a tool the viewer has left.
  const auto toolOff = [this] {
    m_nToolMode = kToolNone;
    m_wndViewer.SetUiMode(kUiModeNoTool);
    SetLutBlinking(FALSE);
  };
  // The tool that `name` names, set with `blink`; false when the viewer
  // does not know it (nothing changes then).
  const auto tool = [this](LutToolMode toolMode, LPCSTR name, BOOL blink) {
    const int id = Method(name);
    if (id == 0) return false;
    m_nToolMode = toolMode;
    m_wndViewer.SetUiMode(id);
    SetLutBlinking(blink);
    return true;
  };
  // An out-of-range mode is switched on as -1 and ends with the tool off. The feature view is then
  // given kToolNone instead of the bad value.
  switch (known ? mode : -1) {
    case kToolNone: toolOff(); break;
    case kToolExplode:
    case kToolMergeSimilarByFeature:
    case kToolMergeSimilar:
    case kToolRemoveMinor:
    // These modes are only recorded: the viewer keeps its present UI mode and blinking.
    case kToolRemoveSimilar: m_nToolMode = mode; break;
    case kToolInsert:
      // Returning here skips the synchronisation below, so the feature view keeps its old mode
      // just as the image view does.
      if (!tool(kToolInsert, "Tools pick color", TRUE)) return TRUE;
      break;
    case kToolMergeSilent:
    case kToolMerge:
      m_nToolMode = mode;
      m_wndViewer.SetUiMode(Method("Tools lut merge"));
      SetLutBlinking(TRUE);
      break;
    case kToolPickLut:
    case kToolProtect: {
      const int id = Method(mode == kToolPickLut ? "Tools pick lut color" : "Tools lut protect");
      if (id == 0) return TRUE;
      // Choosing the tool that is already active switches it off. Otherwise both tools share this
      // path, and the LUT blinks for protecting but not for picking.
      if (m_wndViewer.IsMethodActivated(id)) {
        toolOff();
      } else {
        m_nToolMode = mode;
        m_wndViewer.SetUiMode(id);
        SetLutBlinking(mode == kToolProtect);
      }
      break;
    }
    case kToolSelectArea:
      if (!tool(kToolSelectArea, "Tools select", FALSE)) return TRUE;
      break;
    case kToolRemove:
      if (!tool(kToolRemove, "Tools lut remove", TRUE)) return TRUE;
      break;
    default: toolOff(); break;
  }
  COcxHistogram* feature = FeatureWithControls();
  if (sync && feature) feature->SetEditMode(known ? mode : kToolNone, FALSE);
  return known;
}

// TRUE means that the viewer exists, not that the flag was set: a viewer that does not know the
// flag is left alone and the answer is still TRUE.
BOOL COcxView::SetLutBlinking(BOOL on) {
  if (!m_bCreated) return FALSE;
  const int id = Method("Flag lut blinking");
  if (id != 0) m_wndViewer.SetFlag(id, on);
  return TRUE;
}

BOOL COcxView::SetLutEnable(BOOL on) {
  if (!m_bCreated) return FALSE;
  // The id serves only as a test that the viewer knows LUT display; EnableLutEx itself does not
  // take it.
  if (Method("Lut enable") != 0) m_wndViewer.EnableLutEx(on, FALSE);
  return TRUE;
}

// Switches the tool off first and then takes the LUT from the viewer by handing it handle 0. With
// kResetToolsQuietly the feature view is not told. The result is the viewer's answer to the
// handle, not that of SetToolMode.
BOOL COcxView::ResetTools(ToolResetMode mode) {
  SetToolMode(kToolNone, mode != kResetToolsQuietly);
  return m_wndViewer.SetLutHandle(0, FALSE);
}

// Two conditions: the viewer must know the method, and it must accept it in its present state.
BOOL COcxView::IsSpotAvailable() {
  const int id = Method("Lut add spot");
  return id != 0 && m_wndViewer.IsMethodAvailable(id);
}

// TRUE is returned only when a spot was added and applying was requested. Switching off always
// answers FALSE, so a caller cannot read FALSE as an error in that case.
BOOL COcxView::ApplyLutSpots(BOOL on) {
  if (!on) {
    if (Method("Lut add spot") != 0) m_wndViewer.ApplySpots(FALSE);
    return FALSE;
  }
  if (!IsSpotAvailable()) return FALSE;
  m_wndViewer.AddSpot();
  // Availability of applying is asked after AddSpot(), so the answer takes the new spot into
  // account.
  const int apply = Method("Lut apply spot");
  if (apply == 0 || !m_wndViewer.IsMethodAvailable(apply)) return FALSE;
  m_wndViewer.ApplySpots(TRUE);
  return TRUE;
}

// The result tells whether there was a viewer to ask, and `on` receives the flag itself. `on` may
// be null, and it is set to FALSE when there is no viewer.
BOOL COcxView::GetViewerFlag(int id, BOOL* on) {
  if (!m_bCreated) {
    if (on) *on = FALSE;
    return FALSE;
  }
  if (on) *on = m_wndViewer.GetFlag(id);
  return TRUE;
}

// Unlike SetLutBlinking this hands back the viewer's own answer, so FALSE can mean either no
// viewer or a refused flag.
BOOL COcxView::SetViewerFlag(int id, BOOL on) { return m_bCreated && m_wndViewer.SetFlag(id, on); }

// Without a viewer `mode` is left untouched, in contrast to GetViewerFlag, so callers must check
// the result before using it.
BOOL COcxView::GetUiMode(int* mode) {
  if (!m_bCreated) return FALSE;
  if (mode) *mode = m_wndViewer.GetUiMode();
  return TRUE;
}

void COcxView::OnLutMainView() { OnImageCommand(qiv::kMainView); }

void COcxView::OnColorPicked(double red, double green, double blue) {
  if (!QivApp()) return;
  // The cast drops the fraction: 127.9 becomes 127. The colour is stored before the LUT and
  // feature view are checked, so it is kept even when the pick leads to nothing else.
  m_nPickRed = static_cast<int>(red);
  m_nPickGreen = static_cast<int>(green);
  m_nPickBlue = static_cast<int>(blue);
  // The handle is an id of the colour library's table: 0 or an id it does
  // not know names no LUT, and nothing is cleared or passed on.
  const DWORD handle = static_cast<DWORD>(m_wndViewer.GetLutHandle());
  ColorHist* lut = handle != 0 ? ColorHistFromId(handle) : nullptr;
  // Only the first pick clears the selection, whether or not a LUT is shown.
  if (m_bClearOnPick) {
    m_bClearOnPick = false;
    if (lut) LutClearSelection(lut);
  }
  if (!lut) return;
  COcxHistogram* feature = FeatureWithControls();
  if (!feature) return;
  const int r = m_nPickRed;
  const int g = m_nPickGreen;
  const int b = m_nPickBlue;
  // A case that returns is finished, while one that breaks goes on to OnColorSelected below.
  // Selecting tools therefore leave the current colour alone; inserting, picking and protecting
  // change it.
  switch (m_nToolMode) {
    case kToolExplode:
    case kToolMergeSilent:
    case kToolMerge:
    case kToolRemove: feature->DoSelect(r, g, b); return;
    case kToolInsert: break;
    case kToolPickLut:
      if (!feature->HoldsLut()) return;
      break;
    case kToolProtect:
      if (!feature->HoldsLut()) return;
      feature->DoProtect(r, g, b);
      feature->Histogram().SetPickColor(r, g, b);
      break;
    default: return;
  }
  // The picked colour becomes the feature view's current colour.
  feature->OnColorSelected(0, r, g, b);
}

void COcxView::OnLutDisplay() {
  COcxHistogram* feature = FeatureView();
  if (!feature) return;
  if (feature->HoldsLut()) {
    // Answering No falls through to opening another file without saving; Cancel leaves everything
    // as it is.
    if (feature->IsAnyLutModified()) {
      const int answer =
          AfxMessageBox(qiv::LoadQivString(kLutSaveQuestionText, kLutSaveQuestion), MB_YESNOCANCEL);
      if (answer == IDCANCEL) return;
      // A LUT that cannot be saved keeps its changes: stop as for Cancel.
      if (answer == IDYES && !feature->SaveLutWithDialog()) {
        AfxMessageBox(kLutSaveFailed, MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
  } else if (!feature->IsCreated() || m_hLastLut == 0) {
    return;
  } else {
    // The feature view holds no LUT yet, so it first takes the one RelayLut last recorded.
    feature->TakeLutHandle(static_cast<int>(m_hLastLut), TRUE);
  }
  // The question was asked once, above: the Histogram asks for the file
  // itself, and the viewer shows the LUT only when one was opened.
  if (feature->IsCreated() && feature->Histogram().Open("")) m_wndViewer.EnableLutEx(TRUE, FALSE);
}

// ---- viewer events -------------------------------------------------------

void COcxView::OnLoadInProgress(LONG current, LONG end, BOOL*) {
  if (CMainFrame* frame = QivMainFrame()) frame->ViewStatusBar().SetPane1Text(qiv::LoadProgressText(current, end).c_str());
}

void COcxView::OnSaveInProgress(LONG current, LONG end, BOOL*) {
  if (CMainFrame* frame = QivMainFrame()) frame->ViewStatusBar().SetPane1Text(qiv::SaveProgressText(current, end).c_str());
}

void COcxView::OnMeasure(double, double, double length, double angle, double pixelSize) {
  CMainFrame* frame = QivMainFrame();
  CQivApp* app = QivApp();
  if (!frame) return;
  const bool millimetres = app && app->DisplayUnits() == qiv::kUnitMillimetre;
  frame->ViewStatusBar().SetPane2Text(qiv::MeasureText(length, angle, pixelSize, millimetres).c_str());
}

void COcxView::OnColorHit(double red, double green, double blue, double grey, BOOL) {
  CMainFrame* frame = QivMainFrame();
  // The text is empty for a colour space other than RGB or HSV, and the pane then keeps its
  // previous content.
  const std::string text = qiv::ColorHitText(red, green, blue, grey, m_nColorSpace);
  if (frame && !text.empty()) frame->ViewStatusBar().SetPane2Text(text.c_str());
}

void COcxView::OnScaleChange(double factor) {
  if (CMainFrame* frame = QivMainFrame()) frame->StandardBar().SetZoomText(qiv::ZoomText(factor).c_str());
}

void COcxView::OnLutChanged(LONG handle, BOOL quantised) { RelayLut(static_cast<DWORD>(handle), quantised); }

void COcxView::RelayLut(DWORD handle, BOOL quantised) {
  // Recorded before the feature view is looked up, so that OnLutDisplay can still hand the LUT
  // over when that view gets its controls later.
  m_hLastLut = handle;
  // The handle is passed on unchanged: each LUT control keeps its own copy.
  COcxHistogram* feature = FeatureWithControls();
  if (!feature) return;
  const LONG id = static_cast<LONG>(handle);
  feature->TakeLutHandle(id, quantised);
  feature->PassLutToColorWheel(id, quantised);
}
