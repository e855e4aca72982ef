// The texts the image view shows for the viewer's events: load and save
// progress, a measurement, the colour under the cursor and the zoom.
#pragma once

#include <cstdint>
#include <string>

namespace qiv {

// current × 100 / end in 64 bits (current itself when end is not above 0).
int64_t ProgressPercent(int32_t current, int32_t end);
// "Load : 07%"; "Save : 42%", empty from 100 on.
std::string LoadProgressText(int32_t current, int32_t end);
std::string SaveProgressText(int32_t current, int32_t end);

// "Distance:  120 pixels,  3.05 mm,   Angle: 45.00 deg" in millimetres
// (`millimetres`) or inches.
std::string MeasureText(double length, double angle, double pixelSize, bool millimetres);

struct Hsv {
  double hue = 0;
  double saturation = 0;  // (max − min) / max, 0 to 1
  double value = 0;
};
Hsv ToHsv(double red, double green, double blue);

// The colour read-out for colour space 1 (RGB) or 2 (HSV); empty for any
// other.
std::string ColorHitText(double red, double green, double blue, double grey, int colorSpace);

// "200%" for a factor of 0.5: the whole part of 100 / factor (0 for 0).
std::string ZoomText(double factor);

}  // namespace qiv
