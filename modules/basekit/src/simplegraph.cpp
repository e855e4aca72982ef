/*
 * Shows a set of curves in a window and converts between graph values and window points. The
 * setters change the curve data in m_curves and then invalidate the window; nothing is drawn until
 * the paint message arrives. OnPaint then passes the curves and the client area to PaintGraph,
 * which draws through the DcPainter adapter. Curves are addressed by index, and an index that
 * finds no curve makes the setters return 0 without a repaint.
 */
#include "basekit_simplegraph.h"

#include "graph_rules.h"

namespace {

// The casts keep the low 8 bits and do not clamp: 256 becomes 0 and -1 becomes 255.
COLORREF Colour(int r, int g, int b) {
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// Draws a paint's lines and curves with 1-pixel solid pens.
class DcPainter : public basekit::GraphPainter {
 public:
  explicit DcPainter(CDC& dc) : m_dc(dc) {}
  void Line(COLORREF colour, POINT from, POINT to) override {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = m_dc.SelectObject(&pen);
    m_dc.MoveTo(from);
    m_dc.LineTo(to);
    // The old pen goes back before `pen` is destroyed, as GDI must not delete a pen still selected
    // in a device context.
    m_dc.SelectObject(old);
  }
  void Polyline(COLORREF colour, const std::vector<POINT>& points) override {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = m_dc.SelectObject(&pen);
    m_dc.Polyline(points.data(), static_cast<int>(points.size()));
    m_dc.SelectObject(old);
  }

 private:
  // Held by reference, so the device context must outlive the painter.
  CDC& m_dc;
};

}  // namespace

CXSimpleGraph::CXSimpleGraph() : m_curves(std::make_unique<basekit::GraphCurves>()) {}

CXSimpleGraph::~CXSimpleGraph() = default;

// Without a window there is nothing to invalidate, so a graph can be filled and coloured before
// its window is created.
void CXSimpleGraph::Repaint() {
  if (m_hWnd) Invalidate();
}

// Shared path of the simple setters: `change` runs only on a curve that was found, directly on the
// stored one, and the repaint follows it.
template <typename Change>
BOOL CXSimpleGraph::ChangeCurve(int index, Change change) {
  basekit::GraphCurve* curve = m_curves->Find(index);
  if (curve) change(*curve);
  return RepaintIf(curve != nullptr);
}

// Asked for afresh on each call, so painting and both conversions follow the current window size.
CRect CXSimpleGraph::Client() const {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  return client;
}

BOOL CXSimpleGraph::AddGraph(int* index, int n, CRect values) {
  const int added = m_curves->Add(n, values);
  if (index) *index = added;
  Repaint();
  return 1;
}

BOOL CXSimpleGraph::Show(int index, int shown) {
  basekit::GraphCurve* curve = m_curves->Find(index);
  if (!curve) return 0;
  // Compared as truth values, so passing 5 for a curve already shown causes no repaint.
  if (curve->shown != (shown != 0)) {
    curve->shown = shown != 0;
    Repaint();
  }
  return 1;
}

BOOL CXSimpleGraph::RepaintIf(bool changed) {
  if (!changed) return 0;
  Repaint();
  return 1;
}

BOOL CXSimpleGraph::InsertData(int index, int* values) { return RepaintIf(m_curves->Insert(index, values)); }

BOOL CXSimpleGraph::InsertData(int index, unsigned char* values) { return RepaintIf(m_curves->Insert(index, values)); }

int CXSimpleGraph::GetAt(int index, int i) const { return m_curves->GetAt(index, i); }

BOOL CXSimpleGraph::SetAt(int index, int i, int value) { return RepaintIf(m_curves->SetAt(index, i, value)); }

BOOL CXSimpleGraph::SetColor(int index, int r, int g, int b) {
  return ChangeCurve(index, [&](basekit::GraphCurve& curve) { curve.colour = Colour(r, g, b); });
}

void CXSimpleGraph::SetBackgroundColor(int r, int g, int b) {
  m_background = Colour(r, g, b);
  Repaint();
}

void CXSimpleGraph::GetBackgroundColor(int* r, int* g, int* b) const {
  if (r) *r = GetRValue(m_background);
  if (g) *g = GetGValue(m_background);
  if (b) *b = GetBValue(m_background);
}

BOOL CXSimpleGraph::SetGridInterval(int index, int interval) {
  return ChangeCurve(index, [&](basekit::GraphCurve& curve) { curve.gridInterval = interval; });
}

BOOL CXSimpleGraph::SetGridColor(int index, int r, int g, int b) {
  return ChangeCurve(index, [&](basekit::GraphCurve& curve) { curve.gridColour = Colour(r, g, b); });
}

BOOL CXSimpleGraph::ShowGrid(int index, int shown) {
  return ChangeCurve(index, [&](basekit::GraphCurve& curve) { curve.gridShown = shown != 0; });
}

BOOL CXSimpleGraph::FromGraphToWnd(int index, int x, int y, CPoint* point) const {
  const basekit::GraphCurve* curve = m_curves->Find(index);
  if (!curve || !point) return 0;
  *point = CPoint(basekit::GraphToWindow(Client(), curve->valueRect, x, y));
  return 1;
}

BOOL CXSimpleGraph::FromWndToGraph(int index, int* x, int* y, CPoint point) const {
  const basekit::GraphCurve* curve = m_curves->Find(index);
  if (!curve) return 0;
  basekit::WindowToGraph(Client(), curve->valueRect, point, x, y);
  return 1;
}

BOOL CXSimpleGraph::OnEraseBkgnd(CDC* dc) {
  CRect client = Client();
  dc->FillSolidRect(&client, m_background);
  // TRUE tells Windows that the background is done; the fill also removes the previous curves
  // before OnPaint draws the new ones.
  return TRUE;
}

void CXSimpleGraph::OnPaint() {
  // Must be constructed even if nothing is drawn: it validates the update region, without which
  // paint messages would keep coming. Pending background erasing also happens here, before the
  // curves are drawn.
  CPaintDC dc(this);
  DcPainter painter(dc);
  basekit::PaintGraph(*m_curves, Client(), painter);
}
