// The feature view's displays: the Histogram over the whole tab, the
// colour wheel (Pyramid left, Cube right, a separator line between), and
// the viewer's named views on the View tab with the Feature toolbar kept.
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"

namespace feature_display {

// The gap left of the middle in which the separator line stands.
constexpr int kSeparatorGap = 2;

// Neither helper tests for a window, so callers check the created flag first.
void HideControl(qiv::CLutViewWrapper& control) {
  control.ShowWindow(SW_HIDE);
  control.EnableWindow(FALSE);
  control.BxlDeActivate(qiv::kHostCallPlain);
}

void ShowControlAt(qiv::CLutViewWrapper& control, const CRect& rect) {
  control.BxlActivate(qiv::kHostCallPlain);
  control.ShowWindow(SW_SHOW);
  control.EnableWindow(TRUE);
  control.MoveWindow(rect, TRUE);
  control.BxlActivate(qiv::kHostCallPlain);
}

}  // namespace feature_display

// The halves share the client width, less the gap. A client from 0 to 401 has half = 200: the
// Pyramid gets 0 to 198 and the Cube 200 to 401, so an odd pixel goes to the Cube. The right edge
// of a CRect is exclusive, which leaves columns 198 and 199 free for the separator.
void COcxHistogram::ColorWheelRects(const CRect& client, CRect* pyramid, CRect* cube) {
  const int half = (client.right - client.left) / 2;
  *pyramid = CRect(client.left, client.top, client.left + half - feature_display::kSeparatorGap, client.bottom);
  *cube = CRect(client.left + half, client.top, client.right, client.bottom);
}

// Only the Histogram is fitted here; the Cube and Pyramid get their halves in OnPaint and
// ShowColorWheel. WM_SIZE can come before the control has a window, hence the handle test.
void COcxHistogram::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_histogram.GetSafeHwnd()) m_histogram.MoveWindow(CRect(0, 0, cx, cy), TRUE);
}

void COcxHistogram::OnPaint() {
  // The paint DC must be made even when the next line returns: it validates the update region, and
  // without that Windows would send WM_PAINT again and again.
  CPaintDC dc(this);
  if (!m_cubeCreated || !m_cubeShown) return;
  CRect client;
  GetClientRect(&client);
  CRect left;
  CRect right;
  ColorWheelRects(client, &left, &right);
  if (m_pyramidCreated) m_pyramid.MoveWindow(left, TRUE);
  m_cube.MoveWindow(right, TRUE);
  dc.MoveTo(left.right, client.top);
  dc.LineTo(left.right, client.bottom);
}

void COcxHistogram::ShowHistogram() {
  // The kind is stored even when the Histogram does not exist, so that a later
  // ApplyDisplay(m_displayKind) asks for the same display.
  m_displayKind = kDisplayHistogram;
  if (m_histogramCreated) {
    if (m_cubeCreated) feature_display::HideControl(m_cube);
    if (m_pyramidCreated) feature_display::HideControl(m_pyramid);
    // OnPaint reads this flag. Left set, it would go on moving the hidden Cube and drawing the
    // separator over this display.
    m_cubeShown = false;
    m_pyramidShown = false;
    m_histogramShown = true;
    m_histogram.BxlActivate(qiv::kHostCallPlain);
    m_histogram.ShowWindow(SW_SHOW);
    m_histogram.EnableWindow(TRUE);
    m_histogram.SetFocus();
  }
  ShowFeatureTab(kBringFeatureTab);
}

// A half is shown only when its control exists and has a LUT. With neither, the Histogram keeps
// its state, but the display kind is still stored and the Feature tab still comes to the front.
void COcxHistogram::ShowColorWheel() {
  m_displayKind = kDisplayColorWheel;
  const bool pyramid = m_pyramidCreated && m_pyramidHasLut;
  const bool cube = m_cubeCreated && m_cubeHasLut;
  CRect client;
  GetClientRect(&client);
  CRect left;
  CRect right;
  ColorWheelRects(client, &left, &right);
  if ((cube || pyramid) && m_histogramCreated) {
    m_histogram.BxlDeActivate(qiv::kHostCallPlain);
    m_histogram.ShowWindow(SW_HIDE);
    m_histogram.EnableWindow(FALSE);
  }
  // A half without a LUT stays empty.
  if (cube != pyramid) {
    // Exactly one half has a LUT here, so at most one of these two lines hides a control.
    if (m_cubeCreated && !cube) m_cube.ShowWindow(SW_HIDE);
    if (m_pyramidCreated && !pyramid) m_pyramid.ShowWindow(SW_HIDE);
  }
  if (pyramid) {
    m_pyramidShown = true;
    m_histogramShown = false;
    feature_display::ShowControlAt(m_pyramid, left);
  }
  if (cube) {
    m_cubeShown = true;
    m_histogramShown = false;
    feature_display::ShowControlAt(m_cube, right);
  }
  // Forces a repaint, in which OnPaint draws the separator if m_cubeShown was set above.
  Invalidate();
  ShowFeatureTab(kBringFeatureTab);
}

void COcxHistogram::ShowMainView() { ShowNamedDisplay(kDisplayMainView); }

// The cast needs the three sub view kinds to follow kDisplayMainView without a gap, and
// ApplyDisplay undoes it by subtraction. A number of 2 becomes kDisplayMainView + 2; 0 or 4 falls
// back to the main view.
void COcxHistogram::ShowSubView(int number) {
  ShowNamedDisplay(number >= 1 && number <= 3 ? static_cast<FeatureDisplayKind>(kDisplayMainView + number)
                                              : kDisplayMainView);
}

// The feature controls are hidden before the image view is looked up. Without an image view the
// kind and the cleared flags stay, but no tab is changed.
void COcxHistogram::ShowNamedDisplay(FeatureDisplayKind kind) {
  m_displayKind = kind;
  m_histogramShown = false;
  m_cubeShown = false;
  m_pyramidShown = false;
  if (m_histogramCreated) {
    m_histogram.BxlDeActivate(qiv::kHostCallPlain);
    m_histogram.ShowWindow(SW_HIDE);
  }
  if (m_pyramidCreated) {
    m_pyramid.ShowWindow(SW_HIDE);
    m_pyramid.BxlDeActivate(qiv::kHostCallPlain);
  }
  if (m_cubeCreated) {
    m_cube.ShowWindow(SW_HIDE);
    m_cube.BxlDeActivate(qiv::kHostCallPlain);
  }
  // The main view needs the viewer control; a sub view only the image view.
  COcxView* image = kind == kDisplayMainView ? ImageViewWithViewer() : ImageView();
  if (!image) return;
  image->SetLutBlinking(m_lutBlinking);
  image->SelectNamedView(kind);
  ShowFeatureTab(kBringViewTab);
}

BOOL COcxHistogram::ApplyDisplay(FeatureDisplayKind kind) {
  switch (kind) {
    case kDisplayMainView: ShowMainView(); break;
    case kDisplaySubView1:
    case kDisplaySubView2:
    case kDisplaySubView3: ShowSubView(kind - kDisplayMainView); break;
    case kDisplayHistogram: ShowHistogram(); break;
    case kDisplayColorWheel: ShowColorWheel(); break;
    default: break;
  }
  return TRUE;
}

// An unknown mode gives FALSE, while a missing frame or image view counts as done and gives TRUE.
// The toolbars are asked for again after the tab switch and focus change, so that the Feature
// toolbars are the last request whatever the switch did.
BOOL COcxHistogram::ShowFeatureTab(FeatureTabMode mode) {
  if (mode != kBringFeatureTab && mode != kBringViewTab) return FALSE;
  CMainFrame* frame = QivMainFrame();
  if (!frame) return TRUE;
  if (mode == kBringFeatureTab) {
    frame->ShowToolbarsFor(qiv::kHistogramControl);
    frame->ShowTab(m_tabIndex);
    if (m_histogram.GetSafeHwnd()) m_histogram.SetFocus();
    frame->ShowToolbarsFor(qiv::kHistogramControl);
    return TRUE;
  }
  COcxView* image = ImageView();
  if (!image) return TRUE;
  frame->ShowToolbarsFor(qiv::kHistogramControl);
  frame->ShowTab(image->TabIndex());
  // The focus goes to this view although the image view's tab is in front.
  SetFocus();
  frame->ShowToolbarsFor(qiv::kHistogramControl);
  return TRUE;
}
