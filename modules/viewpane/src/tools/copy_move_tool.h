// The copy-move tool ("Copy tool move"): a click centres the window on the
// clicked point; a drag of more than 10 pixels pans as the move tool does.
#pragma once

#include "tools/move_tool.h"

class CCopyMoveTool : public CMoveTool {
 public:
  enum State : std::int32_t {
    kIdle = 0,
    kPressed = 5,  // not yet dragged beyond kDragThreshold
    kDragging = 6,
  };
  // A press becomes a drag once the pointer is more than this far away.
  static constexpr double kDragThreshold = 10.0;

  explicit CCopyMoveTool(CBxlViewerCtrl* control);

  void SetState(int state, int cursorId = 0) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
};
