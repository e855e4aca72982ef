// One reader of the conversion core on any bytes, through the channel
// calls: open, read every line (a bounded number), seek back and read a few
// again, close. RASTRA_FUZZ_TYPE names the format type code of the reader
// (CI_TYPE_...).
//
// Every delivered line must fit the buffer it was given and carry a known
// pixel kind. The JPEG library's memory is bounded (JPEGMEM), so that a
// progressive header claiming a huge image is refused, not allocated.
#include <cstdint>
#include <cstdlib>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

#ifndef RASTRA_FUZZ_TYPE
#error "RASTRA_FUZZ_TYPE names the reader"
#endif

namespace {

rastra_fuzz::MemFile g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("JPEGMEM", "256M", 1);
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rastra_fuzz::Fill(g_file, data, size);
  rastra_fuzz::ReadThrough(g_file.path, RASTRA_FUZZ_TYPE, 1 << 16);
  return 0;
}
