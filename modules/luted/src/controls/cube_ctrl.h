// The Cube view: the LUT's entries as dots in a turning RGB cube or an HSV
// wheel, limited to a brightness band that the host sets with SetLevel.
// The left button drags the cube round, the middle button spins it (a
// timer turns it by speeds that follow the pointer's offset from where the
// spin began), the wheel turns it in steps, the right button opens the
// view's menu of modes; hovering a dot shows its colour and pixel count.
#pragma once

#include <memory>

#include "brightness_band.h"
#include "cube_layout.h"
#include "cube_paint.h"
#include "cube_spin_indicator.h"
#include "dialogs/lut_tooltip.h"
#include "lut_control_base.h"

class CCubeCtrl : public CLutControlBase {
 public:
  static CCmdTarget* PfCreateObject() { return new CCubeCtrl; }
  CCubeCtrl();
  ~CCubeCtrl() override;

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The view's answer to a new client size: the scale, the centre and the
  // dot scale follow it, and the off-screen surface is made anew.
  void Resize(int width, int height);
  // One tick of the spin: the turn by the spin speeds and the repaint.
  void SpinTick();
  // What is drawn: centre, mode, band, sizing and hover.
  const CubeScene& Scene() const { return m_scene; }
  bool IsSpinning() const { return m_spinning; }
  cube_layout::Turn SpinSpeeds() const { return m_speed; }

 protected:
  void OnViewChanged(int kind) override;
  void OnTakingLut(BOOL quantised) override;
  void OnSetLevel(LONG maxLevel, LONG minLevel) override;

 private:
  void OnMouseMove(int x, int y, WPARAM keys);
  void HitTest(int x, int y);
  void OnLeftUp();
  void OnMiddleDown(int x, int y);
  void OnWheel(int delta, WPARAM keys);
  void OnRightDown(int x, int y);
  void OnCommand(UINT id);
  bool OnSetCursor();
  void StartOrStopSpin(int x, int y);
  void StopSpin();
  void DefaultOrientation();
  void Repaint();
  void RebuildToolTip(int x, int y, int pos);
  void DestroyToolTip();
  void MakeSurface();
  void FreeSurface();
  // Drops the messages of `message` already waiting for the window.
  void DropQueued(UINT message);

  CubeScene m_scene;
  int m_width = 0;
  int m_height = 0;
  double m_radius = 1.0;
  cube_layout::Turn m_speed;
  bool m_dragging = false;
  bool m_spinning = false;
  bool m_middleAllowed = true;
  int m_lastX = 0;
  int m_lastY = 0;
  int m_startX = 0;
  int m_startY = 0;
  CCubeSpinIndicator m_indicator;
  // The off-screen surface of the client size: a bitmap compatible with
  // the screen, which the drawing layer writes without copying a DIB
  // section's bits at every call, so that a whole spin tick's paint stays
  // far inside the tick.
  HDC m_surfaceDc = nullptr;
  HBITMAP m_surfaceBitmap = nullptr;
  HGDIOBJ m_surfaceOld = nullptr;
  std::unique_ptr<CLutToolTip> m_toolTip;
};
