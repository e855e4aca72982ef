// What the select and spot tools' tests share: a viewer of a given client
// shown on the manual clock with a colour image at 1:1, the tool put into the
// control's holder, input posted as real input, and the window's pixels.
#pragma once

#include <vector>

#include "pf/clock.h"
#include "viewer_test_support.h"

namespace tools_test {

struct StateStep {
  UINT message;
  WPARAM flags;
  int x, y;
  int state;   // after the message
  int cursor;  // the tool's cursor then
};

class HostedTool : public viewer_test::ViewerTest {
 protected:
  void SetUp() override {}
  // A client of width x height showing a colour image of imageWidth x
  // imageHeight at 1:1, centred.
  void Show(int width, int height, int imageWidth, int imageHeight);
  // The tool of UiMode `mode`, made by the control.
  template <class Tool>
  Tool* Mode(int mode) {
    viewer->SetUiMode(mode);
    Tool* tool = dynamic_cast<Tool*>(viewer->ToolHolder()->Tool());
    EXPECT_NE(tool, nullptr) << "UiMode " << mode;
    return tool;
  }
  void Post(UINT message, WPARAM flags, int x, int y);
  // Left press at (x0, y0), a move to (x1, y1) with the button down, release.
  void Drag(int x0, int y0, int x1, int y1);
  // The input and the states and cursors it leads to, step by step.
  void Walk(const std::vector<StateStep>& steps);
  // Handles the pending paint.
  void Paint();
  // The client's pixels, row by row.
  std::vector<COLORREF> Pixels();
  // Where the image's pixel (0, 0) lies in the window.
  POINT ImageOrigin();

  PfManualClock clock{1000};
  int width = 0, height = 0;
};

}  // namespace tools_test
