// One reader of the conversion core on any bytes, through the channel
// calls: open, read every line (a bounded number), seek back and read a few
// again, close. RASTRA_FUZZ_TYPE names the format type code of the reader
// (CI_TYPE_...).
//
// Every delivered line must fit the buffer it was given and carry a known
// pixel kind. The JPEG library's memory is bounded (JPEGMEM), so that a
// progressive header claiming a huge image is refused, not allocated.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

#ifndef RASTRA_FUZZ_TYPE
#error "RASTRA_FUZZ_TYPE names the reader"
#endif

namespace {

constexpr int kCapacity = 1 << 20;
// Bounds of one run: lines, and bytes delivered.
constexpr int kMaxLines = 4096;
constexpr int64_t kMaxBytes = int64_t{4} << 20;

rastra_fuzz::MemFile g_file;
std::vector<uint8_t> g_buffer(kCapacity + 16);

int64_t g_bytes = 0;

bool ReadLine() {
  if (g_bytes > kMaxBytes) return false;
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = g_buffer.data();
  line.capacity = kCapacity;
  if (ci_read(&line) != 1) return false;
  rastra_fuzz::CheckReadLine(line, kCapacity);
  g_bytes += line.length;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("JPEGMEM", "256M", 1);
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rastra_fuzz::Fill(g_file, data, size);
  o_i req{};
  req.path = g_file.path;
  req.type = RASTRA_FUZZ_TYPE;
  req.mode = CI_MODE_READ;
  if (ci_open(&req) != 1) return 0;
  g_bytes = 0;
  int lines = 0;
  while (lines < kMaxLines && ReadLine()) ++lines;
  // Back to the start: the header again, and the first lines.
  if (lines > 0 && req.width <= (1 << 16) && ci_seek(CI_HANDLE_READ, 0, SEEK_SET) == 0) {
    for (int i = 0; i < 4 && ReadLine(); ++i) {
    }
    ci_seek(CI_HANDLE_READ, lines / 2, SEEK_SET);
    ReadLine();
  }
  ci_close(CI_HANDLE_READ);
  return 0;
}
