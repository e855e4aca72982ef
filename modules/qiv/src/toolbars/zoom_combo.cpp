// The zoom box: the chosen item's zoom becomes the viewer's scale.
#include "toolbars/zoom_combo.h"

namespace {

// The zoom steps of the list: percent and the viewer's scale factor.
struct ZoomStep {
  int percent;
  double factor;
};
constexpr ZoomStep kZoomSteps[] = {{10, 10.0}, {25, 4.0},  {50, 2.0},    {100, 1.0},
                                   {200, 0.5}, {400, 0.25}, {800, 0.125}, {1600, 0.0625}};

}  // namespace

CZoomCombo::CZoomCombo() { HandleReflectedCommand(CBN_SELCHANGE, &CZoomCombo::OnSelChange); }

void CZoomCombo::OnSelChange() {
  // Nothing selected reads as the framework's error value, -1.
  const int zoom = static_cast<int>(static_cast<LONG_PTR>(GetItemData(GetCurSel())));
  IZoomViewer* viewer = m_viewerSource ? m_viewerSource() : nullptr;
  if (!viewer) return;
  if (zoom == 0 || zoom == kWholeImage) {
    viewer->ScaleExtents();
    return;
  }
  for (const ZoomStep& step : kZoomSteps) {
    if (step.percent == zoom) {
      viewer->Scale(step.factor, TRUE);
      return;
    }
  }
}
