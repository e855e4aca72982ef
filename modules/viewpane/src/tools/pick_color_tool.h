// UiMode 9 ("Tools pick color"): the colour under the pointer goes to the
// host as the pointer moves; a click picks it, a drag picks the average of
// an area. An area larger than 3 x 3 pixels stays on screen as a marching
// rectangle until the next press.
#pragma once

#include "tools/area_colour_tool.h"

class CPickColorTool : public CAreaColourTool {
 public:
  enum : int {
    kHovering = 0,
    kDraggingArea = 1,
    kAreaShown = 10,
  };
  static int CursorOf(int state);

  explicit CPickColorTool(CBxlViewerCtrl* control);
  ~CPickColorTool() override;

  int ToPort() override;
  int OnTimer(std::uintptr_t id) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void SetState(int state, int cursorId = 0) override;
};
