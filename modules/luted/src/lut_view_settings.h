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

struct LutCreationSettings {
  int method = kLutMethodPhoto;
  int linearColors = 252;
  int distancePercent = 100;
  int adaptiveColors = 256;
  int colorSpace = kLutSpaceRgb;
};

// Reads the stored values over `settings` ("Color space", "Lineare colors",
// "Adaptiv colors", "Distance", "Method"), each as CLutRegKey::ReadValue
// takes it. Values are taken as they are stored: what uses them copes with
// any (a method outside 0 to 3 builds nothing, the colour count is limited
// by the quantisation, the distance is reduced modulo 256). Without a key
// nothing changes.
void ReadLutViewSettings(const char* viewName, LutCreationSettings& settings);
// Writes all five values, 4 bytes each, in the same order.
void WriteLutViewSettings(const char* viewName, const LutCreationSettings& settings);
