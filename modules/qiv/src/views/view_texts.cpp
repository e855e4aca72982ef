/*
 * Turns the numbers of viewer events into display strings, without touching any window or keeping
 * state. The public functions build on small helpers: one formats a single number, one pads it to
 * a field, one writes a progress line. ColorHitText converts through ToHsv first when the colour
 * space asks for it.
 */
#include "views/view_texts.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace qiv {

namespace {

constexpr int kGreyField = 4;
constexpr int kLabelledField = 8;
constexpr double kMillimetresPerInch = 25.4;
constexpr int kFullPercent = 100;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A number text behind two blanks for every character it falls short of
// `field`, cut to `field` when longer.
std::string Padded(const std::string& number, int field) {
  // Example for field 4: " 12" is one character short, so two blanks go in front and the result
  // has five characters.
  const int length = static_cast<int>(number.size());
  std::string text;
  for (int i = length; i < field; ++i) text += "  ";
  return text + number.substr(0, static_cast<std::size_t>(field));
}

std::string ProgressText(const char* label, int64_t percent) {
  char text[64];
  std::snprintf(text, sizeof text, "%s : %02lld%%", label, static_cast<long long>(percent));
  return text;
}

}  // namespace

int64_t ProgressPercent(int32_t current, int32_t end) {
  // Widening before the multiplication matters: 50,000,000 × 100 no longer fits 32 bits.
  return end > 0 ? static_cast<int64_t>(current) * kFullPercent / end : current;
}

std::string LoadProgressText(int32_t current, int32_t end) { return ProgressText("Load", ProgressPercent(current, end)); }

std::string SaveProgressText(int32_t current, int32_t end) {
  const int64_t percent = ProgressPercent(current, end);
  return percent >= kFullPercent ? std::string() : ProgressText("Save", percent);
}

std::string MeasureText(double length, double angle, double pixelSize, bool millimetres) {
  // pixelSize is in millimetres per pixel: 254 pixels of 0.1 give 25.4 mm, or 1.000 inch.
  const double physical = length * pixelSize;
  std::string text = Format("Distance:  %1.0f pixels,  ", length);
  if (millimetres) text += Format("%3.2f ", physical) + "mm,   Angle: ";
  else text += Format("%3.3f ", physical / kMillimetresPerInch) + "Inches,   Angle: ";
  return text + Format("%3.2f", angle) + " deg";
}

Hsv ToHsv(double red, double green, double blue) {
  const double high = std::max({red, green, blue});
  const double low = std::min({red, green, blue});
  Hsv hsv;
  hsv.value = high;
  // Black and greys keep hue and saturation 0; this also guards both divisions below.
  if (high == 0 || high == low) return hsv;
  const double span = high - low;
  double hue = 0;
  if (red == high) hue = (green - blue) / span;
  else if (green == high) hue = 2 + (blue - red) / span;
  else hue = 4 + (red - green) / span;
  hue *= 60;
  // Example: red 200, green 100, blue 150 give -0.5, hence -30 degrees, shown as 330.
  if (hue < 0) hue += 360;
  hsv.hue = hue;
  hsv.saturation = span / high;
  return hsv;
}

std::string ColorHitText(double red, double green, double blue, double grey, int colorSpace) {
  const char* labels = nullptr;
  double values[3] = {red, green, blue};
  if (colorSpace == 1) {
    labels = "RGB";
  } else if (colorSpace == 2) {
    labels = "HSV";
    const Hsv hsv = ToHsv(red, green, blue);
    values[0] = hsv.hue;
    values[1] = hsv.saturation;
    values[2] = hsv.value;
  } else {
    return {};
  }
  std::string text = "I:" + Padded(Format("%3.0f", grey), kGreyField);
  for (int i = 0; i < 3; ++i) {
    // "  R:200" has seven characters, so the field of eight adds two blanks in front.
    text += Padded(std::string("  ") + labels[i] + Format(":%3.0f", values[i]), kLabelledField);
  }
  return text;
}

std::string ZoomText(double factor) {
  // A factor so small that the percentage leaves the range of a whole
  // number shows the largest one.
  const double percent = factor == 0 ? 0 : kFullPercent / factor;
  const double largest = static_cast<double>(std::numeric_limits<int>::max());
  // Clamping must come before the cast, since converting a double outside the range of int is
  // undefined.
  const int shown = static_cast<int>(std::clamp(percent, -largest, largest));
  return std::to_string(shown) + "%";
}

}  // namespace qiv
