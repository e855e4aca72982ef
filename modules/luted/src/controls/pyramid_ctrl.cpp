/*
 * Draws the entries as dots over a triangle beside a brightness band, and turns mouse messages
 * into hover changes, clicks and band moves. WM_SIZE computes m_geometry, on which painting, hit
 * tests and levels all rest, and makes the surface that OnDraw paints through. WindowProc passes
 * the mouse messages to handlers that share m_zone, m_hovered, m_captured and m_overBand: a press
 * freezes zone and hover until the release, and the moves between go to the band. A band moved by
 * drag or wheel ends in BandMoved, which fires the event and repaints.
 */
#include "pyramid_ctrl.h"

#include <cstdio>

#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "pf/resources.h"
#include "pyramid_paint.h"

namespace pl = pyramid_layout;
namespace pp = pyramid_paint;

// Named, so that no other view's helpers of the same names meet these when
// the sources are compiled together.
namespace pyramid_window {

// The words are read as signed, because a captured mouse can be left of or above the window: a low
// word of 65526 is x = -10.
POINT PointOf(LPARAM lParam) {
  const DWORD packed = static_cast<DWORD>(lParam);
  return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

void ShowModuleCursor(UINT id) { ::SetCursor(::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(id))); }

// The angles of the default orientation, the Cube's: only the width of the
// triangle depends on it.
constexpr double kDefaultTurnX = 225.0;
constexpr double kDefaultTurnY = 35.26439;
constexpr double kDefaultTurnZ = -90.0;
// The smallest side a resize takes.
constexpr int kSmallestSide = 6;

}  // namespace pyramid_window

namespace pw = pyramid_window;

CPyramidCtrl::CPyramidCtrl()
    : CLutControlBase(LutViewKind::kPyramid, kLutViewPyramid, IDD_ABOUTBOX_PYRAMID, CLSID_PyramidPropPage) {
  // Set before the first WM_SIZE, since OnSize takes the triangle's width from the corners of the
  // rotated frame.
  Editor().Rotate(pw::kDefaultTurnX, pw::kDefaultTurnY, pw::kDefaultTurnZ);
}

CPyramidCtrl::~CPyramidCtrl() {
  DestroyToolTip();
  m_surface.reset();
}

// ---------------------------------------------------------------------------
// Paint

void CPyramidCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
  const int width = bounds.Width(), height = bounds.Height();
  // The surface is used only if it matches the bounds exactly and they start at 0,0, the point the
  // copy below goes to.
  if (!m_surface || !m_surface->Bits() || m_surface->Width() != width || m_surface->Height() != height ||
      bounds.left != 0 || bounds.top != 0) {
    // No surface of this size or place: the view paints straight into the DC.
    PaintInto(dc->GetSafeHdc(), invalid);
    return;
  }
  // Just the invalid part is painted anew, but the whole surface is copied; the rest still holds
  // the earlier picture.
  PaintInto(m_surface->GetSafeHdc(), invalid);
  ::BitBlt(dc->GetSafeHdc(), 0, 0, width, height, m_surface->GetSafeHdc(), 0, 0, SRCCOPY);
}

void CPyramidCtrl::PaintInto(HDC dc, const RECT& invalid) {
  pp::FillWithSysColour(dc, invalid, COLOR_3DFACE);
  const RECT band = CurrentBandRect();
  pp::FillWithSysColour(dc, band, COLOR_WINDOW);
  pp::DrawTriangle(dc, m_geometry);
  PaintDots(dc, invalid);
  // The frame and the strips come after the dots, so they cover a dot that reaches over them.
  pp::DrawSunkenFrame(dc, band);
  pp::DrawStrip(dc, pl::StripRect(m_geometry, band, pl::kZoneTopStrip));
  pp::DrawStrip(dc, pl::StripRect(m_geometry, band, pl::kZoneBottomStrip));
}

void CPyramidCtrl::PaintDots(HDC dc, const RECT& invalid) {
  CLutViewEditor& core = Editor();
  const int current = core.GetCurrentIndex();
  int pos = 0;
  // GetEntryAt(0) starts the walk and -1 steps on from the last entry asked for, so the body must
  // not call anything that asks for another position, such as CentreAt.
  for (CLutColor* entry = core.GetEntryAt(0); entry; entry = core.GetEntryAt(-1), ++pos) {
    const POINT c = pl::DotCentre(m_geometry, entry->h, entry->s, entry->v);
    const RECT reach{c.x - pp::kDotReach, c.y - pp::kDotReach, c.x + pp::kDotReach, c.y + pp::kDotReach};
    RECT meet;
    if (!::IntersectRect(&meet, &reach, &invalid)) continue;
    pp::DotLook look;
    look.colour = RGB(static_cast<int>(entry->r), static_cast<int>(entry->g), static_cast<int>(entry->b));
    // The current entry is known by its index, the hovered one by its place in the walk; the two
    // numbers can differ.
    look.current = entry->GetIndex() == current;
    look.hovered = pos == m_hovered && !m_captured;
    look.selected = entry->GetSelected() != 0;
    look.protectedEntry = entry->GetProtected() != 0;
    pp::DrawDot(dc, c, look);
  }
}

void CPyramidCtrl::InvalidateAll() {
  // The test matters: InvalidateRect with a null window repaints every window on the screen.
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Changes

void CPyramidCtrl::OnViewChanged(int kind) {
  if (kind == kLutChangeWhole) {
    // The list was rebuilt: a hovered position may name another entry now.
    m_hovered = -1;
    // ClearHover is not used here, as it would look up the old position in the new list.
    DestroyToolTip();
  }
  // An emptied list is repainted too, so that no dot of the old LUT stays.
  InvalidateAll();
}

void CPyramidCtrl::OnTakingLut(BOOL quantised) {
  // The band changes here without BandMoved, so no level event is fired.
  if (!quantised) m_band.Full();
}

void CPyramidCtrl::BandMoved() {
  // The casts to LONG match the two VTS_I4 parameters.
  FireEvent(lut_event_dispid::kPyramidLevelChanged, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<LONG>(m_band.top),
            static_cast<LONG>(m_band.bottom));
  InvalidateAll();
}

// ---------------------------------------------------------------------------
// Hover and tooltip

POINT CPyramidCtrl::CentreAt(int pos) {
  const CLutColor* entry = Editor().GetEntryAt(pos);
  return entry ? pl::DotCentre(m_geometry, entry->h, entry->s, entry->v) : POINT{0, 0};
}

int CPyramidCtrl::DotAt(POINT p) {
  CLutViewEditor& core = Editor();
  const int current = core.GetCurrentIndex();
  int hit = -1, pos = 0;
  for (CLutColor* entry = core.GetEntryAt(0); entry; entry = core.GetEntryAt(-1), ++pos) {
    const POINT c = pl::DotCentre(m_geometry, entry->h, entry->s, entry->v);
    const int radius = pl::kDotRadius + (entry->GetIndex() == current ? 3 : 0);
    const int dx = p.x - c.x, dy = p.y - c.y;
    // The walk goes on after a hit, so where dots overlap the last one wins, which is also the one
    // painted on top. The edge counts: with a radius of 5, an offset of 3 and 4 hits, as 25 <= 25.
    if (dx * dx + dy * dy <= radius * radius) hit = pos;
  }
  return hit;
}

void CPyramidCtrl::InvalidateDotSquare(int pos) {
  if (pos < 0 || !m_hWnd) return;
  const POINT c = CentreAt(pos);
  const RECT square{c.x - pl::kDotDiameter, c.y - pl::kDotDiameter, c.x + pl::kDotDiameter, c.y + pl::kDotDiameter};
  ::InvalidateRect(m_hWnd, &square, TRUE);
}

bool CPyramidCtrl::UpdateHover(POINT p) {
  const int hit = DotAt(p);
  if (hit == m_hovered) return false;
  // The old dot's square has to be invalidated before m_hovered is overwritten.
  InvalidateDotSquare(m_hovered);
  m_hovered = hit;
  DestroyToolTip();
  if (hit >= 0) {
    const int reach = 2 + 10 * pl::kDotDiameter;
    const RECT around{p.x - reach, p.y - reach, p.x + reach, p.y + reach};
    if (m_hWnd) ::InvalidateRect(m_hWnd, &around, TRUE);
    const bool current = Editor().GetEntryIndexAt(hit) == Editor().GetCurrentIndex();
    // RebuildToolTip reads the entry from m_hovered, so that has to be set by now.
    RebuildToolTip(p, pl::kDotRadius + (current ? 3 : 0));
  }
  return true;
}

void CPyramidCtrl::ClearHover() {
  InvalidateDotSquare(m_hovered);
  m_hovered = -1;
  DestroyToolTip();
}

void CPyramidCtrl::RebuildToolTip(POINT p, int radius) {
  if (!m_hWnd) return;
  const CLutColor* entry = Editor().GetEntryAt(m_hovered);
  if (!entry) return;
  char text[128];
  // The format string must take three ints and then the count, in this order; text beyond 127
  // characters is cut off.
  std::snprintf(text, sizeof text, static_cast<const char*>(LutModuleString(IDS_TIP_ENTRY)),
                static_cast<int>(entry->r), static_cast<int>(entry->g), static_cast<int>(entry->b), entry->GetCount());
  auto tip = std::make_unique<CLutToolTip>();
  if (!tip->Create(this)) return;
  // The tool's square is centred on the pointer, not on the dot: a radius of 4 gives 8 pixels to
  // each side.
  const int half = 2 * radius;
  tip->AddRectTool(this, text, RECT{p.x - half, p.y - half, p.x + half, p.y + half}, 1, TRUE);
  m_toolTip = std::move(tip);
}

void CPyramidCtrl::DestroyToolTip() {
  if (!m_toolTip) return;
  // The window is destroyed before its object, unless it is already gone.
  if (m_toolTip->m_hWnd) m_toolTip->DestroyWindow();
  m_toolTip.reset();
}

// ---------------------------------------------------------------------------
// Mouse

bool CPyramidCtrl::InBand(POINT p) const {
  const RECT band = CurrentBandRect();
  return ::PtInRect(&band, p) != FALSE;
}

bool CPyramidCtrl::UpdateZone(POINT p) {
  const pl::HotZone zone = pl::HotZoneAt(m_geometry, CurrentBandRect(), p);
  if (zone == m_zone) return false;
  m_zone = zone;
  // The cursor is set only on entering a strip; on leaving, the next WM_SETCURSOR chooses it.
  if (zone != pl::kZoneNone) pw::ShowModuleCursor(IDC_STRIP_DRAG);
  return true;
}

void CPyramidCtrl::OnLeftDown(POINT p) {
  if (m_captured) return;
  m_captured = true;
  ::SetCapture(m_hWnd);
  UpdateZone(p);
  m_dragKind = m_zone;
  // A press on a hovered dot sets up no band drag; OnLeftUp turns it into a click.
  if (m_hovered < 0) {
    m_overBand = !BandIsFull() && InBand(p);
    m_dragStart = pl::LevelAt(m_geometry, p.y);
  }
}

void CPyramidCtrl::OnCapturedMove(POINT p) {
  const bool strip = m_dragKind != pl::kZoneNone;
  if (!strip && !m_overBand) return;
  // A view too low to compute levels moves nothing.
  const std::optional<int> level = pl::LevelAt(m_geometry, p.y);
  if (!level || !m_dragStart) return;
  const int delta = *level - *m_dragStart;
  const bool moved = strip ? pl::MoveStrip(m_band, m_dragKind, delta) : pl::MoveBand(m_band, delta);
  if (!moved) return;
  // The start follows the band: from level 20 to 17 the delta is -3, and the next is counted from
  // 17. After a refused move the old start stays.
  m_dragStart = level;
  BandMoved();
}

void CPyramidCtrl::OnMove(POINT p) {
  if (m_captured) {
    OnCapturedMove(p);
    return;
  }
  const bool zoneChanged = UpdateZone(p);
  // A strip takes precedence over a dot beneath it, so no hover test runs while the pointer is on
  // one.
  if (m_zone != pl::kZoneNone) {
    if (zoneChanged) {
      ClearHover();
      InvalidateAll();
    }
  } else if (UpdateHover(p)) {
    if (m_hovered >= 0) {
      FireColorInfoAt(m_hovered);
      m_overBand = false;
    } else {
      InvalidateAll();
    }
  }
  if (m_hovered < 0 && m_zone == pl::kZoneNone) m_overBand = !BandIsFull() && InBand(p);
}

void CPyramidCtrl::OnLeftUp() {
  if (!m_captured) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this window before it returns.
  m_captured = false;
  ::ReleaseCapture();
  if (m_zone == pl::kZoneNone && m_hovered >= 0) ClickAt(m_hovered);
}

void CPyramidCtrl::OnWheel(int delta, unsigned keys) {
  // Only the sign of delta counts, so 120 and 240 both make one step.
  if (pl::WheelStep(m_band, pl::WheelTargetOf(keys), delta >= 1)) BandMoved();
}

bool CPyramidCtrl::OnSetCursor() {
  if (m_zone != pl::kZoneNone) {
    pw::ShowModuleCursor(IDC_STRIP_DRAG);
    return true;
  }
  if (!m_overBand) return false;
  pw::ShowModuleCursor(ModeCursor() == kLutArrowCursor ? IDC_BAND_DRAG : IDC_PIPETTE_POINT);
  return true;
}

// ---------------------------------------------------------------------------
// Window

void CPyramidCtrl::OnSize(int width, int height) {
  // A minimised window reports 0 x 0 and is turned away here, so the geometry stays usable.
  if (width < pw::kSmallestSide || height < pw::kSmallestSide) {
    // The sizes stay; the surface keeps the stored size.
    if (m_geometry.width > 0 && m_geometry.height > 0)
      m_surface = std::make_unique<CMemoryDC>(this, m_geometry.width, m_geometry.height);
    return;
  }
  if (width == m_geometry.width && height == m_geometry.height) return;
  m_radius = pl::ScaleRadius(width, height);
  // The scale is set before the corners are read, so that their x values belong to the new radius.
  Editor().SetScale(m_radius, m_radius, m_radius);
  // Both limits start at 0, so the range includes the middle line: corners from 10 to 30 would
  // give 0 to 30.
  double minX = 0.0, maxX = 0.0;
  CLutColorList& frame = Editor().GetFrameList();
  for (const CLutColor* corner = frame.GetAt(0); corner; corner = frame.GetAt(-1)) {
    if (corner->x < minX) minX = corner->x;
    if (corner->x > maxX) maxX = corner->x;
  }
  m_geometry = pl::MakeGeometry(width, height, minX, maxX);
  m_surface = std::make_unique<CMemoryDC>(this, width, height);
}

LRESULT CPyramidCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first, and its result is what the caller gets.
      const LRESULT result = CLutControlBase::WindowProc(message, wParam, lParam);
      OnSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      return result;
    }
    case WM_LBUTTONDOWN:
      OnLeftDown(pw::PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftUp();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the press ends without a release,
      // so that the next press starts afresh.
      m_captured = false;
      break;
    case WM_MOUSEMOVE:
      OnMove(pw::PointOf(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      // The high word is signed: 65416 is -120, a turn towards the user.
      OnWheel(static_cast<short>(HIWORD(static_cast<DWORD>(wParam))), LOWORD(static_cast<DWORD>(wParam)));
      return 0;
    case WM_SETCURSOR:
      // Outside the client area, or when OnSetCursor declines, the base class chooses the cursor.
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    default:
      break;
  }
  return CLutControlBase::WindowProc(message, wParam, lParam);
}
