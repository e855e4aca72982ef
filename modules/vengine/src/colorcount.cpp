// ocColorCountClass: one bit per 24-bit colour, a 256-bin grey histogram and
// the running count reported through an integer of the caller.
#include <atomic>
#include <cstring>

#include "class_table.h"
#include "vengine_count.h"
#include "view_internal.h"

namespace {

constexpr std::size_t kColourBytes = (1u << 24) / 8;

// The whole counter lives in its data block, so a copy has its own bits.
struct CountRecord {
  std::int32_t count;
  std::int32_t countdown;
  std::int32_t interval;
  std::int32_t* output;
  std::uint8_t colours[kColourBytes];
  std::int32_t histogram[256];
  std::int32_t grey[768];  // entry s: s / 3, the grey level of a colour whose components sum to s
};

CountRecord* Rec(OCHANDLE counter) {
  return ocGetType(counter) == OC_TYPE_COLOR_COUNT && ocGetDataSize(counter) == sizeof(CountRecord)
             ? static_cast<CountRecord*>(ocGetData(counter))
             : nullptr;
}

// Another thread may read the output while the count runs.
void Report(const CountRecord* c) {
  if (c->output) std::atomic_ref<std::int32_t>(*c->output).store(c->count, std::memory_order_relaxed);
}

std::int32_t Verify(OCHANDLE counter) { return ocGetType(counter) == OC_TYPE_COLOR_COUNT ? 1 : 0; }
std::int32_t Notify(OCHANDLE counter, std::uint32_t code, OCPARAM) {
  // A copy reports nowhere until it is told where.
  if (code == OCN_COPIED)
    if (CountRecord* c = Rec(counter)) c->output = nullptr;
  return 0;
}

OCHANDLE Create(OCHANDLE cls) {
  OCHANDLE counter = ocCreate(ocGetClass(cls), sizeof(CountRecord), nullptr);
  CountRecord* c = Rec(counter);
  if (!c) {
    ocDestroy(counter);
    return nullptr;
  }
  std::memset(c, 0, sizeof *c);
  c->interval = OC_COLOR_COUNT_INTERVAL;
  for (std::int32_t s = 0; s < 768; ++s) c->grey[s] = s / 3;
  return counter;
}

std::int32_t SetOutput(OCHANDLE counter, std::int32_t* output) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  c->output = output;
  return 1;
}

std::int32_t Add(OCHANDLE counter, std::int32_t red, std::int32_t green, std::int32_t blue) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  const std::uint32_t r = static_cast<std::uint32_t>(red) & 0xffu, g = static_cast<std::uint32_t>(green) & 0xffu,
                      b = static_cast<std::uint32_t>(blue) & 0xffu;
  ++c->histogram[c->grey[r + g + b]];
  const std::uint32_t colour = r | (g << 8) | (b << 16);
  std::uint8_t& byte = c->colours[colour >> 3];
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (colour & 7));
  if (!(byte & bit)) {
    byte |= bit;
    ++c->count;
  }
  if (c->countdown > 0) {
    --c->countdown;
    return 1;
  }
  c->countdown = c->interval;
  Report(c);
  return 1;
}

std::int32_t Start(OCHANDLE counter) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  std::memset(c->colours, 0, sizeof c->colours);
  std::memset(c->histogram, 0, sizeof c->histogram);
  c->count = 0;
  c->countdown = c->interval;
  return 1;
}

std::int32_t Stop(OCHANDLE counter) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  Report(c);
  return 1;
}

std::int32_t GetHistogram(OCHANDLE counter, std::int32_t* histogram) {
  CountRecord* c = Rec(counter);
  if (!c || !histogram) return 0;
  std::memcpy(histogram, c->histogram, sizeof c->histogram);
  return 1;
}

}  // namespace

OCHANDLE vengine_view::InitColorCountClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mSetOutput", &SetOutput),
      ocMethodRow("mAdd", &Add),
      ocMethodRow("mStart", &Start),
      ocMethodRow("mStop", &Stop),
      ocMethodRow("mGetHistogram", &GetHistogram),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocColorCountClass", OC_TYPE_COLOR_COUNT, kMethods);
}
