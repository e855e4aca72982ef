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

// One colour seen `times` times: its grey level counted, its bit set and the
// running count reported at the first pixel after each `interval` further
// pixels, as pixel-by-pixel calls would.
void AddColour(CountRecord* c, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::int64_t times) {
  c->histogram[c->grey[r + g + b]] += static_cast<std::int32_t>(times);
  const std::uint32_t colour = r | (g << 8) | (b << 16);
  std::uint8_t& byte = c->colours[colour >> 3];
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (colour & 7));
  if (!(byte & bit)) {
    byte |= bit;
    ++c->count;
  }
  if (times <= c->countdown) {
    c->countdown -= static_cast<std::int32_t>(times);
    return;
  }
  // A report at pixel countdown + 1, then one every interval + 1 pixels.
  const std::int64_t after = times - c->countdown - 1;
  c->countdown = c->interval - static_cast<std::int32_t>(after % (static_cast<std::int64_t>(c->interval) + 1));
  Report(c);
}

std::uint32_t Byte(std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xffu; }

std::int32_t Add(OCHANDLE counter, std::int32_t red, std::int32_t green, std::int32_t blue) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  AddColour(c, Byte(red), Byte(green), Byte(blue), 1);
  return 1;
}

std::int32_t AddRepeated(OCHANDLE counter, std::int32_t red, std::int32_t green, std::int32_t blue,
                         std::int32_t times) {
  CountRecord* c = Rec(counter);
  if (!c) return 0;
  if (times > 0) AddColour(c, Byte(red), Byte(green), Byte(blue), times);
  return 1;
}

std::int32_t AddBgrx(OCHANDLE counter, const std::uint8_t* pixels, std::int32_t n) {
  CountRecord* c = Rec(counter);
  if (!c || (!pixels && n > 0)) return 0;
  for (std::int32_t i = 0; i < n; ++i, pixels += 4) AddColour(c, pixels[2], pixels[1], pixels[0], 1);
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
      ocMethodRow("mAddRepeated", &AddRepeated),
      ocMethodRow("mAddBgrx", &AddBgrx),
      ocMethodRow("mStart", &Start),
      ocMethodRow("mStop", &Stop),
      ocMethodRow("mGetHistogram", &GetHistogram),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocColorCountClass", OC_TYPE_COLOR_COUNT, kMethods);
}
