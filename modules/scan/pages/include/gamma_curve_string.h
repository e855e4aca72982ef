// The tone curves of a scan as one text (the curve string that the option
// pages store with their settings): per channel its segment mode, the common
// gamma and its points on a 256 x 256 grid. The reader is bounded: the text
// comes from the registry and from presets, so nothing in it can make the
// reader leave the text, the three channels or the grid.
#pragma once

#include <array>
#include <string>
#include <vector>

constexpr int kCurveChannels = 3;
constexpr int kCurveLevels = 256;
constexpr int kCurveTop = kCurveLevels - 1;

constexpr double kCurveGammaMin = 0.1;
constexpr double kCurveGammaMax = 9.0;
constexpr double kCurveGammaDefault = 1.0;

enum CurveChannel : int { kCurveRed = 0, kCurveGreen = 1, kCurveBlue = 2 };
enum CurveMode : int { kCurveStraight = 0, kCurveSpline = 1 };

// A point in graph coordinates (0 to 255 each).
struct CurveKnot {
  int x = 0;
  int y = 0;
  bool operator==(const CurveKnot&) const = default;
};

// One channel: its mode and its points in increasing x, the first at x 0,
// the last at x 255, no two at the same x.
struct CurveChannelPoints {
  int mode = kCurveStraight;
  std::vector<CurveKnot> points{{0, 0}, {kCurveTop, kCurveTop}};

  // Puts (x, y) in its place: x 0 moves the start point, 255 the end point,
  // an x already there takes the new y, any other x adds an inner point.
  // Both values are held within the grid.
  void Place(int x, int y);
  bool operator==(const CurveChannelPoints&) const = default;
};

struct CurveSettings {
  double gamma = kCurveGammaDefault;
  std::array<CurveChannelPoints, kCurveChannels> channels{};
  bool operator==(const CurveSettings&) const = default;
};

// The gamma held within 0.1 to 9.0.
double ClampCurveGamma(double gamma);

// The text of `settings`: per channel "C<c><mode>G<c><gamma x 100 in 3>"
// then "P<c><x in 3><y in 3>" per point.
std::string WriteCurveString(const CurveSettings& settings);

// The settings in `text` (null reads as empty): groups are taken by
// position; a group cut short by the end of the text ends the reading, a
// group whose channel digit is not 0 to 2 is skipped, any other character is
// skipped with the next one. The last gamma read wins.
CurveSettings ReadCurveString(const char* text);
