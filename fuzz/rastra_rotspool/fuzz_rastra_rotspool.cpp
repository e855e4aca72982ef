// The readers of the rotation spool on any bytes, through the channel calls:
// open, read every line (a bounded number), seek back and read a few again,
// close.
//
// Input: byte 0 the reader (bit 0: the memory-strip spool), then the file.
// The channel layer picks the reader by the switch that picked the writer:
// copying a line into a spool (ci_copy_line) selects the memory strips, and
// a strip spool without an expected height falls back to the file spool and
// clears it. The target moves the switch through those public calls.
//
// File spools state their width and line count: the target takes those of
// up to 2048 (the turning modules hold a whole turned image, or a ring of
// its rows, and wider spools make them allocate more than a fuzz run should).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

// The file spool's head: the numbers after the 780-byte descriptor.
constexpr size_t kLinesAt = 784;
constexpr size_t kWidthAt = 788;
constexpr uint32_t kMostSide = 2048;

rastra_fuzz::MemFile g_file, g_source, g_scratch;
bool g_strips = false;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void UseStrips(bool strips) {
  if (strips == g_strips) return;
  uint8_t out[64] = {};
  o_i spool{};
  spool.path = g_scratch.path;
  spool.type = CI_TYPE_ROT;
  spool.mode = CI_MODE_WRITE;
  spool.rotation = 90000;
  if (strips) {
    // A dump of one white line of 8 pixels, copied into a spool.
    static const uint8_t kDump[] = {'R', 1, 0, 0, 0, 0x88};
    rastra_fuzz::Fill(g_source, kDump, sizeof kDump);
    o_i source{};
    source.path = g_source.path;
    source.type = CI_TYPE_BXL_DEBUG;
    source.mode = CI_MODE_READ;
    if (ci_open(&source) != 1 || ci_open(&spool) != 1) std::abort();
    uint8_t in[64] = {};
    ci_rline read{};
    read.handle = CI_HANDLE_READ;
    read.buffer = in;
    read.capacity = sizeof in;
    ci_line write{};
    write.handle = CI_HANDLE_WRITE;
    write.buffer = out;
    write.capacity = sizeof out;
    if (ci_copy_line(&read, &write) != 1) std::abort();
    ci_close(CI_HANDLE_WRITE);
    ci_close(CI_HANDLE_READ);
  } else {
    // No expected height: the strips refuse the image.
    if (ci_open(&spool) != 1) std::abort();
    out[0] = 0x88;
    ci_line write{};
    write.handle = CI_HANDLE_WRITE;
    write.resolution = 300;
    write.pixdesc.kind = CI_KIND_BILEVEL;
    write.pixdesc.form = CI_FORM_RUNS;
    write.length = 1;
    write.buffer = out;
    if (ci_write(&write) != 1) std::abort();
    ci_close(CI_HANDLE_WRITE);
  }
  g_strips = strips;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz_rot");
  rastra_fuzz::OpenMemFile(g_source, "rastra_fuzz_rot_source");
  rastra_fuzz::OpenMemFile(g_scratch, "rastra_fuzz_rot_scratch");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool strips = (data[0] & 1) != 0;
  const uint8_t* file = data + 1;
  const size_t length = size - 1;
  if (!strips && length >= kWidthAt + 4 && (Le32(file + kLinesAt) > kMostSide || Le32(file + kWidthAt) > kMostSide))
    return 0;
  UseStrips(strips);
  rastra_fuzz::Fill(g_file, file, length);
  rastra_fuzz::ReadThrough(g_file.path, CI_TYPE_ROT);
  return 0;
}
