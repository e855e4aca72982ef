// Named views: viewports the view engine keeps under a name. Each call wraps
// the host's name in an engine string object for the one call (the engine
// compares names byte for byte, so case matters); after a switch the
// control brings its flip bits, the selection's zoom and the tool up to date.
#include "engine_name.h"
#include "method_vocabulary.h"
#include "viewer_ctrl.h"
#include "viewer_events.h"

bool CBxlViewerCtrl::GetNamedView(const char* name) {
  if (!m_engine) return FALSE;
  EngineName engineName(name);
  return ocMethodAs<OcViewObjectQueryFn>(m_engine, "mGetNamedView")(m_engine, engineName.Object()) ? TRUE : FALSE;
}

bool CBxlViewerCtrl::CreateNamedView(const char* name) {
  if (!m_engine) return FALSE;
  EngineName engineName(name);
  return ocMethodAs<OcViewObjectFn>(m_engine, "mAddNamedView")(m_engine, engineName.Object()) ? TRUE : FALSE;
}

bool CBxlViewerCtrl::IsNamedView(const char* name) {
  if (!m_engine) return FALSE;
  OCHANDLE current = ocMethodAs<OcViewObjectQueryFn>(m_engine, "mGetViewName")(m_engine, nullptr);
  if (!current) return FALSE;
  EngineName engineName(name);
  return ocMethodAs<OcStringCompareFn>(current, "mCompare")(current, engineName.Object()) == 1 ? TRUE : FALSE;
}

bool CBxlViewerCtrl::SetNamedView(const char* name) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  std::int32_t switched = 0;
  {
    EngineName engineName(name);
    if (!BeginViewChange()) return FALSE;
    switched = ocMethodAs<OcViewObjectFn>(m_engine, "mSetNamedView")(m_engine, engineName.Object());
    EndViewChange();
  }
  EnforceKeepInside();
  if (!switched) return FALSE;
  InvalidateAll(false);
  MethodActivated(kFlagFlipX, EngineFlag(OC_VIEW_FLAG_FLIP_X, -1));
  MethodActivated(kFlagFlipY, EngineFlag(OC_VIEW_FLAG_FLIP_Y, -1));
  // With a selection made, the named view shows the selection's centre
  // zoomed to the selection (grown to the window's aspect).
  if (MethodActivated(kToolsSelect) && !m_selection.IsEmpty() && m_holder) {
    const ToolIntExtent e = m_selection.GetExtentInt();
    const int cx = (e.left + e.right) / 2;
    const int cy = (e.top + e.bottom) / 2;
    ToolIntPoint a{e.left, e.top, 0}, b{e.right, e.bottom, 0};
    m_holder->FitToWindowAspect(a, b);
    const int dx = cx - (a.x + b.x) / 2;
    const int dy = cy - (a.y + b.y) / 2;
    ZoomToRect(a.x + dx, a.y + dy, b.x + dx, b.y + dy);
    OnUiModeChanged();
  }
  FireScaleChange();
  return TRUE;
}
