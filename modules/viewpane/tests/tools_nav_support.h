// What the tests of the navigation and outlook tools share: a viewer of a
// chosen client size showing a large uniform grey image at 1:1 on the
// manual clock, mouse and keys posted as real input, and the view's extent
// to compare views by.
#pragma once

#include <cmath>

#include "pf/clock.h"
#include "viewer_test_support.h"

namespace nav_test {

using namespace viewer_test;

// The extent of the view in window pixels, rounded to thousandths (the
// engine's arithmetic leaves traces of rounding).
struct Extent {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Extent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Extent& e);

// Both buttons down.
constexpr WPARAM kLR = MK_LBUTTON | MK_RBUTTON;

// One input event of a walk through a tool's states, and the state the
// tool is in after it.
struct Step {
  UINT message;
  WPARAM keys;  // MK_ flags, or the virtual key of a key message
  int x, y;
  int state;
};

class NavTest : public ViewerTest {
 protected:
  // Each test makes its viewer at the size it needs.
  void SetUp() override {}
  // A viewer with a client of width x height showing a grey image at 1:1.
  void Start(int width, int height);
  Extent View();
  // Posts one input message and handles it.
  void Post(UINT message, WPARAM keys, int x = 0, int y = 0);
  void Press(int x, int y, WPARAM keys = MK_LBUTTON) { Post(WM_LBUTTONDOWN, keys, x, y); }
  void MoveTo(int x, int y, WPARAM keys = MK_LBUTTON) { Post(WM_MOUSEMOVE, keys, x, y); }
  void Release(int x, int y, WPARAM keys = 0) { Post(WM_LBUTTONUP, keys, x, y); }
  void Key(UINT key, bool down) { Post(down ? WM_KEYDOWN : WM_KEYUP, key); }
  // Moves the test clock on and handles what became due (timers).
  void Advance(ULONGLONG ms = 0) {
    clock.Advance(ms);
    PumpPending();
  }
  // Posts each step and checks the tool's state after it.
  void Walk(const std::vector<Step>& steps);
  CViewerTool* Tool();
  // A copy of the current view kept under `name`. A named view that is
  // switched to becomes the current view and changes with it, so each
  // return to a view takes a copy of its own.
  void Snapshot(const char* name) { ASSERT_TRUE(viewer->CreateNamedView(name)); }
  // The view that `change` gives from the snapshot `name`.
  Extent ViewAfter(const char* name, const std::function<void()>& change);
  // Repaints the whole window now.
  void Repaint();
  // The colour of a window pixel as the screen shows it.
  COLORREF Pixel(int x, int y);

  PfManualClock clock{1000};
};

}  // namespace nav_test
