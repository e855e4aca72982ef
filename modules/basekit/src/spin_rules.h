// The rules of the real-number up-down control, apart from any window: one
// spin step of the value in the buddy field, and the bounds put on the grid
// of the steps.
#pragma once

namespace basekit {

struct SpinGrid {
  int scale = 100;      // 10^decimals: up-down positions per unit
  double step = 0.1;    // value change per spin step
  double minimum = 0.0;
  double maximum = 100.0;
};

// The value after `delta` spin steps from `value` (both limited to the
// range). Away from the bounds (by 0.1/scale or more) the result lies on the
// step grid: a value between two steps moves to the next step in the
// direction of the change, a value on a step moves by whole steps. A step
// smaller than one position has no grid: the value just moves by delta
// steps.
double SpinStep(const SpinGrid& grid, double value, int delta);

// The range that SetMinMax gives for the bounds `a` and `b`: each put on the
// decimal grid, the two ordered, then each rounded to the positions of the
// steps and moved by whole positions back into the range.
void SpinRange(const SpinGrid& grid, double a, double b, double* minimum, double* maximum);

// 10^digits; decimals are kept within 0 to 9, so that the scale fits an int.
int SpinScale(int digits);
int ClampSpinDigits(int digits);

}  // namespace basekit
