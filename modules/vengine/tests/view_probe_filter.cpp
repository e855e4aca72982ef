/*
 * Builds a pass-through filter class from a table of named methods and creates filters of it. The
 * format set on a filter is kept in its own record and gives the pixel size for both the copy and
 * the reported depth. The hooks live in one object shared by all these filters, so they stay set
 * until a test replaces them.
 */
#include "view_probe_filter.h"

#include <cstring>

#include "class_table.h"
#include "vengine_filters.h"

namespace vview_test {
namespace {

struct ProbeRecord {
  std::int32_t format;
};

ProbeRecord* Rec(OCHANDLE f) { return static_cast<ProbeRecord*>(ocGetData(f)); }

std::int32_t Notify(OCHANDLE, std::uint32_t, OCPARAM) { return 1; }
std::int32_t Verify(OCHANDLE) { return 1; }
std::int32_t SetFormat(OCHANDLE f, std::int32_t format) {
  Rec(f)->format = format;
  return 1;
}
// Formats other than 32 and 24 bit count as one byte per pixel, so the reported depth is then 8.
int BytesPerPixel(std::int32_t format) {
  return format == OC_FILTER_FORMAT_32BIT ? 4 : format == OC_FILTER_FORMAT_24BIT ? 3 : 1;
}
std::int32_t Process(OCHANDLE f, std::int32_t first, std::int32_t count, std::uint8_t* source,
                     std::uint8_t* destination) {
  // An empty std::function throws when called, hence the test; the hook runs before this span is
  // copied.
  if (Probe().line) Probe().line();
  const int bytes = BytesPerPixel(Rec(f)->format);
  // Both pointers are offset by the first pixel: at 24 bits, first 10 and count 5 copy 15 bytes
  // from byte 30.
  std::memcpy(destination + first * bytes, source + first * bytes, static_cast<std::size_t>(count) * bytes);
  return 1;
}
std::int32_t GetOutBpp(OCHANDLE f) { return 8 * BytesPerPixel(Rec(f)->format); }
std::int32_t Start(OCHANDLE, std::int32_t) {
  if (Probe().start) Probe().start();
  return 1;
}
std::int32_t Stop(OCHANDLE) {
  if (Probe().stop) Probe().stop();
  return 1;
}
std::int32_t Palette(OCHANDLE, std::uint8_t*) { return 1; }
OCHANDLE Create(OCHANDLE cls) {
  ProbeRecord init{4};
  return ocCreate(cls, sizeof init, &init);
}

OCHANDLE ProbeClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow<OcFilterSetFormatFn>("mSetFormat", &SetFormat),
      ocMethodRow<OcFilterProcessFn>("mProcessData", &Process),
      ocMethodRow<OcFilterGetOutBppFn>("mGetOutBpp", &GetOutBpp),
      ocMethodRow<OcFilterStartFn>("mStart", &Start),
      ocMethodRow<OcFilterStopFn>("mStop", &Stop),
      ocMethodRow<OcFilterPaletteFn>("mPrePalette", &Palette),
      ocMethodRow<OcFilterPaletteFn>("mSubPalette", &Palette),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("viewProbeFilterClass", 0x7e57f117u, kMethods);
}

}  // namespace

ProbeHooks& Probe() {
  // Constructed on first use, with all hooks empty.
  static ProbeHooks hooks;
  return hooks;
}

OCHANDLE NewProbeFilter() {
  OCHANDLE cls = ProbeClass();
  return ocMethodAs<OCHANDLE(OCHANDLE)>(cls, "mCreate")(cls);
}

}  // namespace vview_test
