/*
 * Turns the cube view's mouse, wheel, timer and menu messages into rotations of the edit core and
 * changes to m_scene, then invalidates the window so that OnDraw paints both through
 * PaintCubeScene. WindowProc hands each message to its handler. Dragging and spinning exclude each
 * other: each starts only while the other is off, and both use m_lastX and m_lastY. The hovered
 * entry is held by palette index, not list position, because a rotation can reorder the
 * depth-sorted list.
 */
#include "cube_ctrl.h"

#include <cstdio>

#include "cube_resource.h"
#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "pf/afxmenu.h"
#include "pf/menu.h"
#include "pf/resources.h"

namespace cl = cube_layout;

namespace {

// The cast to short keeps the sign: a captured pointer 5 pixels left of the client arrives as
// 0xFFFB and must read as -5, not 65531.
int SignedLow(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD>(lParam))); }
int SignedHigh(LPARAM lParam) { return static_cast<short>(HIWORD(static_cast<DWORD>(lParam))); }

// The smallest client side that gets a new scale.
constexpr int kMinSide = 6;

}  // namespace

CCubeCtrl::CCubeCtrl() : CLutControlBase(LutViewKind::kCube, kLutViewCube, IDD_ABOUTBOX_CUBE, CLSID_CubePropPage) {
  // The dots are drawn far to near, so the list stays in depth order.
  Editor().SetSortOrder(kLutSortDepth);
  Editor().Rotate(cl::kDefaultAngleX, cl::kDefaultAngleY, cl::kDefaultAngleZ);
}

CCubeCtrl::~CCubeCtrl() {
  DestroyToolTip();
  FreeSurface();
}

// Frees the old surface first, so it can run on every resize. Without a size m_surfaceDc stays
// null, and OnDraw then paints straight into its target.
void CCubeCtrl::MakeSurface() {
  FreeSurface();
  if (m_width <= 0 || m_height <= 0) return;
  HDC screen = ::GetDC(nullptr);
  m_surfaceDc = ::CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would have no colours.
  m_surfaceBitmap = ::CreateCompatibleBitmap(screen, m_width, m_height);
  ::ReleaseDC(nullptr, screen);
  m_surfaceOld = ::SelectObject(m_surfaceDc, m_surfaceBitmap);
}

void CCubeCtrl::FreeSurface() {
  // The DC stands for all three handles: they are made and cleared together.
  if (!m_surfaceDc) return;
  ::SelectObject(m_surfaceDc, m_surfaceOld);
  ::DeleteObject(m_surfaceBitmap);
  ::DeleteDC(m_surfaceDc);
  m_surfaceDc = nullptr;
  m_surfaceBitmap = nullptr;
  m_surfaceOld = nullptr;
}

// ---------------------------------------------------------------------------
// Paint

void CCubeCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
  const int width = bounds.Width(), height = bounds.Height();
  // A copy, so that the drag flag and the offset below apply to this paint alone and do not add up
  // in m_scene.
  CubeScene scene = m_scene;
  scene.dragging = m_dragging;
  if (!m_surfaceDc || width != m_width || height != m_height) {
    // No surface of this size (a paint into another DC): straight into it.
    scene.cx += bounds.left;
    scene.cy += bounds.top;
    PaintCubeScene(dc->GetSafeHdc(), invalid, Editor(), scene);
    return;
  }
  // The surface starts at (0, 0), so the dirty area loses the offset of the bounds: with
  // bounds.left 10, an invalid.left of 30 becomes 20.
  CRect dirty = invalid;
  dirty.OffsetRect(-bounds.left, -bounds.top);
  PaintCubeScene(m_surfaceDc, dirty, Editor(), scene);
  ::BitBlt(dc->GetSafeHdc(), bounds.left, bounds.top, width, height, m_surfaceDc, 0, 0, SRCCOPY);
}

void CCubeCtrl::Repaint() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CCubeCtrl::OnViewChanged(int) {
  // Also with an empty list, so that the dots of a released LUT go.
  Repaint();
}

void CCubeCtrl::OnTakingLut(BOOL quantised) {
  if (!quantised) m_scene.band.Full();
}

void CCubeCtrl::OnSetLevel(LONG maxLevel, LONG minLevel) {
  const int top = static_cast<int>(maxLevel), bottom = static_cast<int>(minLevel);
  // A host that repeats the same limits causes no repaint.
  if (top == m_scene.band.top && bottom == m_scene.band.bottom) return;
  m_scene.band.top = top;
  m_scene.band.bottom = bottom;
  Repaint();
}

// ---------------------------------------------------------------------------
// Size

void CCubeCtrl::Resize(int width, int height) {
  // Done before any early return, so that the indicator keeps covering the client and its
  // coordinates stay equal to the view's.
  m_indicator.Cover(this);
  // A smaller client, such as the 0 x 0 of a minimised window, keeps the last size, centre and
  // radius. The radius thus stays above 0, which DragTurn and SpinSpeed need as they divide by it.
  if (width >= kMinSide && height >= kMinSide) {
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_radius = cl::ScaleRadius(width, height);
    Editor().SetScale(m_radius, m_radius, m_radius);
    m_scene.cx = width / 2;
    m_scene.cy = height / 2;
    m_scene.dotScale = cl::DotScale(m_radius);
  }
  MakeSurface();
}

// ---------------------------------------------------------------------------
// Mouse

void CCubeCtrl::OnMouseMove(int x, int y, WPARAM keys) {
  if (m_dragging) {
    const cl::Turn turn = cl::DragTurn(m_lastX, m_lastY, x, y, m_radius);
    // Each step is measured from the previous move, so the turns of a drag add up.
    m_lastX = x;
    m_lastY = y;
    if (turn.a != 0 || turn.b != 0) {
      if (keys & MK_SHIFT) {
        // With Shift the vertical movement turns about z instead of x.
        Editor().Rotate(0, turn.b, turn.a);
      } else {
        Editor().Rotate(turn.a, turn.b, 0);
      }
      // Forgetting the hovered entry also keeps the button release from acting as a click after a
      // real turn. A press and release without a turn keeps it, and OnLeftUp then clicks that
      // entry.
      m_scene.hoveredIndex = -1;
      Repaint();
    }
  } else if (m_spinning) {
    m_lastX = x;
    m_lastY = y;
    // Unlike a drag, the spin measures from its start point, so a pointer at rest away from it
    // keeps the cube turning.
    m_speed = cl::SpinSpeed(m_startX, m_startY, x, y, m_radius);
    // Windows normally sends WM_SETCURSOR ahead of the move, when m_lastX and m_lastY were still
    // old, so the cursor is chosen again here.
    OnSetCursor();
  } else {
    HitTest(x, y);
  }
  // Positions are absolute, so the next move that is handled makes up the distance of the dropped
  // ones.
  DropQueued(WM_MOUSEMOVE);
}

void CCubeCtrl::HitTest(int x, int y) {
  const int pos = CubeEntryAt(Editor(), m_scene, x, y);
  CLutColor* hit = pos >= 0 ? Editor().GetEntryAt(pos) : nullptr;
  const int index = hit ? hit->GetIndex() : -1;
  // Nothing is redrawn or reported while the pointer stays on the same entry or on empty ground.
  if (index == m_scene.hoveredIndex) return;
  const int reach = cl::HoverReach(m_scene.sizeByCount, m_scene.dotScale);
  if (m_hWnd && hit) {
    // Centred on the pointer, which may be at the dot's rim. The far rim is then a full diameter
    // away, and the reach is the diameter of the largest dot.
    const RECT around{x - 2 - reach, y - 2 - reach, x + 2 + reach + 1, y + 2 + reach + 1};
    ::InvalidateRect(m_hWnd, &around, FALSE);
  }
  // The old ring goes from where its entry's dot is now: a turn or a
  // rebuild since the last move may have moved it in the list.
  const int oldPos = CubeShownPositionOf(Editor(), m_scene, m_scene.hoveredIndex);
  if (m_hWnd && oldPos >= 0) {
    if (CLutColor* old = Editor().GetEntryAt(oldPos)) {
      const int ox = m_scene.cx + static_cast<int>(old->x), oy = m_scene.cy + static_cast<int>(old->y);
      const RECT around{ox - reach, oy - reach, ox + reach + 1, oy + reach + 1};
      ::InvalidateRect(m_hWnd, &around, FALSE);
    }
  }
  m_scene.hoveredIndex = index;
  RebuildToolTip(x, y, hit ? pos : -1);
  if (hit) FireColorInfoAt(pos);
}

void CCubeCtrl::RebuildToolTip(int x, int y, int pos) {
  DestroyToolTip();
  CLutColor* entry = pos >= 0 ? Editor().GetEntryAt(pos) : nullptr;
  if (!m_hWnd || !entry) return;
  // If the string does not load, the format stays empty and so does the tip's text.
  char format[256] = {};
  ::LoadStringA(PfThisModule(), IDS_TIP_ENTRY, format, sizeof format);
  char text[256];
  // The loaded format must take red, green, blue and the count in this order. Longer text is cut
  // to fit the buffer.
  std::snprintf(text, sizeof text, format, static_cast<int>(entry->r), static_cast<int>(entry->g),
                static_cast<int>(entry->b), entry->GetCount());
  // From one rim of a dot of radius 10 the other is 20 pixels away, so a half side of 20 covers
  // the whole dot wherever the pointer is in it.
  const int half = 2 * CubeDotRadius(Editor(), *entry, m_scene);
  auto tip = std::make_unique<CLutToolTip>();
  if (!tip->Create(this)) return;
  tip->AddRectTool(this, text, RECT{x - half, y - half, x + half, y + half}, 1, TRUE);
  m_toolTip = std::move(tip);
}

void CCubeCtrl::DestroyToolTip() {
  if (!m_toolTip) return;
  if (m_toolTip->m_hWnd) m_toolTip->DestroyWindow();
  m_toolTip.reset();
}

void CCubeCtrl::OnLeftUp() {
  if (m_spinning) {
    StopSpin();
    // The release that ends a spin must not click the entry hovered before the spin.
    m_scene.hoveredIndex = -1;
  }
  if (m_dragging) {
    m_dragging = false;
    ::ReleaseCapture();
  }
  // The click acts on the ringed entry, wherever a turn or a rebuild has
  // moved it in the list; on nothing when it is gone or out of the band.
  const int pos = CubeShownPositionOf(Editor(), m_scene, m_scene.hoveredIndex);
  if (pos >= 0) ClickAt(pos);
}

void CCubeCtrl::StartOrStopSpin(int x, int y) {
  if (m_spinning) {
    StopSpin();
    return;
  }
  ::ReleaseCapture();
  // With start and last point equal, the cursor is the dot and the speeds are 0 until the pointer
  // leaves the dead zone.
  m_startX = m_lastX = x;
  m_startY = m_lastY = y;
  m_speed = cl::Turn{};
  m_spinning = true;
  SetTimer(cl::kSpinTimer, cl::kSpinPeriodMs);
  m_indicator.ShowAt(x, y);
}

void CCubeCtrl::StopSpin() {
  // Lets callers stop without asking whether a spin is running.
  if (!m_spinning) return;
  KillTimer(cl::kSpinTimer);
  m_spinning = false;
  m_indicator.Hide();
}

void CCubeCtrl::OnMiddleDown(int x, int y) {
  // A right click clears m_middleAllowed; a menu command or a left press sets it again. The HSV
  // wheel does not spin.
  if (!m_middleAllowed || m_dragging || m_scene.mode != cl::kRgbCube) return;
  StartOrStopSpin(x, y);
}

void CCubeCtrl::SpinTick() {
  if (m_speed.a != 0 || m_speed.b != 0) {
    Editor().Rotate(m_speed.a, m_speed.b, 0);
    Repaint();
  }
}

void CCubeCtrl::OnWheel(int delta, WPARAM keys) {
  if (m_dragging || m_spinning || m_scene.mode != cl::kRgbCube) return;
  const double step = cl::WheelStep(delta);
  // Shift turns about y, Ctrl about z, neither about x; Shift wins when both are held.
  if (keys & MK_SHIFT) {
    Editor().Rotate(0, -step, 0);
  } else if (keys & MK_CONTROL) {
    Editor().Rotate(0, 0, step);
  } else {
    Editor().Rotate(step, 0, 0);
  }
  Repaint();
}

void CCubeCtrl::OnRightDown(int x, int y) {
  StopSpin();
  // Kept for the menu's spin command, which carries no pointer position and starts the spin here.
  m_lastX = x;
  m_lastY = y;
  m_middleAllowed = false;
  CMenu menu;
  // The menu of this module, whichever module the host's resources are in.
  if (!menu.Attach(::LoadMenuA(PfThisModule(), MAKEINTRESOURCEA(IDR_CUBE_MENU)))) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup) {
    const bool cube = m_scene.mode == cl::kRgbCube;
    popup->CheckMenuRadioItem(ID_CUBE_RGB, ID_CUBE_HSV_WHEEL, cube ? ID_CUBE_RGB : ID_CUBE_HSV_WHEEL, MF_BYCOMMAND);
    // The item says the opposite of the flag: it is checked when sizing by count is off.
    popup->CheckMenuItem(ID_CUBE_SAME_SIZE, MF_BYCOMMAND | (m_scene.sizeByCount ? MF_UNCHECKED : MF_CHECKED));
    const UINT enable = MF_BYCOMMAND | (cube ? MF_ENABLED : MF_GRAYED);
    popup->EnableMenuItem(ID_CUBE_DEFAULT_POSITION, enable);
    popup->EnableMenuItem(ID_CUBE_SPIN, enable);
    POINT at{x, y};
    ::ClientToScreen(m_hWnd, &at);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
  }
  menu.DestroyMenu();
}

void CCubeCtrl::DefaultOrientation() { Editor().SetRotation(cl::kDefaultAngleX, cl::kDefaultAngleY, cl::kDefaultAngleZ); }

void CCubeCtrl::OnCommand(UINT id) {
  // Must come before the switch, because the spin command goes through OnMiddleDown, which refuses
  // while this is false.
  m_middleAllowed = true;
  switch (id) {
    case ID_CUBE_RGB:
      m_scene.mode = cl::kRgbCube;
      DefaultOrientation();
      break;
    case ID_CUBE_HSV_WHEEL:
      // Needed before the mode changes, or the timer would go on turning the wheel.
      StopSpin();
      m_scene.mode = cl::kHsvWheel;
      DefaultOrientation();
      break;
    case ID_CUBE_SAME_SIZE:
      m_scene.sizeByCount = m_scene.sizeByCount ? 0 : 1;
      break;
    case ID_CUBE_DEFAULT_POSITION:
      if (m_scene.mode == cl::kRgbCube) DefaultOrientation();
      break;
    case ID_CUBE_SPIN:
      OnMiddleDown(m_lastX, m_lastY);
      break;
    default:
      break;
  }
  Repaint();
}

bool CCubeCtrl::OnSetCursor() {
  if (!m_spinning) return false;
  const UINT id = cl::DirectionCursor(m_lastX - m_startX, m_lastY - m_startY);
  ::SetCursor(::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(id)));
  return true;
}

void CCubeCtrl::DropQueued(UINT message) {
  if (!m_hWnd) return;
  MSG waiting;
  // PeekMessage removes one message per call, hence the loop. The filter is by message alone, so
  // for WM_TIMER it takes ticks of every timer id of this window.
  while (::PeekMessageA(&waiting, m_hWnd, message, message, PM_REMOVE)) {
  }
}

// ---------------------------------------------------------------------------
// Window

LRESULT CCubeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = SignedLow(lParam), y = SignedHigh(lParam);
  switch (message) {
    case WM_CREATE: {
      // The base goes first, as the indicator needs the view's window as its parent; -1 means that
      // the creation failed.
      const LRESULT result = CLutControlBase::WindowProc(message, wParam, lParam);
      if (result != -1) m_indicator.Create(this);
      return result;
    }
    case WM_SIZE:
      Resize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y, wParam);
      return 0;
    case WM_LBUTTONDOWN:
      if (m_scene.mode == cl::kRgbCube && !m_spinning && !m_dragging) {
        m_dragging = true;
        m_lastX = x;
        m_lastY = y;
        ::SetCapture(m_hWnd);
      }
      m_middleAllowed = true;
      return 0;
    case WM_LBUTTONUP:
      OnLeftUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
      // it starts no drag.
      if (m_dragging) {
        m_dragging = false;
        ::ReleaseCapture();
      }
      DefaultOrientation();
      Repaint();
      return 0;
    case WM_MBUTTONDOWN:
      OnMiddleDown(x, y);
      return 0;
    case WM_RBUTTONDOWN:
      OnRightDown(x, y);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(static_cast<short>(HIWORD(static_cast<DWORD>(wParam))), LOWORD(static_cast<DWORD>(wParam)));
      return 0;
    case WM_TIMER:
      if (wParam != cl::kSpinTimer) break;
      // A tick that was already waiting when the spin stopped turns nothing.
      if (m_spinning) SpinTick();
      // Ticks that came due during this one are dropped, so that slow turns do not pile up.
      DropQueued(WM_TIMER);
      return 0;
    case WM_COMMAND:
      // A menu choice has lParam 0; a child control's notification carries its handle there and
      // goes to the base.
      if (lParam == 0) {
        OnCommand(LOWORD(static_cast<DWORD>(wParam)));
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_DESTROY:
      // The timer and the tip go while m_hWnd is still valid.
      StopSpin();
      DestroyToolTip();
      break;
    default:
      break;
  }
  return CLutControlBase::WindowProc(message, wParam, lParam);
}
