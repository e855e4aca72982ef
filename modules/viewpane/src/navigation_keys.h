// Keyboard navigation of the viewer: what one tick of the navigation timer
// does with the keys held down, and the repeat ladder that paces the ticks
// (one step at once, a pause of the keyboard delay, then a step every 20 ms
// until the keys are released).
#pragma once

#include <cstdint>

namespace navigation {

// The navigation timer's id on the control's window.
constexpr std::uintptr_t kTimerId = 886159886;  // 0x34D1BA0E
// The key repeat counter while no navigation key is held, and the value a
// first press sets (with a timer period of 0).
constexpr int kIdleCounter = 1000;
constexpr int kStartCounter = 250;

struct Keys {
  bool ctrl = false;
  bool multiply = false, divide = false, add = false, subtract = false;
  bool pageUp = false, pageDown = false;
  bool left = false, right = false, up = false, down = false;
};

// What one tick does: scroll by (dx, dy) percent of the window, scale by
// 1 + scaleChange (when not 0), rotate by rotationSteps wheel steps.
struct Step {
  int dx = 0, dy = 0;
  int rotationSteps = 0;
  double scaleChange = 0.0;
};
Step TickStep(const Keys& keys);

// The ladder: from the counter, the new counter and the timer's new period
// (-1: the timer is left as it is). keyboardDelay is the system setting 0
// to 3 (250 ms steps).
struct Pace {
  int counter = 0;
  int periodMs = -1;
};
Pace NextPace(int counter, int keyboardDelay);

}  // namespace navigation
