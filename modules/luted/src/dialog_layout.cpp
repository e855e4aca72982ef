/*
 * Remembers a dialog's starting client size and its controls' starting rectangles, and computes
 * new rectangles from the two. Bind comes first, then AddControl while the dialog still has its
 * starting size, then Resize for each new size. Place does the arithmetic without touching a
 * window, and Resize moves just the controls whose rectangle differs.
 */
#include "dialog_layout.h"

#include "pf/ui.h"

namespace {

// A scaled edge; a dialog that started without size keeps the edge.
int ScaledEdge(int edge, int size, int initialSize) {
  if (initialSize < 1) return edge;
  // Computed in floating point and then truncated: edge 50 in a dialog grown from 200 to 300 goes
  // to 75.
  return static_cast<int>(edge * (static_cast<double>(size) / initialSize));
}

}  // namespace

void CDialogLayout::Bind(HWND dialog) {
  m_dialog = dialog;
  RECT client{};
  if (dialog && ::GetClientRect(dialog, &client)) {
    m_initialWidth = client.right - client.left;
    m_initialHeight = client.bottom - client.top;
  } else {
    // With both sizes 0, Resize(-1, ...) does nothing and scaled edges keep their place.
    m_initialWidth = 0;
    m_initialHeight = 0;
  }
}

RECT CDialogLayout::ClientRectOf(HWND control) const {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

void CDialogLayout::AddControl(int id, int left, int right, int top, int bottom) {
  const LayoutEdges modes{left, right, top, bottom};
  const auto found = m_records.find(id);
  // The first rectangle is kept, because the control may have been moved since and Place measures
  // from the starting layout.
  if (found != m_records.end()) {
    found->second.modes = modes;
    return;
  }
  const HWND control = ::GetDlgItem(m_dialog, id);
  if (!control) return;
  m_records[id] = Record{control, ClientRectOf(control), modes};
}

RECT CDialogLayout::Place(const RECT& rect, const LayoutEdges& modes, int initialWidth, int initialHeight, int width,
                          int height) {
  // The changes are measured from the starting size, not from the last one, so rect must belong to
  // that size too.
  const int dx = width - initialWidth;
  const int dy = height - initialHeight;
  const int l = rect.left;
  const int t = rect.top;
  const int r = rect.right;
  const int b = rect.bottom;
  RECT out = rect;

  // Left is settled before right, and top before bottom, because a centred right or bottom edge is
  // set from the edge just placed. With dx 100, a control from 20 to 80 centred on both edges goes
  // to 70 and 130. A mode of the other axis falls to default and the edge stays.
  switch (modes.left) {
    case kEdgeFollowsWidth: out.left = l + dx; break;
    case kEdgeCentresX: out.left = modes.right == kEdgeCentresX ? l + dx / 2 : l; break;
    case kEdgeScales: out.left = ScaledEdge(l, width, initialWidth); break;
    default: out.left = l; break;
  }
  switch (modes.right) {
    case kEdgeFollowsWidth: out.right = r + dx; break;
    case kEdgeCentresX: out.right = out.left + (r - l); break;
    case kEdgeScales: out.right = ScaledEdge(r, width, initialWidth); break;
    default: out.right = r; break;
  }
  switch (modes.top) {
    case kEdgeFollowsHeight: out.top = t + dy; break;
    case kEdgeCentresY: out.top = modes.bottom == kEdgeCentresY ? t + dy / 2 : t; break;
    case kEdgeScales: out.top = ScaledEdge(t, height, initialHeight); break;
    default: out.top = t; break;
  }
  switch (modes.bottom) {
    case kEdgeFollowsHeight: out.bottom = b + dy; break;
    case kEdgeCentresY: out.bottom = out.top + (b - t); break;
    case kEdgeScales: out.bottom = ScaledEdge(b, height, initialHeight); break;
    default: out.bottom = b; break;
  }
  // A kept width anchored to a scaled right edge, a kept height likewise.
  if (modes.right == kEdgeScales && modes.left == kEdgeCentresX) out.left = out.right - (r - l);
  // Done last, since it needs the scaled bottom edge. A control from 20 to 80 in a dialog grown by
  // half gets bottom 120 and top 60.
  if (modes.bottom == kEdgeScales && modes.top == kEdgeCentresY) out.top = out.bottom - (b - t);
  return out;
}

void CDialogLayout::Resize(int width, int height) {
  // The height passed along with -1 is ignored.
  if (width == -1) {
    width = m_initialWidth;
    height = m_initialHeight;
  }
  if (width < 1 || height < 1) return;
  for (const auto& [id, record] : m_records) {
    const RECT placed = Place(record.rect, record.modes, m_initialWidth, m_initialHeight, width, height);
    const RECT present = ClientRectOf(record.control);
    // Controls already in place are skipped, which saves them a needless repaint.
    if (present.left == placed.left && present.top == placed.top && present.right == placed.right &&
        present.bottom == placed.bottom)
      continue;
    ::MoveWindow(record.control, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, TRUE);
    ::UpdateWindow(record.control);
  }
}
