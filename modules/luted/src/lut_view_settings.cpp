#include "lut_view_settings.h"

#include "lut_reg_key.h"

namespace {

constexpr const char* kColorSpaceValue = "Color space";
constexpr const char* kLinearColorsValue = "Lineare colors";
constexpr const char* kAdaptiveColorsValue = "Adaptiv colors";
constexpr const char* kDistanceValue = "Distance";
constexpr const char* kMethodValue = "Method";

// Reads one value; a stored value outside [low, high] gives `fallback`.
void ReadChecked(const CLutRegKey& key, const char* name, int& field, int low, int high, int fallback) {
  int value = field;
  if (!key.ReadValue(name, value)) return;
  field = (value >= low && value <= high) ? value : fallback;
}

}  // namespace

void ReadLutViewSettings(const char* viewName, LutCreationSettings& s) {
  const CLutRegKey key(viewName);
  if (!key.IsOpen()) return;
  const LutCreationSettings defaults;
  ReadChecked(key, kColorSpaceValue, s.colorSpace, kLutSpaceRgb, kLutSpaceHsv, defaults.colorSpace);
  key.ReadValue(kLinearColorsValue, s.linearColors);
  ReadChecked(key, kAdaptiveColorsValue, s.adaptiveColors, kLutMinAdaptiveColors, kLutMaxAdaptiveColors,
              defaults.adaptiveColors);
  ReadChecked(key, kDistanceValue, s.distancePercent, 0, kLutMaxDistancePercent, defaults.distancePercent);
  ReadChecked(key, kMethodValue, s.method, kLutMethodPhoto, kLutMethodFile, defaults.method);
}

void WriteLutViewSettings(const char* viewName, const LutCreationSettings& s) {
  const CLutRegKey key(viewName);
  if (!key.IsOpen()) return;
  key.WriteValue(kColorSpaceValue, s.colorSpace);
  key.WriteValue(kLinearColorsValue, s.linearColors);
  key.WriteValue(kAdaptiveColorsValue, s.adaptiveColors);
  key.WriteValue(kDistanceValue, s.distancePercent);
  key.WriteValue(kMethodValue, s.method);
}
