/*
 * Turns dispatch calls, mouse messages and painting into calls on one slider object, whose methods
 * are looked up by name. The constructor makes that object and the destructor frees it, but a
 * change of the bar count swaps it for another, so a handle from Slider() must not be kept across
 * such a call. Sizing and painting give the slider its rectangle; a press then starts a move,
 * captured mouse moves advance it and the release stops it, with events fired along the way. The
 * property page at the end edits the bar count and tracks whether the user has changed it.
 */
#include "miniscroll_ctrl.h"

#include "panelhost_ids.h"
#include "panelhost_resource.h"
#include "vengine_slider.h"

namespace {
constexpr const char* kWindowClass = "BxlMiniScrollClass";

// The cast to short keeps the sign: while the mouse is captured it can be left of or above the
// client area, and x = -5 arrives as 0xFFFB, which LOWORD alone would read as 65531.
int SignedLow(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD>(lParam))); }
int SignedHigh(LPARAM lParam) { return static_cast<short>(HIWORD(static_cast<DWORD>(lParam))); }

// The method is picked by a string and its signature by the template argument, here and in the
// calls below, so the two have to be changed together. The caller owns the slider returned and
// frees it with ocDestroy.
OCHANDLE NewSlider(std::int32_t bars) {
  OCHANDLE cls = ocInitSliderClass();
  return ocMethodAs<OcSliderCreateFn>(cls, "mCreate")(cls, bars);
}
}  // namespace

BxlMiniScroll::BxlMiniScroll() : BxlBufferedControl(kWindowClass) {
  using namespace mini_scroll_dispid;
  SetDispatchIID(IID_IBxlMiniScroll);
  SetEventIID(DIID__IBxlMiniScrollEvents);
  // One bar, to agree with the initial value of m_bars.
  m_slider = NewSlider(1);
  // Late-binding clients look a member up by the string and call it by the id, so renaming a C++
  // method must leave both as they are.
  DispMethod<&BxlMiniScroll::AddThump>("AddThump", kAddThump);
  DispProperty<&BxlMiniScroll::ScrollBars, &BxlMiniScroll::SetScrollBars>("nScrollBars", kNScrollBars);
  DispMethod<&BxlMiniScroll::GetThumpPos>("GetThumpPos", kGetThumpPos);
  DispMethod<&BxlMiniScroll::GetRange>("GetRange", kGetRange);
  DispMethod<&BxlMiniScroll::SetThumpRange>("SetThumpRange", kSetThumpRange);
  DispMethod<&BxlMiniScroll::CountThumps>("CountThumps", kCountThumps);
  DispMethod<&BxlMiniScroll::SetBarColor>("SetBarColor", kSetBarColor);
  DispMethod<&BxlMiniScroll::SetRange>("SetRange", kSetRange);
  DispMethod<&BxlMiniScroll::SetThumpPos>("SetThumpPos", kSetThumpPos);
}

BxlMiniScroll::~BxlMiniScroll() {
  if (m_slider) ocDestroy(m_slider);
}

void BxlMiniScroll::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_BxlMiniScrollProp}; }

PfDispStatus BxlMiniScroll::AddThump(LONG bar, LONG value) {
  return Answer(ocMethodAs<OcSliderBarValueFn>(m_slider, "mAddThump")(m_slider, bar, value));
}

PfDispStatus BxlMiniScroll::SetScrollBars(LONG bars) {
  // Refused before anything is stored, so 0 or 101 leaves both m_bars and the slider as they were.
  if (bars < 1 || bars > 100) return {false};
  m_bars = bars;
  // The slider is asked for its own count because m_bars already holds the new one. Setting the
  // count it already has keeps its thumbs, ranges and colours.
  if (ocMethodAs<OcSliderQueryFn>(m_slider, "mCountItem")(m_slider) != bars) {
    // A slider of the new count replaces the old one; its thumbs, ranges
    // and colours go with it. When none can be made the old one stays.
    if (OCHANDLE made = NewSlider(bars)) {
      ocDestroy(m_slider);
      m_slider = made;
      // A new slider has not been given the window's rectangle, and no WM_SIZE follows this call.
      // Without a window yet, the first WM_SIZE supplies it.
      if (m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The height is passed negated, as in WM_SIZE and DrawSurface: a client area 30 pixels
        // high gives 0 - 30 = -30.
        ocMethodAs<OcSliderSetWindowFn>(m_slider, "mSetWindow")(m_slider, client.left, client.top,
                                                                 client.right - client.left,
                                                                 client.top - client.bottom);
      }
    }
  }
  InvalidateControl();
  return {true};
}

// A thumb index outside the bar answers with an end of the bar's range, so the neighbours of a
// thumb can be asked for without a check. With two thumbs, index -1 gives the low end and index 2
// the high end.
LONG BxlMiniScroll::GetThumpPos(LONG bar, LONG thumb) {
  const std::int32_t count = ocMethodAs<OcSliderBarFn>(m_slider, "mCountThump")(m_slider, bar);
  if (thumb < 0 || thumb >= count) {
    std::int32_t low = 0, high = 0;
    ocMethodAs<OcSliderGetRangeFn>(m_slider, "mGetRange")(m_slider, bar, &low, &high);
    return thumb < 0 ? low : high;
  }
  return ocMethodAs<OcSliderThumbFn>(m_slider, "mGetValue")(m_slider, bar, thumb);
}

// The slider writes to locals, so a null pointer from the caller merely drops that output.
LONG BxlMiniScroll::GetRange(LONG bar, LONG* lowOut, LONG* highOut) {
  // The by-reference arguments point at the caller's storage for this call
  // only; nothing keeps them. The slider writes nothing for a bar it does
  // not have, so the caller's storage then keeps what it held.
  std::int32_t low = lowOut ? *lowOut : 0;
  std::int32_t high = highOut ? *highOut : 0;
  const std::int32_t r = ocMethodAs<OcSliderGetRangeFn>(m_slider, "mGetRange")(m_slider, bar, &low, &high);
  if (lowOut) *lowOut = low;
  if (highOut) *highOut = high;
  return r;
}

LONG BxlMiniScroll::SetThumpRange(LONG bar, LONG thumb, LONG minimum, LONG maximum) {
  return ocMethodAs<OcSliderSetThumpRangeFn>(m_slider, "mSetThumpRange")(m_slider, bar, thumb, minimum, maximum);
}

LONG BxlMiniScroll::CountThumps(LONG bar) {
  return ocMethodAs<OcSliderBarFn>(m_slider, "mCountThump")(m_slider, bar);
}

LONG BxlMiniScroll::SetBarColor(LONG bar, LONG red, LONG green, LONG blue) {
  return ocMethodAs<OcSliderSetBarColorFn>(m_slider, "mSetBarColor")(m_slider, bar, red, green, blue);
}

PfDispStatus BxlMiniScroll::SetRange(LONG bar, LONG minimum, LONG maximum) {
  return Answer(ocMethodAs<OcSliderSetRangeFn>(m_slider, "mSetRange")(m_slider, bar, minimum, maximum));
}

PfDispStatus BxlMiniScroll::SetThumpPos(LONG bar, LONG thumb, LONG value) {
  return Answer(ocMethodAs<OcSliderSetThumpPosFn>(m_slider, "mSetThumpPos")(m_slider, bar, thumb, value));
}

// Asks the slider for the held bar and thumb, so it has to run while a move is in progress, before
// mStopMove. ThumpMoved carries the position as a third argument; the parameter list and the
// values passed must agree in number.
void BxlMiniScroll::FireActive(DISPID event) {
  const std::int32_t bar = ocMethodAs<OcSliderQueryFn>(m_slider, "mGetActiveBar")(m_slider);
  const std::int32_t thumb = ocMethodAs<OcSliderQueryFn>(m_slider, "mGetActiveThump")(m_slider);
  if (event == mini_scroll_dispid::kThumpMoved) {
    const std::int32_t pos = ocMethodAs<OcSliderQueryFn>(m_slider, "mGetActivePos")(m_slider);
    FireEvent(event, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4), bar, thumb, pos);
  } else {
    FireEvent(event, EVENT_PARAM(VTS_I4 VTS_I4), bar, thumb);
  }
}

LRESULT BxlMiniScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The slider lays its bars out in the window before the first paint
      // too, so a press finds its thumbs.
      const int width = LOWORD(static_cast<DWORD>(lParam));
      const int height = HIWORD(static_cast<DWORD>(lParam));
      ocMethodAs<OcSliderSetWindowFn>(m_slider, "mSetWindow")(m_slider, 0, 0, width, -height);
      // Leaves the switch instead of returning, so the base class sees the new size too.
      break;
    }
    case WM_LBUTTONDOWN:
      ::SetCapture(m_hWnd);
      // The capture is taken whether or not a thumb was hit, but ThumpDown is fired only for a
      // hit.
      if (ocMethodAs<OcSliderStartMoveFn>(m_slider, "mStartMove")(m_slider, SignedLow(lParam), SignedHigh(lParam)))
        FireActive(mini_scroll_dispid::kThumpDown);
      return 0;
    case WM_MOUSEMOVE:
      // The capture test comes first, so the slider is not moved by a pointer that merely passes
      // over. Only x is passed: a drag goes on when the pointer leaves the bar upwards or
      // downwards.
      if (::GetCapture() == m_hWnd &&
          ocMethodAs<OcSliderMoveFn>(m_slider, "mMove")(m_slider, SignedLow(lParam))) {
        FireActive(mini_scroll_dispid::kThumpMoved);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (::GetCapture() == m_hWnd) {
        // ThumpUp names the thumb that was held: the slider forgets it when
        // the move stops (-1 for the bar when the press met no thumb).
        const std::int32_t bar = ocMethodAs<OcSliderQueryFn>(m_slider, "mGetActiveBar")(m_slider);
        const std::int32_t thumb = ocMethodAs<OcSliderQueryFn>(m_slider, "mGetActiveThump")(m_slider);
        ocMethodAs<OcSliderAddFn>(m_slider, "mStopMove")(m_slider);
        FireEvent(mini_scroll_dispid::kThumpUp, EVENT_PARAM(VTS_I4 VTS_I4), bar, thumb);
        ::ReleaseCapture();
      }
      return 0;
    default:
      break;
  }
  return BxlBufferedControl::WindowProc(message, wParam, lParam);
}

void BxlMiniScroll::DrawSurface(HDC mem, const CRect& bounds, int width, int height) {
  // Set again for each paint, because the bars are drawn at the origin of bounds while WM_SIZE
  // laid them out from 0, 0.
  ocMethodAs<OcSliderSetWindowFn>(m_slider, "mSetWindow")(m_slider, bounds.left, bounds.top, width, -height);

  HCURSOR thumbCursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_CURSOR_THUMP));
  int hotX = 0, hotY = 0;
  ICONINFO info{};
  // GetIconInfo hands out copies of the cursor's bitmaps, which the caller must delete; otherwise
  // each paint would leak them. The cursor itself is a shared resource and is not destroyed.
  if (thumbCursor && ::GetIconInfo(thumbCursor, &info)) {
    hotX = static_cast<int>(info.xHotspot);
    hotY = static_cast<int>(info.yHotspot);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
  }
  const std::int32_t bars = ocMethodAs<OcSliderQueryFn>(m_slider, "mCountItem")(m_slider);
  for (std::int32_t i = 0; i < bars; ++i) {
    const std::int32_t thumbs = ocMethodAs<OcSliderBarFn>(m_slider, "mCountThump")(m_slider, i);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    ocMethodAs<OcSliderGetItemRectFn>(m_slider, "mGetItemRect")(m_slider, i, &x, &y, &w, &h);
    // The colour used when the slider writes none.
    std::uint8_t red = 192, green = 255, blue = 255;
    ocMethodAs<OcSliderGetBarColorFn>(m_slider, "mGetBarColor")(m_slider, i, &red, &green, &blue);
    // DrawEdge with BF_ADJUST shrinks this rectangle to the inside of the edge, so the fill below
    // does not paint over it.
    RECT bar{x, y, x + w, y + h};
    ::DrawEdge(mem, &bar, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST);
    HBRUSH brush = ::CreateSolidBrush(RGB(red, green, blue));
    ::FillRect(mem, &bar, brush);
    ::DeleteObject(brush);
    // Drawn from the last thumb to the first, so where thumbs overlap the one with the lowest
    // index lies on top.
    for (std::int32_t j = thumbs - 1; j >= 0; --j) {
      const std::int32_t at = ocMethodAs<OcSliderThumbFn>(m_slider, "mGetPosEx")(m_slider, i, j);
      // The cursor's hot spot marks the thumb's position.
      if (thumbCursor)
        ::DrawIconEx(mem, at - hotX, y + h / 2 - 1 - hotY, thumbCursor, 0, 0, 0, nullptr, DI_NORMAL);
    }
  }
}

// ---------------------------------------------------------------------------
// Property page

BxlMiniScrollProp::BxlMiniScrollProp() : COlePropertyPage(IDD_MINISCROLLPROP, IDS_MINISCROLLPROP_TITLE) {}

// When the page loads, the property has to reach m_bars before DDX_Text copies m_bars into the
// edit, hence the order of the two lines.
void BxlMiniScrollProp::DoDataExchange(CDataExchange* dx) {
  DDP_Text(dx, IDC_NSCROLLBARS, m_bars, "nScrollBars");
  DDX_Text(dx, IDC_NSCROLLBARS, m_bars);
}

BOOL BxlMiniScrollProp::OnInitDialog() {
  // Loading the edit with the controls' number is no change of the user's.
  m_loading = true;
  const BOOL result = COlePropertyPage::OnInitDialog();
  m_loading = false;
  m_dirty = false;
  return result;
}

BOOL BxlMiniScrollProp::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Filling the edit from code raises EN_CHANGE just as typing does, so m_loading is what tells
  // the two apart.
  if (LOWORD(wParam) == IDC_NSCROLLBARS && HIWORD(wParam) == EN_CHANGE && !m_loading) {
    // The user's change: the page is dirty, and its sheet offers Apply
    // (which the sheet withdraws again once it has applied the pages).
    m_dirty = true;
    const CPropertySheet* sheet = GetSheet();
    // Without a sheet object that has a window, the page's parent window is searched for the Apply
    // button.
    HWND sheetWindow = sheet && sheet->m_hWnd ? sheet->m_hWnd : ::GetParent(m_hWnd);
    if (HWND apply = sheetWindow ? ::GetDlgItem(sheetWindow, ID_APPLY_NOW) : nullptr) ::EnableWindow(apply, TRUE);
  }
  return COlePropertyPage::OnCommand(wParam, lParam);
}

BOOL BxlMiniScrollProp::OnApply() {
  // Sets nScrollBars of every control the page serves (1 to 100; the
  // control refuses anything else).
  const BOOL result = COlePropertyPage::OnApply();
  // After a failed apply the page stays dirty, so IsDirty still reports the pending change.
  if (result) m_dirty = false;
  return result;
}
