/*
 * Turns the positions of a borrowed colour list into cells, and serves mouse input and painting
 * from them. SetLayout is the centre: it measures the window, works out rows, columns and margins,
 * and rebuilds the cell map and the off-screen surface. Hit testing, toggling and drawing then
 * read that map, whose cells hold plain pointers to the list's entries. A change in the list's
 * order or contents therefore needs a new layout before the cells are used again; SortBy and
 * RemoveCurrent do this themselves.
 */
#include "dialogs/palette_grid.h"

#include <algorithm>

#include "pf/gdi.h"
#include "pf/ui.h"

namespace {

// Rectangles are half-open, so two that only share an edge, such as one ending at 24 and one
// starting there, do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

COLORREF ColourOf(const CLutColor& entry) {
  return RGB(static_cast<BYTE>(entry.r), static_cast<BYTE>(entry.g), static_cast<BYTE>(entry.b));
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

}  // namespace

CPaletteGrid::CPaletteGrid() { m_background = ::GetSysColor(COLOR_BTNFACE); }

CPaletteGrid::CPaletteGrid(CLutColorList* list, int flags, int swatchWidth, int swatchHeight, int gap)
    : m_list(list),
      m_flags(flags),
      m_gap(gap),
      m_leftMargin(2 * gap),
      m_topMargin(2 * gap),
      m_swatchWidth(swatchWidth),
      m_swatchHeight(swatchHeight) {
  m_background = ::GetSysColor(COLOR_BTNFACE);
}

CPaletteGrid::~CPaletteGrid() = default;

LRESULT CPaletteGrid::Notify(UINT message, WPARAM wParam) const {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  return parent ? ::SendMessageA(parent, message, wParam, 0) : 0;
}

void CPaletteGrid::SetLayout(int flags, int swatchWidth, int swatchHeight, int gap) {
  // Before the window exists the last known rectangle, at first an empty one, is used.
  if (m_hWnd) ::GetClientRect(m_hWnd, &m_rect);
  const int width = m_rect.right - m_rect.left;
  const int height = m_rect.bottom - m_rect.top;
  if (flags) {
    m_flags = flags;
    if (flags & kGridFixedSize) {
      m_gap = gap;
      m_swatchWidth = swatchWidth;
      m_swatchHeight = swatchHeight;
      m_leftMargin = m_topMargin = 2 * m_gap;
    }
  }
  if (m_flags & kGridFixedSize) {
    // With a height of 100, a gap of 4 and swatches 20 high this gives (100 - 8) / 24 = 3 rows.
    const int rows = std::max(0, (height - 2 * m_gap) / std::max(1, StepY()));
    // The message is sent before m_rows and the cells change, so a parent that asks for Rows()
    // while handling it still gets the old number.
    if (rows < m_rows) Notify(WM_GRID_FEWER_ROWS, 0);
    m_rows = rows;
    // A width without room for one swatch still gets one column, so the
    // cells below can be laid out.
    m_columns = std::max(1, (width - 2 * m_gap) / std::max(1, StepX()));
  } else {
    m_columns = std::max(1, m_columns);
    m_rows = std::max(1, m_rows);
    // The swatches take what the gaps leave, and the rounding rest goes into the margins. For a
    // width of 400, a gap of 4 and 16 columns, a swatch is 392 / 16 - 4 = 20 wide and the left
    // margin (400 - 24 * 16 - 4) / 2 = 6.
    m_swatchWidth = (width - 2 * m_gap) / m_columns - m_gap;
    m_swatchHeight = (height - 2 * m_gap) / m_rows - m_gap;
    m_leftMargin = (width - (m_gap + m_swatchWidth) * m_columns - m_gap) / 2;
    m_topMargin = (height - (m_swatchHeight + m_gap) * m_rows - m_gap) / 2;
  }

  m_cells.clear();
  const int count = m_list ? m_list->GetEntryCount() : 0;
  for (int position = 0; position < count; ++position) {
    const int row = position / m_columns;
    const int column = position % m_columns;
    Cell cell;
    cell.entry = m_list->GetAt(position);
    const int left = m_leftMargin + column * StepX();
    const int top = m_topMargin + row * StepY();
    cell.outer = {left, top, left + StepX(), top + StepY()};
    // Half the gap is taken off each side: with a gap of 4, an outer cell 24 wide holds an inner
    // swatch 20 wide.
    const int inset = m_gap / 2;
    cell.inner = {left + inset, top + inset, left + StepX() - inset, top + StepY() - inset};
    // This key equals the list position, which is why MakeCurrent and SortBy can use the result of
    // PositionOf as a cell index.
    m_cells[row * m_columns + column] = cell;
  }

  m_surface.reset();
  if (m_hWnd) {
    m_surface = std::make_unique<CMemoryDC>(this, width, height);
    Invalidate(FALSE);
  }
}

// Counts a partly filled last row as a full one. At a width of 200 with 20-pixel swatches, a gap
// of 4 and margins of 8, there are 8 columns; 20 entries need 3 rows and 24 * 3 + 16 = 88 pixels.
int CPaletteGrid::NeededHeight(int width) const {
  const int columns = std::max(1, (width - 2 * m_gap) / std::max(1, StepX()));
  const int entries = m_list ? m_list->GetEntryCount() : 0;
  const int rows = entries / columns + (entries % columns ? 1 : 0);
  return StepY() * rows + m_leftMargin + m_topMargin;
}

int CPaletteGrid::HitTest(POINT point) const {
  // A very small control in the filling layout can bring a step down to zero, which must not reach
  // the divisions below.
  if (StepX() <= 0 || StepY() <= 0) return -1;
  const int dx = point.x - m_leftMargin;
  const int dy = point.y - m_topMargin;
  // Integer division rounds towards zero, so -5 / 24 would give column 0; points in the left and
  // top margins have to be refused first.
  if (dx < 0 || dy < 0) return -1;
  const int column = dx / StepX();
  const int row = dy / StepY();
  if (column >= m_columns) return -1;
  // Rows beyond the laid-out ones are hit only where a cell holds an entry.
  const int index = row * m_columns + column;
  const auto found = m_cells.find(index);
  if (found == m_cells.end() || !found->second.entry) return -1;
  const RECT& inner = found->second.inner;
  const bool inside = point.x >= inner.left && point.x < inner.right && point.y >= inner.top && point.y < inner.bottom;
  return inside ? index : -1;
}

RECT CPaletteGrid::CellRect(int index) const {
  const auto found = m_cells.find(index);
  return found == m_cells.end() ? RECT{0, 0, 0, 0} : found->second.outer;
}

// Compares addresses, not colours, so entries of equal colour stay distinct.
int CPaletteGrid::PositionOf(const CLutColor* entry) const {
  if (!m_list || !entry) return -1;
  for (int position = 0; position < m_list->GetEntryCount(); ++position) {
    if (m_list->GetAt(position) == entry) return position;
  }
  return -1;
}

// An index without a cell gives an empty rectangle, not a null pointer, which would invalidate the
// whole control.
void CPaletteGrid::RepaintCell(int index) {
  const RECT rect = CellRect(index);
  if (m_hWnd) ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void CPaletteGrid::ToggleAt(int index) {
  CLutColor* entry = m_cells[index].entry;
  if (!entry) return;
  entry->SetSelected(entry->GetSelected() ? 0 : 1);
  RepaintCell(index);
}

void CPaletteGrid::MakeCurrentAt(CLutColor* entry, int index) {
  // The old entry is deselected and repainted while m_currentIndex still names its cell, so this
  // has to come before the new index is stored.
  if (m_current && m_current != entry) {
    m_current->SetSelected(0);
    RepaintCell(m_currentIndex);
  }
  if (entry) entry->SetSelected(1);
  m_current = entry;
  m_currentIndex = index;
  if (entry) RepaintCell(index);
  Notify(WM_GRID_CURRENT_CHANGED, reinterpret_cast<WPARAM>(entry));
}

void CPaletteGrid::MakeCurrent(CLutColor* entry) {
  if (!(m_flags & kGridCurrentEntry)) return;
  const int position = PositionOf(entry);
  if (position < 0) return;
  MakeCurrentAt(entry, position);
}

void CPaletteGrid::RemoveCurrent() {
  if (!(m_flags & kGridCurrentEntry) || !m_list || !m_current) return;
  // The current entry itself goes, even when another entry shares its
  // palette index.
  const int position = PositionOf(m_current);
  if (position >= 0) m_list->RemoveAt(position);
  // Every pointer to the removed entry is dropped here, and SetLayout replaces the cells that hold
  // it, before the parent hears of the change.
  m_current = nullptr;
  m_currentIndex = -1;
  m_lastIndex = -1;
  m_lastEntry = nullptr;
  SetLayout(0, 0, 0, 0);
  Notify(WM_GRID_CURRENT_CHANGED, 0);
}

// Hands the entry to the list without laying out, so it gets a cell only at the next SetLayout.
// Without a list the entry is destroyed on return.
void CPaletteGrid::AddEntry(std::unique_ptr<CLutColor> entry) {
  if (m_list) m_list->Add(std::move(entry));
}

void CPaletteGrid::SortBy(int order) {
  if (!m_list) return;
  m_list->SetOrder(order);
  // Sorting moves entries to other positions: the current one is looked up again, and the hover
  // state is reset so that the next mouse move reports anew.
  m_currentIndex = PositionOf(m_current);
  m_lastIndex = -1;
  m_lastEntry = nullptr;
  SetLayout(0, 0, 0, 0);
}

void CPaletteGrid::OnLButtonDown(UINT, CPoint point) {
  if (!m_captured) {
    ::SetCapture(m_hWnd);
    m_captured = true;
  }
  const int index = HitTest(point);
  if (index < 0) return;
  const bool currentMode = (m_flags & kGridCurrentEntry) != 0;
  // In current-entry mode a click on the current entry must not toggle it, as it would lose its
  // selection.
  if (!(currentMode && index == m_currentIndex)) ToggleAt(index);
  if (currentMode) MakeCurrentAt(m_cells[index].entry, index);
}

void CPaletteGrid::OnMouseMove(UINT, CPoint point) {
  const int index = HitTest(point);
  // m_lastIndex survives a move through a gap, so coming back to the same swatch neither reports
  // nor toggles it again.
  if (index < 0 || index == m_lastIndex) return;
  m_lastIndex = index;
  m_lastEntry = m_cells[index].entry;
  Notify(WM_GRID_ENTRY_UNDER_MOUSE, reinterpret_cast<WPARAM>(m_lastEntry));
  if (!m_captured) return;
  // With the button held, each newly entered swatch is toggled, so a drag can mark a run of
  // entries.
  ToggleAt(index);
  if (m_flags & kGridCurrentEntry) MakeCurrentAt(m_lastEntry, index);
}

void CPaletteGrid::OnLButtonUp(UINT, CPoint) {
  if (m_captured) {
    m_captured = false;
    ::ReleaseCapture();
  }
}

void CPaletteGrid::DrawCell(HDC dc, const Cell& cell) const {
  RECT outer = cell.outer;
  RECT inner = cell.inner;
  // The outer rectangle lies on the background the paint filled first.
  if (cell.entry->GetSelected()) {
    // DrawFocusRect inverts pixels, so a second call on the same spot would erase the frame; it
    // depends on the freshly filled background.
    if (m_flags & kGridCurrentEntry) {
      ::DrawEdge(dc, &outer, EDGE_ETCHED, BF_RECT);
    } else {
      ::DrawFocusRect(dc, &outer);
    }
    Fill(dc, inner, ColourOf(*cell.entry));
    ::DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  } else {
    Fill(dc, inner, ColourOf(*cell.entry));
    ::DrawEdge(dc, &inner, (m_flags & kGridRaised) ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
  }
}

void CPaletteGrid::OnPaint() {
  CPaintDC paint(this);
  const int width = m_rect.right - m_rect.left;
  const int height = m_rect.bottom - m_rect.top;
  if (!m_surface || m_surface->Width() != width || m_surface->Height() != height) {
    m_surface = std::make_unique<CMemoryDC>(this, width, height);
  }
  HDC dc = m_surface->GetSafeHdc();
  if (!dc) return;
  RECT frame = m_rect;
  Fill(dc, frame, m_background);
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const int entries = m_list ? m_list->GetEntryCount() : 0;
  for (const auto& [index, cell] : m_cells) {
    // If the list has become shorter since the last layout, the cells past its end are skipped.
    if (index >= entries || !cell.entry) continue;
    if (!Intersects(cell.outer, paint.m_ps.rcPaint)) continue;
    DrawCell(dc, cell);
  }
  // Only the update rectangle goes to the screen: cells outside it were not
  // drawn into the surface this time.
  const RECT& update = paint.m_ps.rcPaint;
  ::BitBlt(paint.GetSafeHdc(), update.left, update.top, update.right - update.left, update.bottom - update.top, dc,
           update.left, update.top, SRCCOPY);
}

void CPaletteGrid::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  SetLayout(0, 0, 0, 0);
}

BOOL CPaletteGrid::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SYSCOLORCHANGE) {
    // The colour is cached at construction, so a change of the system colours has to refresh it
    // here.
    m_background = ::GetSysColor(COLOR_BTNFACE);
    Invalidate(FALSE);
  }
  return CStatic::OnWndMsg(message, wParam, lParam, result);
}
