// Arbitrary bytes as a DEVNAMES and as a DEVMODE, read directly and from a
// movable block of exactly that size. A DEVNAMES that reads back gives
// texts that lay inside the block and writes into a block that reads back
// the same; a DEVMODE that reads back has terminated texts, the public size
// and no driver bytes, and writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pf/commdlg_print.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "DEVNAMES/DEVMODE fuzz: %s\n", what);
    std::abort();
  }
}

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (size > 0) {
    void* bytes = GlobalLock(block);
    std::memcpy(bytes, data, size);
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PfDevNames names;
  const bool namesRead = PfReadDevNames(data, size, &names);
  HGLOBAL block = BlockOf(data, size);
  PfDevNames fromBlock;
  Check(PfDevNamesFromBlock(block, &fromBlock) == namesRead, "the block reads as the bytes do");
  if (namesRead) {
    // Texts may share their bytes; each lies after the header.
    Check(names.driver.size() + 8 < size && names.device.size() + 8 < size && names.output.size() + 8 < size,
          "texts inside the block");
    Check(fromBlock.device == names.device && fromBlock.flags == names.flags, "the block gives the same texts");
    HGLOBAL written = PfDevNamesToBlock(names, 264);
    PfDevNames back;
    Check(written && PfDevNamesFromBlock(written, &back), "written DEVNAMES reads back");
    Check(back.driver == names.driver && back.device == names.device && back.output == names.output &&
              back.flags == names.flags,
          "DEVNAMES round trip");
    GlobalFree(written);
  }

  DEVMODEA mode{};
  const bool modeRead = PfReadDevMode(data, size, &mode);
  DEVMODEA modeFromBlock{};
  Check(PfDevModeFromBlock(block, &modeFromBlock) == modeRead, "the block reads as the bytes do");
  GlobalFree(block);
  if (modeRead) {
    Check(std::memcmp(&mode, &modeFromBlock, sizeof mode) == 0, "the block gives the same device mode");
    Check(mode.dmDeviceName[31] == 0 && mode.dmFormName[31] == 0, "terminated texts");
    Check(mode.dmSize == sizeof(DEVMODEA) && mode.dmDriverExtra == 0, "public size, no driver bytes");
    BYTE bytes[sizeof(DEVMODEA)];
    PfWriteDevMode(mode, bytes);
    DEVMODEA back{};
    Check(PfReadDevMode(bytes, sizeof bytes, &back), "written DEVMODE reads back");
    Check(std::memcmp(&mode, &back, sizeof mode) == 0, "DEVMODE round trip");
  }
  return 0;
}
