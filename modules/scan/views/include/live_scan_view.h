// The large view beside the scan panel: the live scan object in roll mode,
// shown with a horizontal offset and a vertical line position driven by the
// view's scroll bars; reports where the operator scrolled to
// (kViewPaperPoint) and that the visible area changed (kViewAreaChanged).
#pragma once

#include "engine_view.h"

class CLiveScanView : public CEngineView {
 public:
  explicit CLiveScanView(CScanViewSet* viewSet) : CEngineView(viewSet, kEngineViewLiveScan) {}

  int SetXOffset(int x) override;
  int SetPaperSize(int width, int length) override;
  int Reset(int keepOffset) override;
  int SetWindowSize(int width, int height) override;
  void EnableScrollBars(int vertical, int horizontal) override;
  void UpdateScrollBars() override;
  void OnRepaint() override;

  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnVScroll(UINT code, UINT position, CWnd* scrollBar) override;

  int XOffset() const { return m_xOffset; }
  int IsTracking() const { return m_tracking; }
  // Whether the arrows of a scroll bar (SB_HORZ, SB_VERT) are enabled.
  bool ArrowsEnabled(int bar) const { return bar == SB_HORZ ? m_horizontalArrows : m_verticalArrows; }

 private:
  void Notify();
  void EnableArrows(int bar, bool enable);

  int m_windowWidth = 0;
  int m_windowHeight = 0;
  int m_xOffset = 0;
  int m_scrolled = 0;
  int m_tracking = 0;
  int m_verticalEnabled = 0;
  int m_horizontalEnabled = 0;
  bool m_horizontalArrows = false;
  bool m_verticalArrows = false;
};
