// The TIFF reader of the conversion core on any bytes, through the channel
// calls: open, read every line going on past the lines that fail (a damaged
// strip fails its own lines, the next read goes on with the next line), seek
// back onto and past them, close.
//
// Every delivered line must fit the buffer it was given and carry a known
// pixel kind; a failed line must move the channel on to the next line (or
// stay, for a line larger than the buffer); after the end of the image no
// line may come; no image gives more lines than its height.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

constexpr int kCapacity = 1 << 20;
// Bounds of one run: reads, and bytes delivered.
constexpr int kMaxReads = 4096;
constexpr int64_t kMaxBytes = int64_t{4} << 20;

rastra_fuzz::MemFile g_file;
std::vector<uint8_t> g_buffer(kCapacity + 16);

int64_t LinesDone() {
  int64_t words[4] = {};
  if (ci_job_status(CI_HANDLE_READ, words) != 0) std::abort();
  return words[1];
}

// One read: 1 for a line, 0 for a failed one, -1 at the end of the image.
int Read(int64_t& bytes) {
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = g_buffer.data();
  line.capacity = kCapacity;
  if (ci_read(&line) != 1) {
    if (line.error == -1) return -1;
    if (line.error >= 0) std::abort();
    return 0;
  }
  rastra_fuzz::CheckReadLine(line, kCapacity);
  bytes += line.length;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rastra_fuzz::Fill(g_file, data, size);
  o_i req{};
  req.path = g_file.path;
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_READ;
  if (ci_open(&req) != 1) return 0;
  int64_t bytes = 0;
  int reads = 0, failed = -1;
  for (; reads < kMaxReads && bytes <= kMaxBytes; ++reads) {
    const int64_t before = LinesDone();
    const int got = Read(bytes);
    if (got < 0) {
      if (before != req.height) std::abort();  // the end before the image's last line
      if (Read(bytes) != -1) std::abort();     // and nothing after it
      break;
    }
    const int64_t after = LinesDone();
    if (after > req.height) std::abort();
    if (got == 1 && after != before + 1) std::abort();
    if (got == 0) {
      if (after != before && after != before + 1) std::abort();
      if (after == before) break;  // a line larger than the buffer stays
      if (failed < 0) failed = int(before);
    }
  }
  // Back onto the first failed line (it fails again) or the start, then
  // past the middle of what was read.
  if (reads > 0 && req.width <= (1 << 16)) {
    const int target = failed >= 0 ? failed : 0;
    if (ci_seek(CI_HANDLE_READ, target, SEEK_SET) == 0) {
      if (failed >= 0 && Read(bytes) == 1) std::abort();
      for (int i = 0; i < 4 && Read(bytes) >= 0; ++i) {
      }
    }
    if (ci_seek(CI_HANDLE_READ, reads / 2, SEEK_SET) == 0) Read(bytes);
  }
  ci_close(CI_HANDLE_READ);
  return 0;
}
