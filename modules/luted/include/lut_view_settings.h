// The five LUT creation settings each LUT view keeps in the registry under
// its own key (CLutRegKey): read when the view starts, written when it ends.
#pragma once

// How a new LUT's palette is made (the stored "Method").
enum LutCreationMethod {
  kLutMethodPhoto = 0,   // adaptive palette for photos and artwork
  kLutMethodMaps = 1,    // adaptive palette for maps and CAD plots
  kLutMethodLinear = 2,  // image-independent linear palette
  kLutMethodFile = 3,    // palette read from a palette or LUT file
};

// The distance by which a LUT maps colours to palette entries.
enum LutColorSpace {
  kLutSpaceRgb = 0,
  kLutSpaceHsv = 1,
};

// The names of the views, the last part of their keys.
inline constexpr const char* kLutViewCube = "Cube";
inline constexpr const char* kLutViewHistogram = "Histogram";
inline constexpr const char* kLutViewPyramid = "Pyramid";

// Ranges the Create LUT dialog accepts.
inline constexpr int kLutMinAdaptiveColors = 2;
inline constexpr int kLutMaxAdaptiveColors = 256;
inline constexpr int kLutMaxDistancePercent = 100;

struct LutCreationSettings {
  int method = kLutMethodPhoto;
  int linearColors = 252;
  int distancePercent = 100;
  int adaptiveColors = 256;
  int colorSpace = kLutSpaceRgb;
};

// Reads the stored values over `settings` ("Color space", "Lineare colors",
// "Adaptiv colors", "Distance", "Method"). Only 4-byte values count; a value
// outside what the dialogs accept (method 0 to 3, adaptive colours 2 to 256,
// distance 0 to 100, colour space 0 or 1) gives that setting's default. The
// linear colour count is taken as stored. Without a key nothing changes.
void ReadLutViewSettings(const char* viewName, LutCreationSettings& settings);
// Writes all five values, 4 bytes each, in the same order.
void WriteLutViewSettings(const char* viewName, const LutCreationSettings& settings);
