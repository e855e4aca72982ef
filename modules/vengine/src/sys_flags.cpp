// ocSysFlagsClass: a set of n bits (bit k in byte k/8 under 1 << (k % 8))
// with saved states: a saved state is a child of the same class and data
// with the ID OC_TYPE_FLAGS, the newest first.
#include <cstring>
#include <vector>

#include "class_table.h"
#include "vengine_sys.h"

namespace {

struct FlagsData {
  std::int32_t bits;       // n
  std::int32_t bytesInUse;  // n / 8 + 1
  std::uint8_t bytes[4];   // n / 8 + 4 bytes in the block
};

constexpr std::size_t kBytesOffset = offsetof(FlagsData, bytes);

// The bits run past the declared array into the rest of the block, so they
// are reached through the block's address, not by indexing the array.
std::uint8_t* bitsOf(FlagsData* d) { return reinterpret_cast<std::uint8_t*>(d) + kBytesOffset; }
const std::uint8_t* bitsOf(const FlagsData* d) { return reinterpret_cast<const std::uint8_t*>(d) + kBytesOffset; }

FlagsData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_FLAGS ? static_cast<FlagsData*>(ocGetData(object)) : nullptr;
}

std::size_t blockSize(std::int32_t bits) { return kBytesOffset + static_cast<std::size_t>(bits) / 8 + 4; }

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_FLAGS ? 1 : 0; }

// Saved states are children with the ID; walk them in any state.
std::vector<OCHANDLE> children(OCHANDLE object) {
  std::vector<OCHANDLE> list;
  for (OCHANDLE child = ocFind(object, OCF_FIRST_CHILD, 15); child; child = ocFind(child, OCF_NEXT, 15))
    list.push_back(child);
  return list;
}

std::int32_t Notify(OCHANDLE object, std::uint32_t code, OCPARAM) {
  if (code == OCN_COPIED && data(object)) {
    // A copy receives its children in the reverse order of the source's;
    // put the saved states back newest first, so that popping the copy walks
    // back through the same states as popping the source.
    for (OCHANDLE child : children(object)) ocLinkAsChild(object, child);
  }
  return 0;
}

OCHANDLE Create(OCHANDLE cls, std::int32_t bits) {
  if (bits <= 0) return nullptr;
  OCHANDLE flags = ocCreate(cls, blockSize(bits), nullptr);
  if (FlagsData* d = data(flags)) {
    d->bits = bits;
    d->bytesInUse = bits / 8 + 1;
  }
  return flags;
}

std::int32_t Push(OCHANDLE object) {
  FlagsData* d = data(object);
  if (!d) return 0;
  OCHANDLE state = ocCreate(object, ocGetDataSize(object), d);
  if (!state) return 0;
  ocSetID(state, OC_TYPE_FLAGS);
  ocLinkAsChild(object, state);
  return 1;
}

std::int32_t Pop(OCHANDLE object, std::uint32_t mode) {
  FlagsData* d = data(object);
  if (!d) return 0;
  OCHANDLE state = nullptr;
  for (OCHANDLE child = ocFind(object, OCF_FIRST_CHILD, 5); child; child = ocFind(child, OCF_NEXT, 5)) {
    if (ocGetID(child) == OC_TYPE_FLAGS) {
      state = child;
      break;
    }
  }
  const FlagsData* saved = data(state);
  if (!saved) return 0;
  const bool copyBack = mode == OCP_POP || mode == OCP_RESTORE;
  const bool destroy = mode == OCP_POP || mode == OCP_DROP;
  if (!copyBack && !destroy && mode != OCP_TEST) return 0;
  if (copyBack) {
    const std::int32_t count = saved->bytesInUse < d->bytesInUse ? saved->bytesInUse : d->bytesInUse;
    std::memcpy(bitsOf(d), bitsOf(saved), static_cast<std::size_t>(count));
  }
  if (destroy) ocDestroy(state);
  return 1;
}

std::int32_t Get(OCHANDLE object, std::int32_t bit) {
  FlagsData* d = data(object);
  if (!d || bit < 0 || bit >= d->bits) return 0;
  return (bitsOf(d)[bit / 8] >> (bit % 8)) & 1;
}

std::int32_t Set(OCHANDLE object, std::int32_t bit, std::int32_t on) {
  FlagsData* d = data(object);
  if (!d || bit < 0 || bit >= d->bits) return 0;
  const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
  if (on)
    bitsOf(d)[bit / 8] |= mask;
  else
    bitsOf(d)[bit / 8] &= static_cast<std::uint8_t>(~mask);
  return 1;
}

std::int32_t SetAll(OCHANDLE object, std::int32_t on) {
  FlagsData* d = data(object);
  if (!d) return 0;
  std::memset(bitsOf(d), on ? 0xff : 0, static_cast<std::size_t>(d->bytesInUse));
  return 1;
}

}  // namespace

OCHANDLE ocInitSysFlagsClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify), ocMethodRow("mNotify", Notify), ocMethodRow("mCreate", Create),
      ocMethodRow("mPush", Push),     ocMethodRow("mPop", Pop),       ocMethodRow("mGet", Get),
      ocMethodRow("mSet", Set),       ocMethodRow("mSetAll", SetAll), ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocSysFlagsClass", OC_TYPE_FLAGS, kMethods);
}

OCHANDLE ocCreateFlags(std::int32_t bits) {
  OCHANDLE cls = ocInitSysFlagsClass();
  return ocMethodAs<OcFlagsCreateFn>(cls, "mCreate")(cls, bits);
}
