// The zoom-select tool ("Tools zoom select"): a rectangle dragged with the
// left button, shown as a marching band grown to the window's aspect, is
// zoomed to on release. The right button moves the band while the left is
// down; with Ctrl held a drag pans instead.
#pragma once

#include "tools/rect_band_tool.h"

class CZoomSelectTool : public CRectBandTool {
 public:
  enum State : std::int32_t {
    kIdle = 0,
    kSizing = 1,         // drawing the band with the left button
    kMovingBand = 2,     // moving the band with the right button, left down
    kMovingBandAlt = 3,  // moved as kMovingBand; no event enters it
    kCtrlReady = 4,      // Ctrl is down, a press pans
    kPanning = 5,
  };

  static constexpr int kPointCount = 3;

  explicit CZoomSelectTool(CBxlViewerCtrl* control);
  ~CZoomSelectTool() override;

  void SetState(int state, int cursorId = 0) override;
  void OnCtrlDown() override;
  void OnCtrlUp() override;
  int Cancel() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  void OnRButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void Draw(HDC dc) override;
};
