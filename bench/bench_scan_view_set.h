// The scan control's three views (paper preview, plain preview and live scan
// view) in an offscreen window of the control's size, at the places of its
// layout, readied for a scan as the control readies them: what the view and
// read pipe benchmarks share.
#pragma once

#include <utility>

#include "bench_offscreen.h"
#include "pf/afxwin.h"
#include "scan_view.h"
#include "scan_view_set.h"

namespace bench_scan_views {

// The views' places in the control's window: paper preview, plain preview,
// live scan view.
inline constexpr RECT kPlaces[3] = {{0, 10, 190, 290}, {0, 300, 190, 540}, {200, 0, 630, 550}};

// The control's window; false when the window layer could not make it.
inline bool CreateControlWindow(CWnd& window) {
  return window.CreateEx(0, AfxRegisterWndClass(0), "Scan", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 560,
                         nullptr, nullptr) != FALSE;
}

inline void CreateViews(CWnd& parent, CScanViewSet& views) {
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursorA(nullptr, IDC_ARROW), nullptr);
  const auto size = [](const RECT& r) { return std::pair<int, int>(r.right - r.left, r.bottom - r.top); };
  views.CreatePaperPreview(&parent, cls, kPlaces[0].left, kPlaces[0].top, size(kPlaces[0]).first,
                           size(kPlaces[0]).second);
  views.CreatePlainPreview(&parent, cls, kPlaces[1].left, kPlaces[1].top, size(kPlaces[1]).first,
                           size(kPlaces[1]).second);
  views.CreateLiveScanView(&parent, cls, kPlaces[2].left, kPlaces[2].top, size(kPlaces[2]).first,
                           size(kPlaces[2]).second);
}

// Readies the views for a scan of lines of `width` pixels and `dataType`.
inline void StartScan(CScanViewSet& views, int width, int dataType) {
  views.SetPaperSizeAll(width, 0);
  views.SetFormatByDataType(dataType);
  views.ResetAll(0);
  views.SetCurrent(0);
  views.ShowCurrent();
  views.EnableScrollBarsAll(1, 1);
  views.OnScanStartedAll();
}

// The views' indices in the set, in the order CreateViews makes them.
enum ViewIndex : int { kPaperPreview = 0, kPlainPreview = 1, kLiveScanView = 2 };

// After StartScan, arranges the views as the control does for a scan: the
// two previews are its first and second side windows over one area, the
// first shown and current, the second hidden, so that it takes no lines.
inline void UseFirstSide(CScanViewSet& views) {
  if (views.SetCurrent(kPlainPreview)) views.HideCurrent();
  if (views.SetCurrent(kPaperPreview)) views.ShowCurrent();
}

inline void Repaint(CScanViewSet& views) {
  for (int i = 0; i < views.Count(); ++i)
    RedrawWindow(views.View(i)->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace bench_scan_views
