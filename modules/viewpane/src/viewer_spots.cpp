// Colour spots, the vector overlay, aligning the view to a line, and the
// services the tools use to hand over their points: the selection from a
// tool's line and points snapped to pixel centres.
#include <cmath>

#include "method_vocabulary.h"
#include "vengine_vector.h"
#include "viewer_ctrl.h"

bool CBxlViewerCtrl::AddSpot() {
  if (!MethodAvailable(kLutAddSpot)) return FALSE;
  const ToolIntPoint a = m_selection.GetPointInt(0);
  const ToolIntPoint b = m_selection.GetPointInt(1);
  MethodAvailable(kLutApplySpot, 1);
  if (!m_engine) return FALSE;
  return ocMethodAs<OcViewAddSpotFn>(m_engine, "mAddSpot")(m_engine, a.x, a.y, b.x - a.x, b.y - a.y) ? TRUE : FALSE;
}

bool CBxlViewerCtrl::ApplySpots(bool use) {
  if (!MethodAvailable(kLutApplySpot)) return FALSE;
  ColorHistCopyCount(m_loadHistogram, m_initialHistogram);
  if (use && m_engine) ocMethodAs<OcViewApplySpotFn>(m_engine, "mApplySpot")(m_engine, m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

// The engine links the new manager under itself and draws it from now on;
// without an engine nobody would own it, so none is made.
bool CBxlViewerCtrl::NewVector() {
  if (!m_engine) return FALSE;
  OCHANDLE cls = ocInitVectorManagerClass();
  OCHANDLE manager = ocMethodAs<OcVmgrCreateFn>(cls, "mCreate")(cls);
  if (!manager) return FALSE;
  if (!ocMethodAs<OcViewObjectFn>(m_engine, "mSetVectorHandle")(m_engine, manager)) {
    ocDestroy(manager);
    return FALSE;
  }
  return TRUE;
}

bool CBxlViewerCtrl::Align() {
  if (CToolPolyline* line = m_holder ? m_holder->Polyline() : nullptr) AlignToLine(*line);
  return TRUE;
}

BOOL CBxlViewerCtrl::AlignToLine(CToolPolyline& line) {
  double angle = line.AngleDegrees(1, 0);
  while (angle < 0) angle += 360.0;
  // A line pointing left is turned the short way: by its angle less 180.
  const double rotation = angle > 90.0 && angle <= 270.0 ? angle - 180.0 : angle;
  const ToolIntPoint pivot = line.GetPointInt(0);
  RotateAboutPoint(rotation, pivot.x, pivot.y);
  EnforceKeepInside();
  InvalidateAll(false);
  if (m_hWnd) ::UpdateWindow(m_hWnd);
  return TRUE;
}

BOOL CBxlViewerCtrl::SetSelectionFromLine(const CToolPolyline& line) {
  for (int i = 0; i < 2; ++i) {
    ToolPoint p;
    line.GetPoint(i, p);
    m_selection.SetPoint(i, p.x, p.y, p.z);
  }
  return TRUE;
}

BOOL CBxlViewerCtrl::SnapToPixelCentres(CToolPolyline& line, int first, int count) {
  // Without an image there are no pixels to snap to.
  if (!MapPolyPointToWorld(line)) return FALSE;
  for (int i = first; i < first + count; ++i) {
    ToolPoint p;
    if (!line.GetPoint(i, p)) continue;
    line.SetPoint(i, std::floor(p.x) + 0.5, std::floor(p.y) + 0.5, 0.0);
  }
  MapPolyPointToPort(line);
  return TRUE;
}
