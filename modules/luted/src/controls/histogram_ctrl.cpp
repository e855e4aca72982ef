/*
 * Draws the LUT's entries as a row of columns and turns scroll, wheel and mouse messages into
 * scrolling, spacing changes and calls to the editor core. A change report reaches OnViewChanged,
 * which refreshes the scroll bar, sets the repaint flags and invalidates; the paint that follows
 * runs from OnDraw through PaintInto and DrawColumns to DrawColumn. Each column leaves its
 * rectangles in m_tips, from which a new tooltip control is built at the end of the paint.
 * Painting, hit-testing and scrolling share m_first and m_spacing, so the column under the pointer
 * is the one that was drawn there.
 */
#include "histogram_ctrl.h"

#include <algorithm>
#include <cstdio>

#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "pf/resources.h"

namespace hl = histogram_layout;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Client coordinates are signed 16-bit values: 0xFFFF has to become -1, not 65535, or a point left
// of the window would hit a far column.
int SignedLow(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD>(lParam))); }

// A one-pixel black outline of the square at (x, y) of `side` pixels and
// a fill of its inside.
void Square(HDC dc, int x, int y, int width, int height, COLORREF fill) {
  HBRUSH black = ::CreateSolidBrush(kBlack);
  // FrameRect leaves out the right and bottom edge, hence the + 1: x = 5 and width = 10 outline
  // pixels 5 to 15, and the fill below covers 6 to 14.
  RECT outline{x, y, x + width + 1, y + height + 1};
  ::FrameRect(dc, &outline, black);
  ::DeleteObject(black);
  if (width > 1 && height > 1) {
    HBRUSH brush = ::CreateSolidBrush(fill);
    RECT inside{x + 1, y + 1, x + width, y + height};
    ::FillRect(dc, &inside, brush);
    ::DeleteObject(brush);
  }
}

void Fill(HDC dc, int x, int y, int side, COLORREF colour) {
  if (side <= 0) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  RECT r{x, y, x + side, y + side};
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

CHistogramCtrl::CHistogramCtrl()
    : CLutControlBase(LutViewKind::kHistogram, kLutViewHistogram, IDD_ABOUTBOX_HISTOGRAM, CLSID_HistogramPropPage) {}

CHistogramCtrl::~CHistogramCtrl() {
  DestroyToolTip();
  m_surface.reset();
}

int CHistogramCtrl::ListedEntryCount() {
  // The core lists entries only for a quantised LUT or with show-all on;
  // otherwise its list is not shown, whatever it still counts.
  CLutViewEditor& core = Editor();
  return core.IsQuantised() || core.GetShowAllEntries() ? core.GetEntryCount() : 0;
}

// With width 10, gap 5 and m_first 20, x = 37 lies in column 2 and gives position 22. The end of
// the list is not checked here, so callers must do that.
int CHistogramCtrl::PositionAt(int x) const {
  const int k = hl::ColumnAt(x, m_spacing);
  return k < 0 ? -1 : m_first + k;
}

// ---------------------------------------------------------------------------
// Paint

void CHistogramCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
  const int width = bounds.Width(), height = bounds.Height();
  if (!m_surface || !m_surface->Bits() || m_surface->Width() != width || m_surface->Height() != height) {
    // No surface of this size (a paint without the window, or into another
    // DC): the view paints straight into the DC.
    PaintInto(dc->GetSafeHdc(), bounds, invalid);
    return;
  }
  // The surface keeps what it holds between paints, so a partial repaint
  // keeps the background it painted before; one block transfer shows it.
  const CRect local(0, 0, width, height);
  // The surface starts at (0, 0) while `bounds` may start anywhere in the DC, so the invalid
  // rectangle is shifted by the same offset.
  CRect dirty = invalid;
  dirty.OffsetRect(-bounds.left, -bounds.top);
  PaintInto(m_surface->GetSafeHdc(), local, dirty);
  ::BitBlt(dc->GetSafeHdc(), bounds.left, bounds.top, width, height, m_surface->GetSafeHdc(), 0, 0, SRCCOPY);
}

void CHistogramCtrl::PaintInto(HDC hdc, const CRect& bounds, const CRect& invalid) {
  if (m_partialRepaint && m_paintedOnce) {
    // The colours of the columns changed, not their places: what lies
    // between them stays as painted.
    m_partialRepaint = false;
  } else {
    // Only the invalid rectangle gets a new background, which is how a change of the current entry
    // repaints just its strips.
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_3DFACE));
    RECT r = invalid;
    ::FillRect(hdc, &r, face);
    ::DeleteObject(face);
    m_paintedOnce = true;
  }
  if (IsActive()) {
    // All visible columns are drawn whatever the invalid rectangle is, because m_tips is emptied
    // first and has to cover the whole view again.
    DrawColumns(hdc, bounds.Width(), bounds.Height());
    RebuildToolTip();
  }
}

void CHistogramCtrl::DrawColumns(HDC dc, int width, int height) {
  m_tips.clear();
  CLutViewEditor& core = Editor();
  const int maxCount = core.GetMaxCount();
  const TipTexts texts{LutModuleString(IDS_TIP_ENTRY), LutModuleString(IDS_TIP_SELECTED), LutModuleString(IDS_TIP_PROTECTED)};
  int k = 0;
  // GetEntryAt(-1) goes on from the entry fetched last, so the core calls made in DrawColumn must
  // not disturb that walk.
  for (CLutColor* entry = core.GetEntryAt(m_first); entry; entry = core.GetEntryAt(-1), ++k) {
    const int x = hl::ColumnLeft(k, m_spacing);
    // A column cut off by the right edge is still drawn: at width 100 and pitch 15, column 6
    // starts at 95, though PageOf counts only 6 columns (0 to 5).
    if (x >= width) break;
    DrawColumn(dc, x, m_first + k, height, maxCount, texts);
  }
}

void CHistogramCtrl::DrawColumn(HDC dc, int x, int pos, int height, int maxCount, const TipTexts& texts) {
  CLutViewEditor& core = Editor();
  const double* rgb = core.GetEntryRgbAt(pos);
  if (!rgb) return;
  const int r = static_cast<int>(rgb[0]), g = static_cast<int>(rgb[1]), b = static_cast<int>(rgb[2]);
  const int count = core.GetEntryCountAt(pos);
  const int status = core.GetEntryStatusAt(pos);
  // `pos` is the place in the list, `index` is what IsSelected and GetCurrentIndex work with; the
  // two must not be exchanged.
  const int index = core.GetEntryIndexAt(pos);
  const int w = m_spacing.width;
  const COLORREF colour = RGB(r, g, b);

  char entryText[128];
  // The string resource is itself the format, so it must take four ints in this order; text beyond
  // 127 characters is cut.
  std::snprintf(entryText, sizeof entryText, static_cast<const char*>(texts.entry), r, g, b, count);

  const int swatchTop = hl::SwatchTop(height, m_spacing);
  Square(dc, x, swatchTop, w, w, colour);
  AddTip(RECT{x, swatchTop, x + w, swatchTop + w}, entryText);

  const int markerTop = hl::MarkerTop(height, m_spacing);
  Square(dc, x, markerTop, w, w, kGrey);
  const int inset = hl::MarkerInset(m_spacing);
  const RECT marker{x, markerTop, x + w, markerTop + w};
  const bool selected = core.IsSelected(index) != 0;
  const bool protectedEntry = status == kLutEntryProtected;
  if (selected) {
    Fill(dc, x + inset, markerTop + inset, w - 2 * inset, kBlue);
    AddTip(marker, texts.selected);
  }
  // Drawn after the blue square, so red covers it when an entry is both; the marker then gets both
  // tips.
  if (protectedEntry) {
    Fill(dc, x + inset, markerTop + inset, w - 2 * inset, kRed);
    AddTip(marker, texts.protectedColour);
  }

  const int h = hl::BarHeight(count, maxCount, height, m_spacing);
  // A count too small for a whole pixel gives h = 0, yet Square still draws a one-pixel line, so a
  // used entry stays visible.
  if (count > 0) {
    const int bottom = hl::BarBottom(height, m_spacing);
    Square(dc, x, bottom - h, w, h, colour);
    AddTip(RECT{x, bottom - h, x + w, bottom}, entryText);
  }

  if (index == core.GetCurrentIndex()) {
    HBRUSH blue = ::CreateSolidBrush(kBlue);
    // Left and top lie one pixel outside the column, right and bottom on the last outline pixel: x
    // = 20 and w = 10 give pixels 19 to 30. It is drawn last so that the column does not cover it.
    RECT frame{x - 1, hl::kMargin - 1, x - 1 + w + 2, hl::kMargin - 1 + height - 2 * hl::kMargin + 2};
    ::FrameRect(dc, &frame, blue);
    ::DeleteObject(blue);
    POINT arrow[7];
    hl::ArrowPolygon(x, m_spacing, arrow);
    HPEN pen = ::CreatePen(PS_SOLID, 1, kBlack);
    HBRUSH red = ::CreateSolidBrush(kRed);
    // The old pen and brush must be selected back before the deletes, since GDI does not free an
    // object still selected into a DC.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, red);
    ::Polygon(dc, arrow, 7);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(red);
  }
}

void CHistogramCtrl::AddTip(const RECT& rect, const CString& text) { m_tips.push_back(HistogramTip{rect, text}); }

void CHistogramCtrl::DestroyToolTip() {
  if (!m_toolTip) return;
  if (m_toolTip->m_hWnd) m_toolTip->DestroyWindow();
  m_toolTip.reset();
}

void CHistogramCtrl::RebuildToolTip() {
  DestroyToolTip();
  // A paint into a caller's DC without the control's window has no window
  // to show tips over.
  if (!m_hWnd) return;
  auto tip = std::make_unique<CLutToolTip>();
  if (!tip->Create(this)) return;
  // The ids start at 1 because of the pre-increment, and follow the order in which the columns
  // added their tips.
  UINT_PTR id = 0;
  for (const HistogramTip& t : m_tips) tip->AddRectTool(this, static_cast<const char*>(t.text), t.rect, ++id, FALSE);
  m_toolTip = std::move(tip);
}

// ---------------------------------------------------------------------------
// Changes and scrolling

void CHistogramCtrl::OnViewChanged(int kind) {
  // Comes first because the list may have become shorter: m_first must be clamped before StripOf
  // places the strips with it.
  UpdateScrollBar();
  const int previous = Editor().GetPreviousPosition();
  if (kind == kLutChangeWhole) {
    m_partialRepaint = false;
    m_paintedOnce = false;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  } else if (kind == kLutChangeCurrent && previous >= 0) {
    // The old frame and arrow have to be erased, so the next paint must fill the background again,
    // but only inside the two strips.
    m_partialRepaint = false;
    m_paintedOnce = false;
    if (m_hWnd) {
      for (int pos : {previous, Editor().GetCurrentPosition()}) {
        const RECT strip = hl::StripOf(pos, m_first, m_height, m_spacing);
        ::InvalidateRect(m_hWnd, &strip, TRUE);
      }
    }
  } else {
    // A change of the current entry with no previous position also ends here, as there is no old
    // frame to erase.
    m_partialRepaint = true;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
}

void CHistogramCtrl::UpdateScrollBar() {
  const int n = ListedEntryCount();
  const int page = hl::PageOf(m_width, m_spacing);
  const int first = hl::ClampFirst(m_first, n, page);
  if (first != m_first) {
    m_first = first;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  if (!m_hWnd) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = n - 1;
  // With 100 entries and a page of 20, nMax is 99 and Windows lets the thumb go to 99 - 20 + 1 =
  // 80, the same last start that ClampFirst allows.
  info.nPage = static_cast<UINT>(std::max(0, std::min(n, page)));
  info.nPos = m_first;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
}

void CHistogramCtrl::SetFirstVisible(int first) {
  // Out-of-range targets are dropped, not clamped: a line step left from 0 asks for -1 and changes
  // nothing.
  if (first < 0 || first > hl::kLastPosition || first == m_first) return;
  m_first = first;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CHistogramCtrl::OnHorizontalScroll(int code) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // SIF_ALL also fetches nTrackPos, the full 32-bit thumb position during a drag; the message
  // itself carries only 16 bits of it.
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
  const int page = hl::PageOf(m_width, m_spacing);
  SetFirstVisible(hl::ScrollTarget(code, m_first, info.nTrackPos, info.nMax, page));
  // Windows does not move the thumb by itself, so the position is written back even when it did
  // not change; range and page stay as they are.
  info.fMask = SIF_POS;
  info.nPos = m_first;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
}

void CHistogramCtrl::OnWheel(int delta) {
  // Going through OnCoreChanged recomputes the page for the new pitch and repaints everything, and
  // it also fires LutChanged to the host.
  if (hl::WheelStep(m_spacing, m_widthFirst, delta >= 1)) OnCoreChanged(kLutChangeWhole);
}

// ---------------------------------------------------------------------------
// Window

LRESULT CHistogramCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The size must be stored before UpdateScrollBar, which derives the page from m_width.
      m_width = LOWORD(static_cast<DWORD>(lParam));
      m_height = HIWORD(static_cast<DWORD>(lParam));
      m_surface = std::make_unique<CMemoryDC>(this, m_width, m_height);
      // The new surface holds no background yet.
      m_paintedOnce = false;
      UpdateScrollBar();
      break;
    case WM_HSCROLL:
      OnHorizontalScroll(LOWORD(static_cast<DWORD>(wParam)));
      return 0;
    case WM_LBUTTONDOWN: {
      const int pos = PositionAt(SignedLow(lParam));
      if (pos >= 0 && pos < ListedEntryCount()) ClickAt(pos);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int pos = PositionAt(SignedLow(lParam));
      // ColorInfo fires once while the pointer moves within a column; a null colour stops
      // positions past the end of the list.
      if (pos >= 0 && pos != m_lastInfo && Editor().GetEntryRgbAt(pos)) {
        FireColorInfoAt(pos);
        m_lastInfo = pos;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      OnWheel(static_cast<short>(HIWORD(static_cast<DWORD>(wParam))));
      return 0;
    case WM_RBUTTONDBLCLK:
      // Without a LUT the toggle is left alone, so m_showAll keeps the value last given to the
      // core.
      if (Editor().GetLutHandle()) {
        m_showAll = m_showAll ? 0 : 1;
        Editor().SetShowAllEntries(m_showAll);
      }
      return 0;
    default:
      break;
  }
  return CLutControlBase::WindowProc(message, wParam, lParam);
}
