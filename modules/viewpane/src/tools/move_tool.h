// The move tool ("Tools move"): dragging with the left button pans the
// image, which follows the pointer pixel for pixel. The copy-move tool is
// the same drag with a click that centres.
#pragma once

#include "viewer_tool.h"

class CMoveTool : public CViewerTool {
 public:
  enum State : std::int32_t {
    kIdle = 0,
    kDragging = 6,
  };

  static constexpr int kPointCount = 3;

  explicit CMoveTool(CBxlViewerCtrl* control);
  ~CMoveTool() override;

  void SetState(int state, int cursorId = 0) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;

 protected:
  // A move tool that marks `methodId` activated while it lives.
  CMoveTool(CBxlViewerCtrl* control, std::int32_t methodId);
  // Scrolls the view by the pointer's way from point 0 and makes (x, y)
  // the new point 0.
  void PanTo(int x, int y);
  // Points 0, 1 and 2 to (x, y).
  void SetAllPoints(int x, int y);

 private:
  std::int32_t m_methodId;
};
