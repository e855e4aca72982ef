// The Pyramid view's geometry and band rules: the upside-down triangle
// (top edge the brightest colours, apex black), the dot of an entry, the
// level under a pointer, the band rectangle with its two strips (the hot
// zones), and how a strip drag, a band drag and the wheel move the band.
#pragma once

#include <optional>

#include "brightness_band.h"
#include "pf/win_types.h"

namespace pyramid_layout {

constexpr int kDotDiameter = 10;  // d
constexpr int kDotRadius = kDotDiameter / 2;
constexpr int kMargin = 15;       // vertical margin above and below
constexpr int kStripHeight = 6;   // h
constexpr int kLevelAboveTop = kLutTopLevel + 1;

// What lies under the pointer besides the dots: nothing or a strip.
enum HotZone : int { kZoneNone = 0, kZoneTopStrip = 1, kZoneBottomStrip = 2 };

// Which level the wheel moves.
enum class WheelTarget { kBottom, kTop, kBoth };

struct Geometry {
  int width = 0, height = 0;  // the client
  int cx = 0, cy = 0;          // its centre
  // The triangle: its top edge from left x to right x at top y, its apex.
  int leftX = 0, topY = 0, rightX = 0;
  int apexX = 0, apexY = 0;
  // The height over which V runs: apex y - 2d - top y.
  int Span() const { return apexY - 2 * kDotDiameter - topY; }
};

// The scale radius of a client of width x height: sqrt(m^2 / 3) / 2 with m
// the smaller side.
double ScaleRadius(int width, int height);

// The geometry of a client whose projected frame corners reach from
// `minX` (0 or less) to `maxX` (0 or more) about the centre.
Geometry MakeGeometry(int width, int height, double minX, double maxX);

// The centre of the dot of a colour of hue (degrees), saturation (0 to 1)
// and value (0 to 255).
POINT DotCentre(const Geometry& g, double hue, double saturation, double value);

// The level at height y: above the top edge 32, below the apex negative.
// None while the triangle leaves V no room (a span of 0 or less).
std::optional<int> LevelAt(const Geometry& g, int y);

// The band rectangle of the levels `band` (the full band from y 13 to
// H - 13).
RECT BandRect(const Geometry& g, const BrightnessBand& band);
// The strip rectangle above (zone 1) or below (zone 2) the band rectangle.
RECT StripRect(const Geometry& g, const RECT& band, HotZone zone);
// The strip under `p`; the bottom one wins where both lie.
HotZone HotZoneAt(const Geometry& g, const RECT& band, POINT p);

// Moves the strip of `zone` by `delta` levels, neither past the other
// strip nor out of 0 to 31. True when a level changed.
bool MoveStrip(BrightnessBand& band, HotZone zone, int delta);
// Moves the whole band by `delta` levels keeping its width; at an end it
// moves as far as it can. True when it moved.
bool MoveBand(BrightnessBand& band, int delta);

// The level a wheel turn moves under the keys and buttons held (MK_*).
WheelTarget WheelTargetOf(unsigned keys);
// One wheel step up or down of the target's level(s). True when a level
// changed.
bool WheelStep(BrightnessBand& band, WheelTarget target, bool up);

}  // namespace pyramid_layout
