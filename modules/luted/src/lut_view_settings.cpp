/*
 * Moves five integers between a settings struct and one view's registry key; both directions share
 * the name constants. Each call opens its own key and closes it on return.
 */
#include "lut_view_settings.h"

#include "lut_reg_key.h"

namespace {

// These spellings are the stored names; changing one orphans values already saved under it.
constexpr const char* kColorSpaceValue = "Color space";
constexpr const char* kLinearColorsValue = "Lineare colors";
constexpr const char* kAdaptiveColorsValue = "Adaptiv colors";
constexpr const char* kDistanceValue = "Distance";
constexpr const char* kMethodValue = "Method";

}  // namespace

void ReadLutViewSettings(const char* viewName, LutCreationSettings& s) {
  const CLutRegKey key(viewName);
  if (!key.IsOpen()) return;
  // Results are ignored on purpose: a failed read keeps the caller's value for that field alone.
  key.ReadValue(kColorSpaceValue, s.colorSpace);
  key.ReadValue(kLinearColorsValue, s.linearColors);
  key.ReadValue(kAdaptiveColorsValue, s.adaptiveColors);
  key.ReadValue(kDistanceValue, s.distancePercent);
  key.ReadValue(kMethodValue, s.method);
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
