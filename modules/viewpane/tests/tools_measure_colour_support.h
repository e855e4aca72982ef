// What the tests of the measure, colour and LUT tools share: a shown,
// focused viewer whose image lies 1:1 on the window, driven by posted mouse
// and key input on the test clock, with a tool of a mode put into its
// holder, and the events the tools fire.
#pragma once

#include <memory>

#include "lut_filters_fixtures.h"
#include "pf/clock.h"
#include "viewer_test_support.h"

namespace measure_colour_test {

using namespace viewer_test;

class ToolInputTest : public ViewerTest {
 protected:
  // A client of width x height showing `image` (of the same size) at 1:1.
  void Show(int width, int height, MemoryImage* image);
  // Sets UiMode `mode` and gives its tool, which must be of class T.
  template <class T>
  T* UseTool(int mode) {
    viewer->SetUiMode(mode);
    T* tool = dynamic_cast<T*>(Tool());
    EXPECT_NE(tool, nullptr) << "UiMode " << mode << " makes another tool";
    return tool;
  }
  CViewerTool* Tool() const;

  // Posted input, handled before the call returns. `keys` are the MK_ flags
  // the message carries.
  void Post(UINT message, int x, int y, WPARAM keys = 0);
  void MoveTo(int x, int y, WPARAM keys = 0) { Post(WM_MOUSEMOVE, x, y, keys); }
  void LeftDown(int x, int y, WPARAM keys = 0) { Post(WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON); }
  void LeftUp(int x, int y, WPARAM keys = 0) { Post(WM_LBUTTONUP, x, y, keys); }
  // Press at `from`, moves in `steps` to `to`, release there.
  void Drag(POINT from, POINT to, int steps = 4, WPARAM keys = 0);
  void Key(UINT key, bool down);
  // Moves the clock on and handles the timers that fall due.
  void Advance(ULONGLONG ms);
  // Handles a pending repaint now.
  void Repaint();

  std::vector<EventSink::Event> Events(DISPID id) const { return sink->Of(id); }
  COLORREF Pixel(int x, int y) const;

  PfManualClock clock{1000};
};

}  // namespace measure_colour_test
