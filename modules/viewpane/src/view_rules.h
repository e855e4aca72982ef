// The arithmetic of the viewer's view operations, apart from the control so
// that it is tested without a window: the scale limits, the availability of
// zooming, fitting a rectangle to the window's aspect, the keep-inside
// correction, scrolling by percent, the wheel and the scroll bars' thumb.
//
// The scale value is image pixels per window pixel: 1.0 shows the image
// pixel for pixel, a larger value shows more of it.
#pragma once

#include <cmath>
#include <cstdint>

namespace view_rules {

// The smallest scale value (a 32-fold enlargement).
constexpr double kMinScale = 0.03125;
// A client side below this many pixels has no aspect to fit to.
constexpr int kMinClientSide = 2;
// The engine's extents carry the rounding of its scale and turn arithmetic
// (an image 24 pixels wide may span 4 to 28.000000000000004; a quarter turn
// of 64 rows spans 63.99999999999999): whole pixels are counted after
// taking that noise off.
constexpr double kExtentNoise = 1e-6;

// The whole pixels of an extent: a partial pixel is dropped, but one that
// misses a whole number only by the engine's rounding counts as that
// number, so no row or column of the image is lost.
inline double WholePixels(double extent) { return std::trunc(extent + kExtentNoise); }

// The scale value after the limits, from the value `scale` an operation
// left and the fit-to-window value `fit` (asked only when scale >= 1): never
// below 1/32, and never above the larger of 1.0 and the fit value. The
// limits are set absolutely, whatever the operation was.
double LimitScale(double scale, double fit);
// Whether the limits need the fit value for this scale value.
inline bool NeedsFitValue(double scale) { return scale >= 1.0; }

// "View zoom in": while the view can still be enlarged.
bool CanZoomIn(double scale);
// "View zoom out": while the scale value is below 1, or below the fit value.
bool CanZoomOut(double scale, double fit);

struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct IntPoint {
  int x = 0, y = 0;
};

// Grows the rectangle of two corners to the aspect of a client of `cw` x
// `ch`; the corners become (left, top) and (left + w, top + h). A client
// side below 2 pixels leaves the corners as they are and answers false.
bool FitRectToAspect(IntPoint& a, IntPoint& b, int cw, int ch);

// The move that keeps an image of extent (left, top, right, bottom) in a
// port of pw x ph: a smaller image is centred, a larger one loses every gap
// at its edges. The result is the offset to apply to the image.
struct Offset {
  double dx = 0, dy = 0;
};
Offset KeepInsideOffset(double pw, double ph, double left, double top, double right, double bottom);

// ScrollByPercent: both percentages clamped to -100..100, then the share of
// the client size (integer divisions).
IntPoint PercentOffset(int px, int py, int clientWidth, int clientHeight);

// Wheel notches of a WM_MOUSEWHEEL delta: trunc(-delta / 120).
int WheelNotches(int delta);
// The relative scale factor of n notches with Ctrl: 1 - 0.1 n toward the
// user (n < 0), 1 / (1 + 0.1 n) away (so a notch away enlarges by 1.1).
double WheelScaleFactor(int notches);

// A thumb-track to `position` of a bar at `barPosition` with `page`: the
// move in client pixels along a client side of `clientSize`; 0 means
// nothing happens at all.
int ThumbTrackMove(int position, int barPosition, int page, int clientSize);

}  // namespace view_rules
