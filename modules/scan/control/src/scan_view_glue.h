// The scan actions' side of the control's views: each call goes to the
// control's view set.
#pragma once

#include "scan_seam_view_set.h"
#include "scan_view_set.h"

// Lets the scan actions reach the control's views through the CScanViewSetSeam interface, without
// depending on CScanViewSet itself. Each override hands its arguments and any result through
// unchanged and adds no checks, so ranges and null pointers are a matter for the view set.
class CScanViewGlue : public CScanViewSetSeam {
 public:
  explicit CScanViewGlue(CScanViewSet& views) : m_views(views) {}
  int SetCurrent(int index) override { return m_views.SetCurrent(index); }
  int GetCurrentClientRect(RECT* rect) const override { return m_views.GetCurrentClientRect(rect); }
  int PointToPaperCurrent(int x, int y, int* px, int* py) override { return m_views.PointToPaperCurrent(x, y, px, py); }
  int GetCurrentPaperSize(int* width, int* length) const override {
    return m_views.GetCurrentPaperSize(width, length);
  }
  int GetCurrentPaperLineNo() override { return m_views.GetCurrentPaperLineNo(); }
  int MoveCurrentToTop() override { return m_views.MoveCurrentToTop(); }
  int SetPaperWidthAll(int width) override { return m_views.SetPaperWidthAll(width); }
  int SetLinePosAll(int line) override { return m_views.SetLinePosAll(line); }
  void MoveToTopAll() override { m_views.MoveToTopAll(); }
  int SetFrameMovableAll(int movable) override { return m_views.SetFrameMovableAll(movable); }
  int EnableScrollBarsAll(int vertical, int horizontal) override {
    return m_views.EnableScrollBarsAll(vertical, horizontal);
  }

 private:
  // Held by reference and not owned, so the view set has to live longer than this object. The
  // const methods above can still call it, since constness does not reach through a reference.
  CScanViewSet& m_views;
};
