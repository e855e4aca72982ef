// The scanner settings class: its methods and its registration.
#include "scanner_settings.h"

#include <initializer_list>
#include <limits>

namespace pixtool_settings {

// Scan settings are kept as one plain struct inside an object, and each method that reads or
// changes them gets at the struct through this type check, answering 0 when it fails. Push saves
// the whole struct in a child object of the same class, and Pop copies it back and destroys the
// child. The window is stored in units of the resolution, so a change of resolution can either
// leave its numbers alone or rescale them. InitializeScannerSetting ties the functions to their
// method names and registers the class.
PxScannerSettings* Settings(PXHANDLE object) {
  return ocVerifyType(object, PX_TYPE_SCANNER_SETTINGS) ? static_cast<PxScannerSettings*>(ocGetData(object))
                                                        : nullptr;
}

PXHANDLE Create(PXHANDLE cls) {
  const PxScannerSettings initial{PX_SCAN_FORMAT_COLOR, PX_SCAN_FORMAT_TYPE_COLOR, {100, 100}, 100, 0, 0, 0, 0};
  return ocCreate(cls, sizeof initial, &initial);
}

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_SCANNER_SETTINGS); }
// The class does nothing with notifications or properties: these three handlers answer 0 whatever
// they are passed.
std::int32_t Notify(PXHANDLE, std::uint32_t, PxParam) { return 0; }
PxParam GetProp(PXHANDLE, std::int32_t) { return 0; }
PxParam SetProp(PXHANDLE, std::int32_t, PxParam) { return 0; }

std::int32_t Push(PXHANDLE object) {
  const PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  PXHANDLE copy = ocCreate(ocGetClass(object), sizeof *s, s);
  if (copy == nullptr) return 0;
  // The copy goes in as the first child, so the newest saved state stands ahead of older ones.
  return ocLink(object, copy, PX_LINK_FIRST_CHILD);
}

std::int32_t Pop(PXHANDLE object) {
  PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  PXHANDLE copy = ocFindChild(object);
  const PxScannerSettings* saved = Settings(copy);
  // A child that is not a settings object is left in place, and the current settings stay as they
  // are.
  if (saved == nullptr) return 0;
  *s = *saved;
  // The child goes only after the assignment, because saved points into its data.
  ocDestroy(copy);
  return 1;
}

std::int32_t GetWindow(PXHANDLE object, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* l) {
  const PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  // A caller may pass null for a value it does not want.
  if (x != nullptr) *x = s->x;
  if (y != nullptr) *y = s->y;
  if (w != nullptr) *w = s->w;
  if (l != nullptr) *l = s->l;
  return 1;
}

std::int32_t SetWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  s->x = x;
  s->y = y;
  s->w = w;
  s->l = l;
  return 1;
}

std::int32_t GetResolution(PXHANDLE object) {
  const PxScannerSettings* s = Settings(object);
  return s != nullptr ? s->resolution : 0;
}

std::int32_t SetRes(PXHANDLE object, std::int32_t resolution) {
  PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  // The window keeps its numbers here, so it covers a different area at the new resolution;
  // SetResolution can rescale it.
  s->resolution = resolution;
  return 1;
}

// word × to / from with a 64-bit product, truncated toward zero and held to the 32-bit range.
std::int32_t Rescale(std::int32_t word, std::int32_t to, std::int32_t from) {
  // From 100 to 300, a word of 150 becomes 450, and 2000000000 gives 6000000000, which is held to
  // 2147483647. From 100 to 150, -5 becomes -7. The caller must keep from nonzero.
  const std::int64_t value = static_cast<std::int64_t>(word) * to / from;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t SetResolution(PXHANDLE object, std::int32_t resolution, std::int32_t rescale) {
  PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  // An old resolution of 0 gives no ratio and would divide by zero, so the window is then left
  // alone.
  if (rescale != 0 && s->resolution != 0) {
    for (std::int32_t* word : {&s->x, &s->y, &s->w, &s->l}) *word = Rescale(*word, resolution, s->resolution);
  }
  // Stored last, because all four words are scaled from the old resolution.
  s->resolution = resolution;
  return 1;
}

std::int32_t FormatT(PXHANDLE object) {
  const PxScannerSettings* s = Settings(object);
  return s != nullptr ? s->formatType : 0;
}

std::int32_t SetFormat(PXHANDLE object, std::int32_t format) {
  PxScannerSettings* s = Settings(object);
  if (s == nullptr) return 0;
  // Any other format changes nothing and is answered with the format in force.
  if (format != PX_SCAN_FORMAT_COLOR) return s->format;
  s->formatType = PX_SCAN_FORMAT_TYPE_COLOR;
  s->format = PX_SCAN_FORMAT_COLOR;
  return 1;
}

}  // namespace pixtool_settings

extern "C" PXHANDLE InitializeScannerSetting() {
  using namespace pixtool_settings;
  // The tables are static because the descriptor holds pointers to them; a null name closes this
  // one.
  static const PxPropertyDef properties[] = {{"pObject", 0}, {nullptr, 0}};
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),
      pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),
      pxMethodRow("mGetProp", 0, &GetProp),
      pxMethodRow("mSetProp", 0, &SetProp),
      pxMethodRow("Push", 0, &Push),
      pxMethodRow("Pop", 0, &Pop),
      pxMethodRow("GetWindow", 0, &GetWindow),
      pxMethodRow("SetWindow", 0, &SetWindow),
      pxMethodRow("GetResolution", 0, &GetResolution),
      pxMethodRow("SetRes", 0, &SetRes),
      pxMethodRow("SetResolution", 0, &SetResolution),
      pxMethodRow("FormatT", 0, &FormatT),
      pxMethodRow("SetFormat", 0, &SetFormat),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_SCANNER_SETTINGS, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocScannerSettingsClass", &descriptor);
}
