// The Pyramid view: the LUT's entries as dots in an HSV pyramid seen from
// the side (height the value, offset from the middle line cos(hue) x
// saturation x value) beside a brightness band of 32 levels between two
// strips. Dragging a strip or the band, or turning the wheel, moves the
// band, and every move is announced by LevelChanged(top, bottom).
#pragma once

#include <memory>
#include <optional>

#include "brightness_band.h"
#include "dialogs/lut_tooltip.h"
#include "dialogs/memory_dc.h"
#include "lut_control_base.h"
#include "pyramid_layout.h"

class CPyramidCtrl : public CLutControlBase {
 public:
  static CCmdTarget* PfCreateObject() { return new CPyramidCtrl; }
  CPyramidCtrl();
  ~CPyramidCtrl() override;

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const BrightnessBand& Band() const { return m_band; }
  const pyramid_layout::Geometry& Geometry() const { return m_geometry; }
  // The list position of the hovered dot, -1 when none.
  int HoveredPosition() const { return m_hovered; }
  // The tooltip of the hovered dot; null while none is hovered.
  CLutToolTip* ToolTip() const { return m_toolTip.get(); }

 protected:
  void OnViewChanged(int kind) override;
  void OnTakingLut(BOOL quantised) override;

 private:
  void PaintInto(HDC dc, const RECT& invalid);
  void PaintDots(HDC dc, const RECT& invalid);
  RECT CurrentBandRect() const { return pyramid_layout::BandRect(m_geometry, m_band); }
  bool BandIsFull() const { return m_band.top >= kLutTopLevel && m_band.bottom <= 0; }
  bool InBand(POINT p) const;

  void OnSize(int width, int height);
  void OnLeftDown(POINT p);
  void OnLeftUp();
  void OnMove(POINT p);
  void OnCapturedMove(POINT p);
  void OnWheel(int delta, unsigned keys);
  bool OnSetCursor();

  // Brings the hot zone up to date for `p`; a change to a strip sets the
  // cursor at once. True when the zone changed.
  bool UpdateZone(POINT p);
  // The list position of the dot under `p` (the last in list order), -1.
  int DotAt(POINT p);
  // Runs the hit test; true when the hovered dot changed.
  bool UpdateHover(POINT p);
  void ClearHover();
  // Repaints the square of half side d around the dot at `pos`.
  void InvalidateDotSquare(int pos);
  void RebuildToolTip(POINT p, int radius);
  void DestroyToolTip();
  POINT CentreAt(int pos);
  void BandMoved();
  void InvalidateAll();

  BrightnessBand m_band;
  pyramid_layout::Geometry m_geometry;
  double m_radius = 1.0;
  int m_hovered = -1;
  pyramid_layout::HotZone m_zone = pyramid_layout::kZoneNone;
  bool m_captured = false;
  // Not captured: the pointer is over the band; captured: the press
  // grabbed the band.
  bool m_overBand = false;
  pyramid_layout::HotZone m_dragKind = pyramid_layout::kZoneNone;
  // The level of the press or of the last move that changed the band;
  // none when the view had no height to compute it.
  std::optional<int> m_dragStart;
  std::unique_ptr<CMemoryDC> m_surface;
  std::unique_ptr<CLutToolTip> m_toolTip;
};
