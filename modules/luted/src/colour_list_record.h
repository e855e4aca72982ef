// A palette colour as the LUT editor passes it around: red, green and blue in
// 0 to 255 with the same colour in HSV as huekit's RgbToHsv gives it (hue in
// degrees 0 up to 360, saturation 0 to 1, value 0 to 255).
#pragma once

struct LutColorRecord {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double h = 0.0;
  double s = 0.0;
  double v = 0.0;
};

// The record of an RGB colour with its HSV computed.
LutColorRecord MakeLutColorRecord(double r, double g, double b);
