/*
 * Keeps two bits for each method id in one engine flag set and switches whole groups of them when
 * an image is attached or detached or the tool changes. Available and Activated turn an id into a
 * bit number and leave the reading or writing to Bit, and the three Apply methods go through them
 * for each id in their tables. An id in none of the applied tables keeps its state.
 */
#include "method_flags.h"

#include <initializer_list>

#include "method_vocabulary.h"

namespace {
using Ids = std::initializer_list<std::int32_t>;

constexpr Ids kAvailableWhenAttached = {1,  2,  3,  4,  5,  7,  8,  9,  16, 17, 20, 21, 22, 23, 26, 27, 28, 29,
                                        30, 33, 34, 39, 41, 42, 51, 52, 53, 54, 55, 57, 58, 59, 60, 64, 65};
constexpr Ids kUnavailableWhenAttached = {15, 18, 25, 43, 44, 45, 46, 66};
constexpr Ids kAvailableForPalette = {35, 36, 37, 38};
constexpr Ids kAvailableForColour = {15, 35, 36, 37, 38, 44};
constexpr Ids kAvailableForBilevel = {25};
constexpr Ids kUnavailableForBilevel = {38, 44, 54};
constexpr Ids kUnavailableWhenDetached = {1,  2,  3,  4,  5,  7,  8,  9,  15, 16, 17, 18, 20, 21, 22, 23,
                                          25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                          42, 43, 44, 51, 52, 53, 54, 55, 57, 58, 59, 60, 64, 65, 66};
constexpr Ids kToolBitsClearedOnChange = {2, 3, 4, 5, 8, 9, 15};
}  // namespace

// m_flags is declared first in the class, so the flag set exists before the two methods are looked
// up on it.
MethodFlags::MethodFlags()
    : m_flags(ocCreateFlags(kBits)),
      m_get(ocMethodAs<OcFlagsGetFn>(m_flags, "mGet")),
      m_set(ocMethodAs<OcFlagsSetFn>(m_flags, "mSet")) {}

MethodFlags::~MethodFlags() { ocDestroy(m_flags); }

std::int32_t MethodFlags::Bit(std::int32_t bit, std::int32_t state) {
  if (bit < 0 || bit >= kBits) return 0;
  if (state < 0) return m_get(m_flags, bit) ? 1 : 0;
  return m_set(m_flags, bit, state != 0 ? 1 : 0);
}

std::int32_t MethodFlags::Available(std::int32_t id, std::int32_t state) {
  if (id < 0 || id > kLastMethodId) return 0;
  // Method 31 owns bits 62 and 63: 62 is used here, 63 in Activated.
  return Bit(2 * id, state);
}

std::int32_t MethodFlags::Activated(std::int32_t id, std::int32_t state) {
  if (id < 0 || id > kLastMethodId) return 0;
  return Bit(2 * id + 1, state);
}

void MethodFlags::ApplyAttached(std::int32_t inputType) {
  for (std::int32_t id : kAvailableWhenAttached) Available(id, 1);
  for (std::int32_t id : kUnavailableWhenAttached) Available(id, 0);
  // The type rules must run after the common ones because they override them: 15, 25 and 44 are
  // cleared above and set again for the types that have them, while 54 is set above and cleared
  // for bilevel.
  if (inputType == 3 || inputType == 4) {
    for (std::int32_t id : kAvailableForPalette) Available(id, 1);
  } else if (inputType == 6 || inputType == 7) {
    for (std::int32_t id : kAvailableForColour) Available(id, 1);
  } else {
    for (std::int32_t id : kAvailableForBilevel) Available(id, 1);
    for (std::int32_t id : kUnavailableForBilevel) Available(id, 0);
  }
}

void MethodFlags::ApplyDetached() {
  for (std::int32_t id : kUnavailableWhenDetached) Available(id, 0);
}

void MethodFlags::ApplyToolChange() {
  for (std::int32_t id : kToolBitsClearedOnChange) Activated(id, 0);
  Available(kViewCrop, 0);
}
