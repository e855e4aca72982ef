// The zoom box's side of the image view: its choices scale the viewer
// control of the View tab.
#pragma once

#include "askbox_viewer.h"
#include "toolbars/zoom_combo.h"

namespace qiv {

class CViewerZoom : public IZoomViewer {
 public:
  explicit CViewerZoom(CBxlViewer& viewer) : m_viewer(viewer) {}
  void Scale(double factor, BOOL redraw) override { m_viewer.Scale(factor, redraw); }
  void ScaleExtents() override { m_viewer.ScaleExtents(); }

 private:
  CBxlViewer& m_viewer;
};

}  // namespace qiv
