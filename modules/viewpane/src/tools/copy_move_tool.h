// The copy-move tool ("Copy tool move"): a click centres the window on the
// clicked point; a drag of more than 10 pixels pans as the move tool does.
#pragma once

#include "tools/move_tool.h"

class CCopyMoveTool : public CMoveTool {
 public:
  // Besides the move tool's kIdle and kDragging, whose cursors it shows; the
  // press has the arrow.
  enum : std::int32_t {
    kPressed = 5,  // not yet dragged beyond kDragThreshold
  };
  // A press becomes a drag once the pointer is more than this far away.
  static constexpr double kDragThreshold = 10.0;

  explicit CCopyMoveTool(CBxlViewerCtrl* control);

  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
};
