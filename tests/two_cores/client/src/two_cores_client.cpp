// The client's calls: every C name here is one that vengine exports too.
#include "two_cores_client.h"

#include "scanner_settings.h"

namespace {

// Makes a settings object through the class's own "mCreate", looked up by name and cast to its
// function type. Both exported calls start here, read one value from the new object and destroy it
// before returning.
PXHANDLE MakeSettings() {
  PXHANDLE cls = InitializeScannerSetting();
  using CreateFn = PXHANDLE (*)(PXHANDLE);
  return reinterpret_cast<CreateFn>(ocMethode(cls, "mCreate"))(cls);
}

}  // namespace

std::int32_t TwoCoresClientResolution() {
  PXHANDLE object = MakeSettings();
  if (object == nullptr) return -1;
  using ResolutionFn = std::int32_t (*)(PXHANDLE);
  const std::int32_t resolution = reinterpret_cast<ResolutionFn>(ocMethode(object, "GetResolution"))(object);
  ocDestroy(object);
  return resolution;
}

std::uint32_t TwoCoresClientType() {
  PXHANDLE object = MakeSettings();
  const std::uint32_t type = ocGetType(object);
  ocDestroy(object);
  return type;
}
