/*
 * Turns the keys held down into one movement step and picks the delay before the next; opposite
 * keys cancel out.
 */
#include "navigation_keys.h"

namespace navigation {

Step TickStep(const Keys& keys) {
  const int step = keys.ctrl ? 1 : 5;
  Step s;
  if (keys.multiply) s.rotationSteps = 1;
  if (keys.divide) s.rotationSteps -= 1;
  if (keys.add) s.scaleChange = -0.1;
  if (keys.subtract) s.scaleChange += 0.1;
  if (keys.pageUp) {
    if (keys.ctrl)
      s.dx = -100;
    else
      s.dy = -100;
  }
  if (keys.pageDown) {
    if (keys.ctrl)
      s.dx += 100;
    else
      s.dy += 100;
  }
  if (keys.right) s.dx += step;
  if (keys.left) s.dx -= step;
  if (keys.down) s.dy += step;
  if (keys.up) s.dy -= step;
  return s;
}

// With a keyboard delay of 1, counter 250 gives 101 and 350 ms, 101 gives 0 and 20 ms, and 0
// leaves the timer alone.
Pace NextPace(int counter, int keyboardDelay) {
  if (counter > 150) return {101, 150 + 200 * keyboardDelay};
  if (counter > 100) return {0, 20};
  if (counter > 10) return {counter - 10, 10};
  return {counter, -1};
}

}  // namespace navigation
