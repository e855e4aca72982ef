// pixtool's side of the two-core program. It calls only names that pixtool
// alone exports; ocDestroy, which both cores export, is taken by its
// version node.
#include <dlfcn.h>

#include "scanner_settings.h"
#include "two_cores_sides.h"

namespace {
using ResolutionFn = std::int32_t(PXHANDLE object);
}

void* PixtoolMakeSettings() {
  PXHANDLE cls = InitializeScannerSetting();
  return ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
}

std::int32_t PixtoolResolution(void* object) {
  auto* o = static_cast<PXHANDLE>(object);
  return ocMethodAs<ResolutionFn>(o, "GetResolution")(o);
}

void PixtoolDestroy(void* object) {
  using DestroyFn = std::int32_t (*)(PXHANDLE);
  auto destroy = reinterpret_cast<DestroyFn>(dlvsym(RTLD_DEFAULT, "ocDestroy", "PIXTOOL_1"));
  if (destroy != nullptr) destroy(static_cast<PXHANDLE>(object));
}

const void* PixtoolMethodAsAddress() { return reinterpret_cast<const void*>(&ocMethodAs<ResolutionFn>); }
