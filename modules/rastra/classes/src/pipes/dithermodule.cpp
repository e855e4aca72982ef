// The holder of the dither module's process-wide state.
#include "pipes/dithermodule.h"

#include <atomic>

#include "rastra_im.h"

namespace dithermodule {
namespace {
// The module's bit of the core's reset and release masks.
constexpr int kDitherMask = 0x40;
std::atomic<const void*> g_holder{nullptr};
}  // namespace

void Claim(const void* owner) {
  im_filters_reset(kDitherMask);
  g_holder.store(owner);
}

void Release(const void* owner) {
  const void* expected = owner;
  if (owner && g_holder.compare_exchange_strong(expected, nullptr)) im_filters_close(kDitherMask);
}

bool Holds(const void* owner) { return owner && g_holder.load() == owner; }

}  // namespace dithermodule
