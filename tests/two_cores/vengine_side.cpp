// vengine's side of the two-core program: a class of vengine's core with a
// "GetResolution" method of the same shape as the pixtool settings' one.
#include "two_cores_sides.h"
#include "vengine_core.h"

namespace {

using ResolutionFn = std::int32_t(OCHANDLE object);

std::int32_t Resolution(OCHANDLE) { return 300; }

OCHANDLE TheClass() {
  static const MethodDef methods[] = {ocMethodRow("GetResolution", &Resolution), ocMethodEnd()};
  static const ClassDescriptor descriptor{nullptr, 0x7c0e0001u, {0, 0}, nullptr, nullptr, methods};
  return ocRegisterClass("TwoCoresVengineClass", &descriptor);
}

}  // namespace

void* VengineMakeObject() { return ocCreate(TheClass(), 8, nullptr); }

std::int32_t VengineResolution(void* object) {
  auto* o = static_cast<OCHANDLE>(object);
  return ocMethodAs<ResolutionFn>(o, "GetResolution")(o);
}

void VengineDestroy(void* object) { ocDestroy(static_cast<OCHANDLE>(object)); }

const void* VengineMethodAsAddress() { return reinterpret_cast<const void*>(&ocMethodAs<ResolutionFn>); }
