// The debug dump reader on any bytes, through the channel calls: open, read
// every line (a bounded number), seek back and read a few again, close.
//
// Input: byte 0 the reader's PadPixels option (bit 0), then the file.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

constexpr int kCapacity = 1 << 20;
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
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz_bxd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t pad = data[0] & 1;
  rastra_fuzz::SetOptionWords(CI_TYPE_BXL_DEBUG, &pad, 1);
  rastra_fuzz::Fill(g_file, data + 1, size - 1);
  o_i req{};
  req.path = g_file.path;
  req.type = CI_TYPE_BXL_DEBUG;
  req.mode = CI_MODE_READ;
  if (ci_open(&req) != 1) return 0;
  g_bytes = 0;
  int lines = 0;
  while (lines < kMaxLines && ReadLine()) ++lines;
  if (lines > 0 && ci_seek(CI_HANDLE_READ, 0, SEEK_SET) == 0) {
    for (int i = 0; i < 4 && ReadLine(); ++i) {
    }
    ci_seek(CI_HANDLE_READ, lines / 2, SEEK_SET);
    ReadLine();
  }
  ci_close(CI_HANDLE_READ);
  return 0;
}
