// The debug dump reader on any bytes, through the channel calls: open, read
// every line (a bounded number), seek back and read a few again, close.
//
// Input: byte 0 the reader's PadPixels option (bit 0), then the file.
#include <cstddef>
#include <cstdint>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

rastra_fuzz::MemFile g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz_bxd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t pad = data[0] & 1;
  rastra_fuzz::SetOptionWords(CI_TYPE_BXL_DEBUG, &pad, 1);
  rastra_fuzz::Fill(g_file, data + 1, size - 1);
  rastra_fuzz::ReadThrough(g_file.path, CI_TYPE_BXL_DEBUG);
  return 0;
}
