/*
 * Keeps up to four sets of counts and two points, draws them, and turns mouse and keyboard input
 * into new point positions. Positions, thumb rectangles and bar heights come from the gt_histogram
 * functions, while this class holds the state and does the window work. InsertDataEx derives the
 * longest length and the maximum that scale the drawing and limit the points. Arrow keys go
 * through SetPositions; a drag runs from OnLButtonDown through OnMouseMove until the button is
 * released. Both ways fire a position event only for a point that changed.
 */
#include "histogram_ctrl.h"

#include <algorithm>

#include "panelhost_ids.h"
#include "panelhost_resource.h"
#include "pf/debug_output.h"

using gt_histogram::Drag;
using gt_histogram::kSetCount;
using gt_histogram::Layout;
using gt_histogram::Mode;

namespace {
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// Mouse coordinates are signed 16-bit values: while the mouse is captured it can be left of or
// above the window, and 0xFFFF must then read as -1, not 65535.
int SignedLow(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD>(lParam))); }
int SignedHigh(LPARAM lParam) { return static_cast<short>(HIWORD(static_cast<DWORD>(lParam))); }

// Right and bottom edges are outside, as usual for a RECT, so rectangles that share an edge never
// both claim a point.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// LineTo leaves out its end point, so exactly `height` pixels are drawn upward from y0, and a
// height of 0 draws nothing.
void VerticalLine(HDC dc, int x, int y0, int height) {
  ::MoveToEx(dc, x, y0, nullptr);
  ::LineTo(dc, x, y0 - height);
}

HCURSOR ModuleCursor(int id) { return ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(id)); }
}  // namespace

CBxlGtHistogramCtrl::CBxlGtHistogramCtrl() {
  m_sets[0].colour = RGB(0, 0, 0);
  m_sets[1].colour = RGB(0x80, 0, 0);
  m_sets[2].colour = RGB(0, 0x80, 0);
  m_sets[3].colour = RGB(0, 0, 0x80);
  SetDispatchIID(DIID__DBxlGtHistogram);
  SetEventIID(DIID__DBxlGtHistogramEvents);
  DispProperty<&CBxlGtHistogramCtrl::ClientEdge, &CBxlGtHistogramCtrl::SetClientEdgeProperty>("ClientEdge");
  DispMethod<&CBxlGtHistogramCtrl::InsertData>("InsertData");
  DispMethod<&CBxlGtHistogramCtrl::SetPositions>("SetPositions");
  DispMethod<&CBxlGtHistogramCtrl::InsertDataEx>("InsertDataEx");
  DispMethod<&CBxlGtHistogramCtrl::SetColor>("SetColor");
  DispMethod<&CBxlGtHistogramCtrl::SetOneSliderMode>("SetOneSliderMode");
  DispMethod<&CBxlGtHistogramCtrl::SetTwoSliderMode>("SetTwoSliderMode");
  DispStockAboutBox();
}

void CBxlGtHistogramCtrl::DoPropExchange(CPropExchange* px) {
  // The low word is the minor and the high word the major version, so this stores 1.0.
  ExchangeVersion(px, MAKELONG(0, 1));
  PX_Bool(px, "ClientEdge", m_edge, TRUE);
}

void CBxlGtHistogramCtrl::OnResetState() { SetClientEdge(m_edge); }

void CBxlGtHistogramCtrl::SetClientEdgeProperty(bool edge) {
  m_edge = edge ? TRUE : FALSE;
  SetClientEdge(m_edge);
  InvalidateControl();
  SetModifiedFlag();
}

void CBxlGtHistogramCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_BxlGtHistogramPropPage}; }

void CBxlGtHistogramCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_PANELHOST, this);
  about.DoModal();
}

// ---------------------------------------------------------------------------
// Data and points

bool CBxlGtHistogramCtrl::InsertDataEx(std::int32_t set, bool use, std::int32_t count, const LONG* values) {
  if (set < 0 || set >= kSetCount || count < 0) return false;
  DataSet& s = m_sets[static_cast<size_t>(set)];
  if (use) {
    // Bit i of m_used stands for set i: using set 2 sets bit 4, and hiding it clears that bit.
    m_used |= 1u << set;
    s.values.clear();
    s.values.shrink_to_fit();
    s.hasValues = false;
    if (values) {
      s.values.assign(values, values + count);
      s.hasValues = true;
      s.length = count;
    }
  } else {
    // Hiding leaves the values and the length stored, but the set no longer counts in the totals
    // below.
    m_used &= ~(1u << set);
  }
  // Both totals are rebuilt from zero because replacing or hiding a set can lower them: with
  // lengths 256 and 100, hiding the longer set brings m_longest down to 100. Starting at 0 also
  // keeps m_maximum from going negative.
  m_longest = 0;
  m_maximum = 0;
  for (int i = 0; i < kSetCount; ++i) {
    if (!(m_used & (1u << i))) continue;
    const DataSet& d = m_sets[static_cast<size_t>(i)];
    m_longest = std::max(m_longest, d.length);
    for (std::int32_t v : d.values) m_maximum = std::max(m_maximum, v);
  }
  InvalidateControl();
  return true;
}

bool CBxlGtHistogramCtrl::SetPositions(std::int32_t white, std::int32_t black) {
  // The limit is the longest used set. Without data m_longest is 0, and the points become white 1
  // and black 0.
  const gt_histogram::Positions p = gt_histogram::ClampPositions(white, black, m_longest);
  const bool whiteChanged = p.white != m_white;
  const bool blackChanged = p.black != m_black;
  // The events carry the position as a 16-bit integer.
  if (whiteChanged)
    FireEvent(gt_histogram_dispid::kWhitePosChanged, EVENT_PARAM(VTS_I2), static_cast<int>(static_cast<SHORT>(p.white)));
  if (blackChanged)
    FireEvent(gt_histogram_dispid::kBlackPosChanged, EVENT_PARAM(VTS_I2), static_cast<int>(static_cast<SHORT>(p.black)));
  m_white = p.white;
  m_black = p.black;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return true;
}

bool CBxlGtHistogramCtrl::SetColor(std::int32_t set, std::int32_t red, std::int32_t green, std::int32_t blue) {
  if (set < 0 || set >= kSetCount) return false;
  m_sets[static_cast<size_t>(set)].colour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  return true;
}

bool CBxlGtHistogramCtrl::SetSliderMode(Mode mode) {
  m_mode = mode;
  InvalidateControl();
  return true;
}

// ---------------------------------------------------------------------------
// Window

Layout CBxlGtHistogramCtrl::CurrentLayout() const {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // Without data the white position serves as the length, so the white thumb stands at the far
  // end: 256 of 256 maps to the full width. OnDraw makes the same choice, and the two must agree
  // or clicks would miss the drawn thumbs.
  const std::int32_t n = m_longest ? m_longest : m_white;
  return gt_histogram::ComputeLayout(client, m_edge != FALSE, m_mode, n, m_white, m_black);
}

LRESULT CBxlGtHistogramCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // lParam may be null here, when the dialog manager asks in general and not about a
      // particular message.
      const MSG* asked = reinterpret_cast<const MSG*>(lParam);
      return gt_histogram::DialogCode(m_mode, m_activeWhite, ::GetKeyState(VK_SHIFT) < 0,
                                      asked && asked->message == WM_CHAR);
    }
    case WM_KEYDOWN:
      // With a single slider there is no other thumb to switch to, so Tab goes to the base class.
      if (wParam == static_cast<WPARAM>(VK_TAB) && m_mode == Mode::kOneSlider) break;
      OnKeyDown(wParam);
      return 0;
    case WM_KEYUP:
    // The default frame painting is skipped; OnDraw draws the sunken edges itself inside the
    // client area.
    case WM_NCPAINT:
      return 0;
    case WM_SETFOCUS:
      // Gaining focus always selects the black point, whichever one was active before. Both focus
      // messages repaint, since the focus mark is drawn only while the window has the focus.
      m_activeWhite = false;
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case WM_KILLFOCUS:
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(SignedLow(lParam), SignedHigh(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(SignedLow(lParam), SignedHigh(lParam));
      return 0;
    case WM_LBUTTONUP:
      m_drag = Drag::kNone;
      // Capture is released only if this window holds it, so another window's capture is left
      // alone.
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      return 0;
    case WM_SETCURSOR:
      // OnMouseMove has chosen the cursor for the client area; passing this on would let the
      // default handling put the class cursor back.
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT) return TRUE;
      break;
    default:
      break;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

void CBxlGtHistogramCtrl::OnKeyDown(WPARAM key) {
  if (key == static_cast<WPARAM>(VK_TAB)) {
    m_activeWhite = !m_activeWhite;
    ::OutputDebugStringA("  Tab\n");
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return;
  }
  int step = 0;
  if (key == static_cast<WPARAM>(VK_LEFT)) step = -1;
  if (key == static_cast<WPARAM>(VK_RIGHT)) step = 1;
  // Keys other than Tab and the two arrows change nothing.
  if (!step) return;
  // SetPositions clamps the step, so with black at 99 and white at 100 the right arrow leaves
  // black at 99 and fires no event.
  if (m_activeWhite)
    SetPositions(m_white + step, m_black);
  else
    SetPositions(m_white, m_black + step);
}

void CBxlGtHistogramCtrl::OnLButtonDown(int x, int y) {
  ::SetFocus(m_hWnd);
  const Layout l = CurrentLayout();
  // The white thumb is tested only in two-slider mode, because its rectangle is computed in
  // one-slider mode too, though it is not drawn there. A click that hits no thumb leaves m_drag at
  // kNone.
  if (m_mode == Mode::kTwoSliders && Inside(l.whiteThumb, x, y)) {
    m_drag = Drag::kWhitePoint;
    m_activeWhite = true;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  } else if (Inside(l.blackThumb, x, y)) {
    m_drag = Drag::kBlackPoint;
    m_activeWhite = false;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  ::SetCapture(m_hWnd);
}

void CBxlGtHistogramCtrl::OnMouseMove(int x, int y) {
  const Layout l = CurrentLayout();
  // Without a drag, moving the mouse only picks the cursor for whatever lies under it.
  if (m_drag == Drag::kNone) {
    LPCSTR arrow = IDC_ARROW;
    HCURSOR cursor = ::LoadCursorA(nullptr, arrow);
    if (Inside(l.blackThumb, x, y))
      cursor = ModuleCursor(IDC_CURSOR_BLACK);
    else if (m_mode == Mode::kTwoSliders && Inside(l.whiteThumb, x, y))
      cursor = ModuleCursor(IDC_CURSOR_WHITE);
    ::SetCursor(cursor);
    return;
  }
  ::SetCursor(ModuleCursor(m_drag == Drag::kWhitePoint ? IDC_CURSOR_WHITE : IDC_CURSOR_BLACK));
  if (m_drag == Drag::kWhitePoint) {
    // No value means the point stays: the mouse is outside the drag area, there is no data, or the
    // position is the same. Neither a repaint nor an event follows then.
    const auto v = gt_histogram::DragWhite(l, x, y, m_longest, m_white, m_black);
    if (!v) return;
    // The old rectangle is saved before m_white changes and the new one computed after, since both
    // the place the thumb leaves and the one it reaches need repainting.
    const RECT old = l.whiteThumb;
    m_white = *v;
    const RECT now = CurrentLayout().whiteThumb;
    ::InvalidateRect(m_hWnd, &old, FALSE);
    ::InvalidateRect(m_hWnd, &now, FALSE);
    FireEvent(gt_histogram_dispid::kWhitePosChanged, EVENT_PARAM(VTS_I2), static_cast<int>(static_cast<SHORT>(m_white)));
  } else {
    const auto v = gt_histogram::DragBlack(l, x, y, m_longest, m_white, m_black);
    if (!v) return;
    const RECT old = l.blackThumb;
    m_black = *v;
    const RECT now = CurrentLayout().blackThumb;
    ::InvalidateRect(m_hWnd, &old, FALSE);
    ::InvalidateRect(m_hWnd, &now, FALSE);
    FireEvent(gt_histogram_dispid::kBlackPosChanged, EVENT_PARAM(VTS_I2), static_cast<int>(static_cast<SHORT>(m_black)));
  }
}

// ---------------------------------------------------------------------------
// Drawing

void CBxlGtHistogramCtrl::OnDraw(CDC* cdc, const CRect& bounds, const CRect&) {
  HDC dc = cdc->m_hDC;
  const std::int32_t n = m_longest ? m_longest : m_white;
  Layout l = gt_histogram::ComputeLayout(bounds, m_edge != FALSE, m_mode, n, m_white, m_black);
  RECT area = l.area;
  // BF_ADJUST shrinks `area` to the inside of its edge, and DrawHistogram below relies on that
  // smaller rectangle to keep off the border.
  if (m_edge) {
    HBRUSH white = ::CreateSolidBrush(kWhite);
    RECT strip = l.strip;
    ::DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &area, white);
    ::DrawEdge(dc, &strip, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &strip, white);
    ::DeleteObject(white);
  }
  HBRUSH light = ::CreateSolidBrush(kLightGrey);
  HBRUSH dark = ::CreateSolidBrush(kGrey);
  // The rectangle is taken by value because DrawEdge shrinks it; the layout's own copy is still
  // needed whole for the focus mark.
  const auto thumb = [&](RECT r) {
    ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &r, light);
  };
  thumb(l.blackThumb);
  if (m_mode == Mode::kTwoSliders) thumb(l.whiteThumb);
  // The mark shows which thumb the arrow keys move. It is left out when white is active in
  // one-slider mode, as no white thumb is drawn there.
  if (m_hWnd && ::GetFocus() == m_hWnd && !(m_mode == Mode::kOneSlider && m_activeWhite)) {
    RECT mark = m_activeWhite ? l.whiteThumb : l.blackThumb;
    mark.left += 1;
    mark.right -= 1;
    mark.top += 3;
    mark.bottom -= 3;
    ::FillRect(dc, &mark, dark);
  }
  ::DeleteObject(light);
  ::DeleteObject(dark);
  DrawHistogram(dc, area);
}

void CBxlGtHistogramCtrl::DrawHistogram(HDC dc, RECT area) {
  using gt_histogram::kMargin;
  const std::int32_t s = area.right - area.left - 2 * kMargin;
  const std::int32_t h = area.bottom - area.top - 2 * kMargin;
  // At least 1, so that sets holding only zeros do not cause a division by zero.
  const std::int32_t m = std::max(m_maximum, 1);
  const int y0 = area.bottom - kMargin;
  const int x0 = area.left + kMargin;
  const std::int32_t n = m_longest;
  HPEN grey = ::CreatePen(PS_SOLID, 1, kGrey);
  HPEN light = ::CreatePen(PS_SOLID, 1, kLightGrey);
  // The context's own pen is kept to draw the axes at the end and to free the created pens for
  // deletion.
  HGDIOBJ original = ::SelectObject(dc, grey);

  // One entry per index plus one more, because MarkerEntry may return n itself. With no data the
  // single entry 0 still serves ColumnIndex's answer of 0.
  std::vector<std::int32_t> table(static_cast<size_t>(std::max(n, 0)) + 1, 0);
  const bool twoSliders = m_mode == Mode::kTwoSliders;
  // Sets are drawn in index order, so where bars share a column a later set covers an earlier one.
  for (int i = 0; i < kSetCount && s > 0; ++i) {
    const DataSet& d = m_sets[static_cast<size_t>(i)];
    if (!(m_used & (1u << i)) || !d.hasValues) continue;
    HPEN pen = ::CreatePen(PS_SOLID, 1, d.colour);
    ::SelectObject(dc, pen);
    for (std::int32_t g = 0; g < s; ++g) {
      const std::int32_t k = gt_histogram::ColumnIndex(g, s, n);
      // A set shorter than the longest counts as 0 past its end: with 100 values on an axis of
      // 256, index 150 gets no bar.
      const std::int32_t v =
          k < d.length && static_cast<size_t>(k) < d.values.size() ? d.values[static_cast<size_t>(k)] : 0;
      const std::int32_t bar = gt_histogram::BarHeight(v, h, m);
      std::int32_t& entry = table[static_cast<size_t>(k)];
      // The table keeps the tallest bar of all drawn sets per index, in pixels, for the grey bars
      // drawn later. It is filled for hidden columns too, so this must come before the range test.
      entry = std::max(entry, bar);
      // Black is inside the coloured range and white is not: with black 64 and white 192, indices
      // 64 to 191 are drawn in colour.
      if (!twoSliders || (m_black <= k && k < m_white)) VerticalLine(dc, x0 + g, y0, bar);
    }
    ::SelectObject(dc, original);
    ::DeleteObject(pen);
  }
  if (twoSliders) {
    for (std::int32_t g = 0; g < s && n != 0; ++g) {
      const std::int32_t k = gt_histogram::ColumnIndex(g, s, n);
      // Columns outside the range get a full-height light line first, then the tallest bar in
      // darker grey over its lower part; the reverse order would hide the bar.
      if (k < m_black || k >= m_white) {
        ::SelectObject(dc, light);
        VerticalLine(dc, x0 + g, y0, h);
        ::SelectObject(dc, grey);
        VerticalLine(dc, x0 + g, y0, table[static_cast<size_t>(k)]);
      }
    }
  } else if (n != 0) {
    // One-slider mode marks just the black point's column, with the same light line and grey bar,
    // on top of the coloured bars.
    const int x = x0 + gt_histogram::MarkerOffset(m_black, s, n);
    ::SelectObject(dc, light);
    VerticalLine(dc, x, y0, h);
    ::SelectObject(dc, grey);
    VerticalLine(dc, x, y0, table[static_cast<size_t>(gt_histogram::MarkerEntry(m_black, n))]);
  }
  ::SelectObject(dc, original);
  ::MoveToEx(dc, x0 - 1, y0, nullptr);
  ::LineTo(dc, area.left + s + kMargin, y0);
  ::MoveToEx(dc, x0 - 1, y0, nullptr);
  ::LineTo(dc, x0 - 1, y0 - h);
  ::DeleteObject(grey);
  ::DeleteObject(light);
}

// ---------------------------------------------------------------------------
// Property page

CBxlGtHistogramPropPage::CBxlGtHistogramPropPage()
    : COlePropertyPage(IDD_PROPPAGE_HISTOGRAM, IDS_PANELHOST_HISTOGRAM_PPG_CAPTION) {}

void CBxlGtHistogramPropPage::DoDataExchange(CDataExchange* dx) {
  // The property exchange must come before the DDX call for the same control, as MFC requires for
  // DDP functions.
  DDP_Check(dx, IDC_CLIENTEDGE, m_edge, "ClientEdge");
  DDX_Check(dx, IDC_CLIENTEDGE, m_edge);
}

BOOL CBxlGtHistogramPropPage::OnInitDialog() {
  const BOOL result = COlePropertyPage::OnInitDialog();
  // The page's window text as the module has always given it.
  SetWindowText("Extented Styles");
  return result;
}

BOOL CBxlGtHistogramPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_CLIENTEDGE && HIWORD(wParam) == BN_CLICKED) {
    // A click writes the property at once.
    UpdateData(TRUE);
    ApplyNow();
    return TRUE;
  }
  return COlePropertyPage::OnCommand(wParam, lParam);
}
