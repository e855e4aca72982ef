// UiMode 11 ("Tools lut insert"): picks the colour to insert into the LUT,
// of one pixel by a click or the average of a dragged area.
#pragma once

#include "tools/area_colour_tool.h"

class CLutInsertTool : public CAreaColourTool {
 public:
  enum : int {
    kHovering = 0,
    kDraggingArea = 1,
  };
  static int CursorOf(int state);

  explicit CLutInsertTool(CBxlViewerCtrl* control);

  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void SetState(int state, int cursorId = 0) override;
};
