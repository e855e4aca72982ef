// The select tool (UiMode 8): draws, sizes and moves a selection rectangle
// with corner handles; the control's selection follows it, and "View crop",
// "Lut add spot" and "Flag select" open while it is at least 2 pixels wide
// and high. A press away from the rectangle zooms to a dragged rectangle,
// with Ctrl it pans, each through a navigation tool for that one gesture.
#pragma once

#include <cstdint>

#include "tools/rect_band_tool.h"

enum SelectState : std::int32_t {
  kSelectNone = 0,        // no rectangle; a press starts one
  kSelectSizing = 1,      // point 1 follows the pointer
  kSelectNearA = 2,       // 2 to 5: the pointer near corner A, B, C, D
  kSelectNearB = 3,
  kSelectNearC = 4,
  kSelectNearD = 5,
  kSelectOnBorder = 6,
  kSelectMovingRight = 7, // moved with the right button while the left is down
  kSelectMovingLeft = 8,
  kSelectShown = 9,       // rectangle shown, the pointer not classified yet
  kSelectZoomReady = 10,  // elsewhere without Ctrl: a press zooms
  kSelectZooming = 11,    // a zoom-select tool has the gesture
  kSelectPanning = 12,    // a move tool has the gesture
  kSelectPanReady = 13,   // elsewhere with Ctrl: a press pans
};

class CSelectTool : public CRectBandTool {
 public:
  explicit CSelectTool(CBxlViewerCtrl* control);
  ~CSelectTool() override;

  int ToPort() override;
  int OnTimer(std::uintptr_t id) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  void OnRButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void Draw(HDC dc) override;
  void SetState(int state, int cursorId = 0) override;

 private:
  void ClassifyPointer(UINT flags, int x, int y);
  // A button that dragged the rectangle came up: with `otherButton` still
  // down the drag goes on as `otherState`, else the rectangle is shown.
  void EndDrag(UINT flags, UINT otherButton, int otherState);
  // Whether a gesture's sub-tool takes the mouse.
  bool Delegating() const { return m_state == kSelectZooming || m_state == kSelectPanning; }
};
