// The viewer's window: drawing through a worker, the print rendering, paint,
// resizing, scroll bars, the wheel, mouse routing to the tool, keys and the
// navigation timer.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw_worker.h"
#include "method_vocabulary.h"
#include "navigation_keys.h"
#include "pf/kernel.h"
#include "vengine_bitmap.h"
#include "view_rules.h"
#include "viewer_ctrl.h"

namespace {

// Coordinates are signed: while the mouse is captured, a point left of the window can come as
// 0xFFFB, which the cast to short turns into -5 instead of 65531.
int SignedLow(LPARAM v) { return static_cast<short>(LOWORD(static_cast<DWORD>(v))); }
int SignedHigh(LPARAM v) { return static_cast<short>(HIWORD(static_cast<DWORD>(v))); }
// GetKeyState goes by the messages already taken from the queue; the mask leaves out bit 0, the
// toggle state.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x80) != 0; }

// What the drawing worker gets and gives back.
struct PartialRedraw {
  OCHANDLE engine = nullptr;
  OCHANDLE bitmap = nullptr;  // out
  OCHANDLE grid = nullptr;    // out
  HDC dc = nullptr;
  int left = 0, top = 0, width = 0, height = 0;
};

void DrawPartial(PartialRedraw& r) {
  // Runs on the worker's thread and only renders; putting the results on the device context is
  // left to OnDraw, after the join.
  r.bitmap = ocMethodAs<OcViewUpdatePartialFn>(r.engine, "mUpdatePartial")(r.engine, r.left, r.top, r.width, r.height);
  r.grid = ocMethodAs<OcViewUpdateGridFn>(r.engine, "mUpdateGrid")(r.engine, r.left, r.top, r.width, r.height);
}

// These keys, those in AnyNavigationKeyDown and those read by NavigationTick must stay the same
// set. A key listed only here would start the timer without a step to take, and one missing from
// AnyNavigationKeyDown could have the timer stopped while it is held.
bool IsNavigationKey(UINT key) {
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
    case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

bool AnyNavigationKeyDown() {
  for (int key : {VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DIVIDE})
    if (KeyDown(key)) return true;
  return false;
}

// The rectangles of an update region of `kind`: the paint rectangle for one
// rectangle, each of the region's for several, none for an empty region.
std::vector<RECT> UpdateRectangles(HRGN update, int kind, const RECT& paint) {
  if (kind == SIMPLEREGION) return {paint};
  if (kind != COMPLEXREGION) return {};
  // The first call only asks for the size, the second fills the buffer. A failure returns 0, which
  // is below the header's size, and gives no rectangles.
  const DWORD size = ::GetRegionData(update, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<std::uint8_t> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (::GetRegionData(update, size, data) != size) return {};
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
  return rects;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

void CBxlViewerCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
  HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
  if (!hdc) return;
  if (!m_engine) {
    ::FillRect(hdc, &bounds, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    return;
  }
  PartialRedraw record;
  record.engine = m_engine;
  record.dc = hdc;
  record.left = invalid.left;
  record.top = invalid.top;
  record.width = invalid.right - invalid.left;
  record.height = invalid.bottom - invalid.top;
  // One worker per rectangle, joined before drawing: the engine is never
  // used by two threads at once.
  const bool ran = draw_worker::RunAndWait([&record] { DrawPartial(record); },
                                           [this] {
                                             std::int32_t total = 0, done = 0;
                                             const bool known =
                                                 m_getProgress && m_getProgress(m_engine, &total, &done) != 0;
                                             if (draw_worker::WaitCursorWanted(known, total, done))
                                               ShowWaitCursor(FALSE);
                                           });
  if (!ran) return;
  // Either handle may be missing on its own, so image and grid are exposed separately, the grid on
  // top of the image.
  if (record.bitmap)
    ocMethodAs<OcBmExposeFn>(record.bitmap, "mExpose")(record.bitmap, hdc, record.left, record.top);
  if (record.grid)
    ocMethodAs<OcViewExposeGridFn>(m_engine, "mExposeGrid")(m_engine, hdc, record.grid, record.left, record.top,
                                                            record.width, record.height);
  ocDestroy(record.bitmap);
  ocDestroy(record.grid);
  ShowWaitCursor(TRUE);
}

void CBxlViewerCtrl::OnPaint() {
  // The handles are cleared below so that the next paint does not destroy them a second time.
  ocDestroy(m_blinkA);
  ocDestroy(m_blinkB);
  m_blinkA = m_blinkB = nullptr;
  // The update region is read before painting validates it.
  HRGN update = ::CreateRectRgn(0, 0, 0, 0);
  const int kind = ::GetUpdateRgn(m_hWnd, update, FALSE);
  // Given to the engine before any rendering, so this paint already follows the present grid
  // setting.
  EngineFlag(OC_VIEW_FLAG_GRID, MethodActivated(kFlagViewGrid) ? 1 : 0);
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) {
    ::DeleteObject(update);
    return;
  }
  const RECT paint = ps.rcPaint;
  const RECT image = ImagePixelRect();
  RECT drawn{0, 0, 0, 0};
  // Without an engine drawn stays empty, and the whole update region gets the workspace colour.
  if (m_engine) ::IntersectRect(&drawn, &image, &paint);
  HRGN imageArea = ::CreateRectRgn(drawn.left, drawn.top, drawn.right, drawn.bottom);
  if (!::IsRectEmpty(&drawn)) {
    // SelectClipRgn copies the region, so clip can be deleted right after it. The clip keeps the
    // rendering off parts that are not being updated.
    HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(clip, imageArea, update, RGN_AND);
    ::SelectClipRgn(dc, clip);
    ::DeleteObject(clip);
    CDC* cdc = CDC::FromHandle(dc);
    // One rendering per rectangle of the update region, each only where
    // the image is.
    for (const RECT& piece : UpdateRectangles(update, kind, paint)) {
      RECT part{0, 0, 0, 0};
      if (::IntersectRect(&part, &piece, &drawn)) OnDraw(cdc, CRect(part), CRect(part));
    }
  }
  // The rest of the update region in the workspace colour.
  HRGN outside = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(outside, update, imageArea, RGN_DIFF);
  ::SelectClipRgn(dc, outside);
  ::FillRect(dc, &paint, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  ::SelectClipRgn(dc, update);
  // Drawn last and clipped to the whole update region again, as the overlay may lie across both
  // the image and the area around it.
  if (m_holder) m_holder->Draw(dc);
  ::DeleteObject(outside);
  ::DeleteObject(imageArea);
  ::DeleteObject(update);
  ::EndPaint(m_hWnd, &ps);
}

void CBxlViewerCtrl::PrintToDC(HDC dc) {
  if (!m_engine || !dc) return;
  const int devicePpi = ::GetDeviceCaps(dc, LOGPIXELSX);
  auto pushPort = ocMethodAs<OcViewActionFn>(m_engine, "mPushPort");
  auto popPort = ocMethodAs<OcViewActionFn>(m_engine, "mPopPort");
  // The print uses the live engine view: it is saved here, set to scale 1.0, moved and resized
  // below, and brought back by popPort, which each path after this point reaches.
  pushPort(m_engine);
  const double resolution = GetImageResolution();
  // Keeps the physical size: an image of 300 pixels per inch on a device of 600 gives 0.5, so 1000
  // source pixels are stretched to 2000. A device that reports no resolution gets one pixel for
  // one.
  const double ratio = devicePpi > 0 ? resolution / devicePpi : 1.0;
  double left = 0, top = 0, right = 0, bottom = 0;
  OCHANDLE bitmap = nullptr;
  if (ApplyScale(1.0, TRUE) &&
      ocMethodAs<OcViewGetExtentFn>(m_engine, "mGetExtent")(m_engine, &left, &top, &right, &bottom)) {
    if (m_uiMode == kToolsSelect && !m_selection.IsEmpty()) {
      const ToolExtent s = m_selection.GetExtent();
      left = s.left, top = s.top, right = s.right, bottom = s.bottom;
    }
    // The port's corner is moved to the rectangle's left top and its size set to the rectangle's,
    // so mUpdate renders just that part.
    if (ocMethodAs<OcViewPairFn>(m_engine, "mOffsetPort")(m_engine, left, top) &&
        EngineSetPort(right - left, bottom - top))
      bitmap = ocMethodAs<OcViewUpdateFn>(m_engine, "mUpdate")(m_engine);
  }
  if (bitmap) {
    // The whole rendering, stretched into the device's share of it. In a
    // scalable mapping mode the extents carry the same ratio; the caller's
    // extents come back afterwards.
    const int sourceWidth = static_cast<int>(std::trunc(right - left));
    const int sourceHeight = static_cast<int>(std::trunc(bottom - top));
    const int width = static_cast<int>(std::trunc(sourceWidth / ratio));
    const int height = static_cast<int>(std::trunc(sourceHeight / ratio));
    const int resolutionExtent = static_cast<int>(resolution);
    SIZE viewport{0, 0}, window{0, 0};
    const bool extentsSet = devicePpi > 0 &&
                            ::SetViewportExtEx(dc, resolutionExtent, resolutionExtent, &viewport) &&
                            ::SetWindowExtEx(dc, devicePpi, devicePpi, &window);
    ocMethodAs<OcBmExposeExFn>(bitmap, "mExposeEx")(bitmap, dc, 0, 0, width, height, 0, 0, sourceWidth, sourceHeight,
                                                     SRCCOPY);
    if (extentsSet) {
      ::SetWindowExtEx(dc, window.cx, window.cy, nullptr);
      ::SetViewportExtEx(dc, viewport.cx, viewport.cy, nullptr);
    }
    ocDestroy(bitmap);
  }
  popPort(m_engine);
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CBxlViewerCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT keys = static_cast<UINT>(wParam);
  // Decoded once for all cases, but meaningful only where lParam holds two packed words; for
  // WM_SIZE they are the new width and height.
  const int x = SignedLow(lParam);
  const int y = SignedHigh(lParam);
  switch (message) {
    case WM_PRINT:
      PrintToDC(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SIZE: {
      const LRESULT r = COleControl::WindowProc(message, wParam, lParam);
      OnSize(x, y);
      return r;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(static_cast<DWORD>(wParam)),
               static_cast<short>(HIWORD(static_cast<DWORD>(wParam))));
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel's position is in screen coordinates, unlike that of the button messages;
      // OnMouseWheel converts it.
      OnMouseWheel(LOWORD(static_cast<DWORD>(wParam)), static_cast<short>(HIWORD(static_cast<DWORD>(wParam))), x, y);
      return COleControl::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
      ::SetFocus(m_hWnd);
      // Capture keeps the moves and the release coming when a drag leaves the window.
      if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
      if (m_holder) m_holder->OnLButtonDown(keys, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (m_holder) m_holder->OnLButtonUp(keys, x, y);
      ReleaseCaptureUnless(keys & (MK_RBUTTON | MK_MBUTTON));
      return 0;
    case WM_LBUTTONDBLCLK:
      if (m_holder) {
        // Windows sends this in place of the second press. The tool gets a full click here, and
        // the WM_LBUTTONUP that follows brings it one more release.
        m_holder->OnLButtonDown(keys, x, y);
        m_holder->OnLButtonUp(keys, x, y);
      }
      return 0;
    case WM_RBUTTONDOWN:
      if (m_holder) {
        m_holder->OnRButtonDown(keys, x, y);
        ReleaseCaptureUnless(keys & (MK_LBUTTON | MK_MBUTTON));
      } else if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
      }
      return 0;
    case WM_RBUTTONUP:
      if (m_holder) {
        m_holder->OnRButtonUp(keys, x, y);
        ReleaseCaptureUnless(keys & (MK_LBUTTON | MK_MBUTTON));
      } else if (::GetCapture() == m_hWnd) {
        ReleaseCaptureUnless(keys & (MK_LBUTTON | MK_MBUTTON));
      }
      return 0;
    case WM_MBUTTONDOWN:
      if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
      return 0;
    case WM_MBUTTONUP:
      if (::GetCapture() == m_hWnd && !(keys & (MK_LBUTTON | MK_RBUTTON))) ::ReleaseCapture();
      return 0;
    case WM_MOUSEMOVE:
      if (m_holder) m_holder->OnMouseMove(keys, x, y);
      return 0;
    case WM_SETCURSOR:
      // Outside the client area, as over the scroll bars, the base class picks the cursor.
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT) return OnSetCursor(HTCLIENT);
      break;
    case WM_SETFOCUS: {
      const LRESULT r = COleControl::WindowProc(message, wParam, lParam);
      if (m_holder) m_holder->OnSetFocus();
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = COleControl::WindowProc(message, wParam, lParam);
      if (m_holder) m_holder->OnKillFocus();
      return r;
    }
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam));
      // OnKeyUp has just sent a new press of the right arrow, and the base class does not get this
      // release.
      if (static_cast<UINT>(wParam) == VK_CONTROL && KeyDown(VK_RIGHT)) return 0;
      break;
    case WM_TIMER:
      OnViewerTimer(static_cast<std::uintptr_t>(wParam));
      return 0;
    default:
      break;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

void CBxlViewerCtrl::ReleaseCaptureUnless(UINT otherButtons) {
  // The buttons share one capture, so it stays while another button is down. The outlook ends even
  // when this window did not hold the capture.
  if (otherButtons) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  EndOutlook();
}

BOOL CBxlViewerCtrl::OnSetCursor(UINT) {
  // TRUE either way tells Windows that the cursor is set, so it does not put the class cursor
  // back.
  if (m_holder && m_holder->Tool()) {
    m_holder->ShowCursor();
    return TRUE;
  }
  if (HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_cursorId))) ::SetCursor(cursor);
  return TRUE;
}

void CBxlViewerCtrl::OnActivated() { ShowScrollBars(MethodActivated(kScrollBars) != 0); }

// Both bars shown (disabled while the image fits) or hidden.
void CBxlViewerCtrl::ShowScrollBars(bool show) {
  if (m_hWnd) ::ShowScrollBar(m_hWnd, SB_BOTH, show ? TRUE : FALSE);
}

void CBxlViewerCtrl::OnSize(int width, int height) {
  ShowScrollBars(MethodActivated(kScrollBars) != 0);
  if (!m_engine) return;
  // A window without size keeps the view it had.
  if (width <= 0 || height <= 0) return;
  // The port takes the new size first, because keeping inside and the zoom limits are worked out
  // against it.
  EngineSetPort(width, height);
  EnforceKeepInside();
  UpdateZoomAvailability();
}

void CBxlViewerCtrl::OnScroll(int bar, int code, int position) {
  // Only a switch between the axes: 1 for the horizontal bar, 0 for the vertical.
  const int sign = bar == SB_HORZ ? 1 : 0;
  auto scroll = [&](int percent) {
    if (sign)
      ScrollByPercent(percent, 0);
    else
      ScrollByPercent(0, percent);
  };
  switch (code) {
    case SB_LINEUP:
      scroll(-10);
      break;
    case SB_LINEDOWN:
      scroll(10);
      break;
    case SB_PAGEUP:
      scroll(-100);
      break;
    case SB_PAGEDOWN:
      scroll(100);
      break;
    case SB_THUMBTRACK: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      ::GetScrollInfo(m_hWnd, bar, &info);
      // With keep-inside on, each move refreshes the bar through EnforceKeepInside, so the next
      // message is measured from the position reached so far and not from where the drag began.
      if (position == info.nPos) return;
      const SIZE client = ClientSize();
      const int move = view_rules::ThumbTrackMove(position, info.nPos, static_cast<int>(info.nPage),
                                                  bar == SB_HORZ ? client.cx : client.cy);
      if (bar == SB_HORZ)
        MoveViewBy(move, 0);
      else
        MoveViewBy(0, move);
      break;
    }
    default:
      break;
  }
}

void CBxlViewerCtrl::OnMouseWheel(UINT keys, int delta, int screenX, int screenY) {
  const int n = view_rules::WheelNotches(delta);
  POINT p{screenX, screenY};
  ::ScreenToClient(m_hWnd, &p);
  const SIZE client = ClientSize();
  // The point under the pointer is the pivot. In a client of 800 by 600 with the pointer at (600,
  // 300), cx is -200 and cy 0: the view moves by (200, 0), turns or scales about the centre and
  // moves back by (-200, 0), so that the point stays under the pointer unless EnforceKeepInside
  // shifts it.
  const double cx = client.cx * 0.5 - p.x;
  const double cy = client.cy * 0.5 - p.y;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  if (ctrl && shift) {
    EngineMove(-cx, -cy);
    EngineRotateDeg(-n * m_wheelStep, FALSE);
    EngineMove(cx, cy);
    EnforceKeepInside();
    InvalidateAll(true);
  } else if (ctrl) {
    EngineMove(-cx, -cy);
    ApplyScale(view_rules::WheelScaleFactor(n), FALSE);
    EngineMove(cx, cy);
    EnforceKeepInside();
    InvalidateAll(true);
  } else if (shift) {
    ScrollByPercent(10 * n, 0);
  } else {
    ScrollByPercent(0, 10 * n);
  }
}

void CBxlViewerCtrl::OnKeyDown(UINT key) {
  // While the outlook is open, Escape is the only key that does anything here.
  if (MethodActivated(kViewOutlook)) {
    if (key == VK_ESCAPE) CancelTool();
    return;
  }
  if (key == VK_CONTROL) {
    if (m_holder) m_holder->OnCtrlDown();
  } else if (key == VK_ESCAPE) {
    CancelTool();
  } else if (IsNavigationKey(key) && m_keyRepeat > navigation::kStartCounter) {
    ::SetTimer(m_hWnd, navigation::kTimerId, 0, nullptr);
    // Leaving the idle value makes the test above fail for the auto-repeated WM_KEYDOWN, which
    // would otherwise restart the timer.
    m_keyRepeat = navigation::kStartCounter;
  }
}

void CBxlViewerCtrl::OnKeyUp(UINT key) {
  if (key == VK_CONTROL) {
    if (m_holder) m_holder->OnCtrlUp();
    // Navigation goes on without Ctrl while the right arrow is held.
    if (KeyDown(VK_RIGHT)) ::keybd_event(VK_RIGHT, 0, 0, 0);
    return;
  }
  if (IsNavigationKey(key) && !AnyNavigationKeyDown()) {
    ::KillTimer(m_hWnd, navigation::kTimerId);
    m_keyRepeat = navigation::kIdleCounter;
  }
}

void CBxlViewerCtrl::OnViewerTimer(std::uintptr_t id) {
  // The control takes its own two timers; any other id, such as a band timer's, goes to the tool.
  if (id == kBlinkTimerId) {
    BlinkTick();
    return;
  }
  if (id == navigation::kTimerId) {
    NavigationTick();
    return;
  }
  if (m_holder) m_holder->OnTimer(id);
}

void CBxlViewerCtrl::NavigationTick() {
  navigation::Keys keys;
  // The keys are read afresh at each tick, so keys held together, such as left and up, reach
  // TickStep together.
  keys.ctrl = KeyDown(VK_CONTROL);
  keys.multiply = KeyDown(VK_MULTIPLY);
  keys.divide = KeyDown(VK_DIVIDE);
  keys.add = KeyDown(VK_ADD);
  keys.subtract = KeyDown(VK_SUBTRACT);
  keys.pageUp = KeyDown(VK_PRIOR);
  keys.pageDown = KeyDown(VK_NEXT);
  keys.right = KeyDown(VK_RIGHT);
  keys.left = KeyDown(VK_LEFT);
  keys.down = KeyDown(VK_DOWN);
  keys.up = KeyDown(VK_UP);
  const navigation::Step step = navigation::TickStep(keys);
  int delay = 0;
  ::SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  const navigation::Pace pace = navigation::NextPace(m_keyRepeat, delay);
  // SetTimer with the same id replaces the running timer's period; a negative period leaves it as
  // it is.
  if (pace.periodMs >= 0) ::SetTimer(m_hWnd, navigation::kTimerId, static_cast<UINT>(pace.periodMs), nullptr);
  m_keyRepeat = pace.counter;
  if (step.dx || step.dy) ScrollByPercent(step.dx, step.dy);
  // A change of 0.1 becomes the relative factor 1.1. Scale and Rotate apply their own availability
  // tests.
  if (step.scaleChange != 0.0) Scale(1.0 + step.scaleChange, FALSE);
  if (step.rotationSteps) Rotate(step.rotationSteps * m_wheelStep, FALSE);
}
