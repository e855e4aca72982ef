// Feeds arbitrary bytes to the readers of a stored placement, rectangle and
// value. A refused input leaves the output as it was; an accepted one is
// written back to exactly the bytes that were read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pf/stored_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WINDOWPLACEMENT placement;
  std::memset(&placement, 0xA5, sizeof placement);
  WINDOWPLACEMENT untouched = placement;
  if (PfReadStoredPlacement(data, size, &placement)) {
    BYTE out[PF_STORED_PLACEMENT_SIZE];
    PfWriteStoredPlacement(placement, out);
    if (size != sizeof out || std::memcmp(out, data, sizeof out) != 0) std::abort();
    if (placement.rcNormalPosition.right <= placement.rcNormalPosition.left) std::abort();
  } else if (std::memcmp(&placement, &untouched, sizeof placement) != 0) {
    std::abort();
  }
  RECT rect{1, 2, 3, 4};
  if (PfReadStoredRect(data, size, &rect)) {
    BYTE out[PF_STORED_RECT_SIZE];
    PfWriteStoredRect(rect, out);
    if (size != sizeof out || std::memcmp(out, data, sizeof out) != 0) std::abort();
  } else if (rect.left != 1 || rect.top != 2 || rect.right != 3 || rect.bottom != 4) {
    std::abort();
  }
  DWORD value = 7;
  if (PfReadStoredValue(data, size, &value)) {
    BYTE out[PF_STORED_VALUE_SIZE];
    PfWriteStoredValue(value, out);
    if (std::memcmp(out, data, sizeof out) != 0) std::abort();
  } else if (value != 7) {
    std::abort();
  }
  return 0;
}
