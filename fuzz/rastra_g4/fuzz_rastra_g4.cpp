// The line decoders of the bilevel codec on any bits. Input: two bytes of
// width (1 to 65536), one byte of flags (bit 0 least significant bit first,
// bit 1 one-dimensional coding, bit 2 end-of-line codes passed over), then
// the coded data.
//
// Every decoded line must be a proper line of the width (rising changing
// elements ending at the width) whose run bytes fit their bound; the lines
// decoded are coded again with the coder and must decode to themselves.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/grp4.h"
#include "codecs/grp4fr.h"

namespace {

constexpr int kMaxLines = 2048;
constexpr size_t kMaxElements = size_t(1) << 22;  // changing elements kept for the second pass

void check(const g4_line& line, int width) {
  if (line.width != width || line.count < 1 || line.pos[line.count - 1] != width) std::abort();
  for (int k = 1; k < line.count; ++k)
    if (line.pos[k] <= line.pos[k - 1]) std::abort();
  if (line.pos[0] < 0) std::abort();
  std::vector<uint8_t> runs(size_t(width) + size_t(width) / 127 + 8);
  const int n = g4_line_runs(line, 0, runs.data(), int(runs.size()));
  if (n <= 0 || runs[size_t(n)] != 0) std::abort();
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += runs[size_t(i)] & 0x7F;
  if (sum != width) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int width = (data[0] << 8 | data[1]) + 1;
  const bool lsb = data[2] & 1, oneD = data[2] & 2, skipEol = data[2] & 4;
  g4_source src;
  g4_source_memory(src, data + 3, int64_t(size - 3), lsb);
  g4_line reference, line;
  if (!g4_line_white(reference, width)) std::abort();
  std::vector<std::vector<int32_t>> decoded;
  size_t kept = 0;
  for (int y = 0; y < kMaxLines && kept < kMaxElements; ++y) {
    const int result = oneD ? g4_decode_1d(src, line, width, skipEol) : g4_decode_2d(src, reference, line, width);
    if (result != 0) {
      if (result != -1 && result != ci_err(CI_E_RUNLENGTH)) std::abort();
      break;
    }
    check(line, width);
    decoded.emplace_back(line.pos, line.pos + line.count);
    kept += size_t(line.count);
    std::swap(reference, line);
  }
  // Coded again (both long-run rules), the lines come back.
  for (g4_longrun rule : {G4_LONG_2560, G4_LONG_2496}) {
    g4_bits bits;
    g4_line ref, cur;
    if (!g4_line_white(ref, width)) std::abort();
    for (const auto& pos : decoded) {
      if (!g4_line_reserve(cur, int64_t(pos.size()) + 4)) std::abort();
      cur.width = width;
      cur.count = 0;
      for (int32_t p : pos) cur.pos[cur.count++] = p;
      cur.count--;  // g4_line_close puts the width back with the sentinels
      g4_line_close(cur);
      if (!(oneD ? g4_encode_1d(bits, cur, rule) : g4_encode_2d(bits, ref, cur, rule))) std::abort();
      if (oneD) g4_bits_align(bits);
      std::swap(ref, cur);
    }
    g4_bits_align(bits);
    g4_source again;
    g4_source_memory(again, bits.data, int64_t(bits.size), false);
    if (!g4_line_white(ref, width)) std::abort();
    for (const auto& pos : decoded) {
      if (oneD) g4_source_align(again);
      const int result = oneD ? g4_decode_1d(again, cur, width, false) : g4_decode_2d(again, ref, cur, width);
      if (result != 0 || cur.count != int(pos.size())) std::abort();
      for (int k = 0; k < cur.count; ++k)
        if (cur.pos[k] != pos[size_t(k)]) std::abort();
      std::swap(ref, cur);
    }
    g4_source_free(again);
    g4_bits_free(bits);
    g4_line_free(ref);
    g4_line_free(cur);
  }
  g4_source_free(src);
  g4_line_free(reference);
  g4_line_free(line);
  return 0;
}
