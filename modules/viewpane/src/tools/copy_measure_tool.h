// UiMode 17 ("Copy tool measure"): a measuring line laid across the window
// from the start, with marks of their own on its ends and ends that may
// leave the image. A click away from the line moves end 1 there; a drag of
// more than 10 pixels pans through a copy-move tool. The host can swap the
// ends and centre the view on the reported one.
#pragma once

#include "tools/measure_tool.h"

class CCopyMeasureTool : public CMeasureTool {
 public:
  // The states beyond those of the measure tool's line.
  enum : int {
    kPressedAway = 8,
    kCopyPanning = 9,
    kAwayFromLine = 10,
  };
  static int CopyCursorOf(int state);

  explicit CCopyMeasureTool(CBxlViewerCtrl* control);

  int CenterActivePickHandle() override;
  int ActivateNextPickHandle() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;

 protected:
  bool Delegating(int state) const override { return state == kCopyPanning; }
  int CursorFor(int state) const override { return CopyCursorOf(state); }
};
