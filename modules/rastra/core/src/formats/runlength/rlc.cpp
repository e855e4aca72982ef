// Run-length lines: the two bilevel line forms, merging of run-length lines
// (black wins), horizontal scaling of run-length, packed, grey and RGB lines
// for the printer drivers, and the byte order of 8-byte reals; the overlay
// RLC writer.
#include "formats/runlength/rlc.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/im_internal.h"
#include "formats/runlength/rlc_overlay.h"
#include "formats/runlength/run_pairs.h"
#include "rastra_im.h"

CI_MODULE_ID("rlc.cpp 1.0");

namespace ci_lines {

int RunBytes(const uint8_t* runs, int length) {
  int n = 0;
  while ((length < 0 || n < length) && runs[n] != 0) ++n;
  return n;
}

int64_t RunWidth(const uint8_t* runs, int length) {
  int64_t width = 0;
  for (int i = 0; (length < 0 || i < length) && runs[i] != 0; ++i) width += runs[i] & 0x7F;
  return width;
}

namespace {

// Calls run(n) for the runs of bits [0, pixels) (pixels > 0) in turn, the
// first of the first pixel's colour, the colours alternating. The runs are
// found 64 pixels at a time: a word of the pixels against itself shifted by
// one has a bit set where a pixel differs from the one before, that is where
// a run begins.
template <class Run>
void ForEachRun(const uint8_t* bits, int64_t pixels, Run&& run) {
  const int64_t bytes = (pixels + 7) / 8;
  uint64_t before = (bits[0] & 0x80) ? 1 : 0;  // the pixel before the word
  int64_t start = 0;                           // where the run goes on from
  for (int64_t base = 0; base < pixels; base += 64) {
    uint64_t word;
    if (base / 8 + 8 <= bytes) {
      word = LoadHighFirst(bits + base / 8);
    } else {
      uint8_t tail[8] = {};
      std::memcpy(tail, bits + base / 8, static_cast<size_t>(bytes - base / 8));
      word = LoadHighFirst(tail);
    }
    uint64_t starts = word ^ ((word >> 1) | (before << 63));
    const int64_t valid = std::min<int64_t>(64, pixels - base);
    if (valid < 64) starts &= ~(~uint64_t{0} >> valid);
    before = word & 1;
    while (starts) {
      const int at = std::countl_zero(starts);
      run(base + at - start);
      start = base + at;
      starts ^= uint64_t{1} << (63 - at);
    }
  }
  run(pixels - start);
}

}  // namespace

int BitsToRuns(uint8_t* out, int capacity, const uint8_t* bits, int64_t pixels) {
  bool white = pixels > 0 && (bits[0] & 0x80);
  if (pixels <= 0 || capacity <= pixels) {
    // A buffer that the line's runs might not fit: every byte is checked.
    RunWriter w(out, capacity);
    if (pixels > 0) {
      ForEachRun(bits, pixels, [&](int64_t n) {
        w.Put(white, n);
        white = !white;
      });
    }
    return w.Finish();
  }
  // Every run takes a pixel at least, so pixels + 1 bytes hold the line and
  // its terminator: the run bytes are written without a check. A run longer
  // than 127 pixels is split as the run writer splits it.
  uint8_t* o = out;
  uint8_t colour = white ? 0x80 : 0x00;
  ForEachRun(bits, pixels, [&](int64_t n) {
    for (; n > 127; n -= 127) *o++ = static_cast<uint8_t>(colour | 127);
    *o++ = static_cast<uint8_t>(colour | n);
    colour ^= 0x80;
  });
  *o = 0;
  return static_cast<int>(o - out);
}

int PackedToRuns(uint8_t* out, int capacity, const uint8_t* in, int nbytes) {
  return BitsToRuns(out, capacity, in, int64_t{nbytes} * 8);
}

// Sets (white) or clears bits [a, b) of a packed line.
static void PaintBits(uint8_t* line, int64_t a, int64_t b, bool set) {
  if (a >= b) return;
  int64_t first = a >> 3;
  const int64_t last = (b - 1) >> 3;
  auto mask = [](int from, int to) {  // bits from..to-1 of a byte, MSB = bit 0
    return static_cast<uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
  };
  if (first == last) {
    const uint8_t m = mask(static_cast<int>(a & 7), static_cast<int>(((b - 1) & 7) + 1));
    line[first] = set ? (line[first] | m) : (line[first] & ~m);
    return;
  }
  const uint8_t head = mask(static_cast<int>(a & 7), 8);
  line[first] = set ? (line[first] | head) : (line[first] & ~head);
  ++first;
  if (last > first) std::memset(line + first, set ? 0xFF : 0x00, static_cast<size_t>(last - first));
  const uint8_t tail = mask(0, static_cast<int>(((b - 1) & 7) + 1));
  line[last] = set ? (line[last] | tail) : (line[last] & ~tail);
}

int RunsToPacked(uint8_t* out, int capacity, const uint8_t* runs, int length) {
  const int64_t width = RunWidth(runs, length);
  const int64_t bytes = (width + 7) / 8;
  if (bytes > capacity) return kTooLong;
  std::memset(out, 0xFF, static_cast<size_t>(bytes));
  int64_t x = 0;
  for (int i = 0; (length < 0 || i < length) && runs[i] != 0; ++i) {
    const int n = runs[i] & 0x7F;
    if (!(runs[i] & 0x80)) PaintBits(out, x, x + n, false);
    x += n;
  }
  return static_cast<int>(bytes);
}

}  // namespace ci_lines

using namespace ci_lines;

int64_t rlc_round(int scale, int64_t position) { return ((static_cast<int64_t>(scale) * position / 1000) + 5) / 10; }

int64_t rlc_trunc(int scale, int64_t position) { return static_cast<int64_t>(scale) * position / 10000; }

namespace {

// One input of a merge: its coalesced run (consecutive bytes of one colour
// count as one), with the end in output pixels.
struct MergeInput {
  const uint8_t* p;
  int scale;
  bool scaled;
  int64_t source_end = 0;  // unscaled end of the current run
  int64_t end = 0;         // end of the current run in output pixels
  bool white = true;
  bool valid = false;

  MergeInput(const uint8_t* line, int s, bool isScaled) : p(line), scale(s), scaled(isScaled) {}

  int64_t Scale(bool isWhite, int64_t position) const {
    if (!scaled) return position;
    if (isWhite && scale < 10000) return rlc_trunc(scale, position);
    return rlc_round(scale, position);
  }
  // Loads the next coalesced run; false at the terminator.
  bool Load() {
    if (*p == 0) {
      valid = false;
      return false;
    }
    white = (*p & 0x80) != 0;
    while (*p != 0 && ((*p & 0x80) != 0) == white) {
      source_end += *p & 0x7F;
      ++p;
    }
    end = Scale(white, source_end);
    valid = true;
    return true;
  }
  // Moves to the run that reaches beyond x.
  void Advance(int64_t x) {
    while (valid && end <= x) Load();
  }
};

int Merge(uint8_t* out, int capacity, const uint8_t* a, const uint8_t* b, int scaleA, int scaleB, bool scaled) {
  if (!out || !a || !b) return kTooLong;
  RunWriter w(out, capacity);
  MergeInput in[2] = {MergeInput(a, scaleA, scaled), MergeInput(b, scaleB, scaled)};
  in[0].Load();
  in[1].Load();
  int64_t x = 0;
  for (;;) {
    in[0].Advance(x);
    in[1].Advance(x);
    if (!in[0].valid || !in[1].valid || w.overflow) break;
    if (in[0].white == in[1].white) {
      const int64_t e = std::min(in[0].end, in[1].end);
      w.Put(in[0].white, e - x);
      x = e;
    } else {
      const MergeInput& black = in[0].white ? in[1] : in[0];
      w.Put(false, black.end - x);
      x = black.end;
    }
  }
  MergeInput* rest = in[0].valid ? &in[0] : (in[1].valid ? &in[1] : nullptr);
  if (rest) {
    if (!scaled) {
      w.Put(rest->white, rest->end - x);
      for (const uint8_t* q = rest->p; *q != 0; ++q) w.Byte(*q);
    } else {
      // The tail is scaled run by run; a thin black run that would vanish
      // keeps one pixel after white.
      auto tail = [&](bool white, int64_t end) {
        if (end > x) {
          w.Put(white, end - x);
          x = end;
        } else if (!white && w.last == 1) {
          w.Put(false, 1);
          x += 1;
        }
      };
      tail(rest->white, rest->end);
      int64_t position = rest->source_end;
      for (const uint8_t* q = rest->p; *q != 0; ++q) {
        const bool white = (*q & 0x80) != 0;
        position += *q & 0x7F;
        tail(white, rest->Scale(white, position));
      }
    }
  }
  return w.Finish();
}

}  // namespace

int rlc_merge(uint8_t* out, int capacity, const uint8_t* a, const uint8_t* b) {
  return Merge(out, capacity, a, b, 10000, 10000, false);
}

int rlc_merge_scaled(uint8_t* out, int capacity, const uint8_t* a, const uint8_t* b, int scaleA, int scaleB) {
  return Merge(out, capacity, a, b, scaleA, scaleB, true);
}

int rlc_scale_merge(uint8_t* acc, int capacity, const uint8_t* line, uint8_t* work, int workCapacity, int scale,
                    int flags) {
  if (!acc || capacity < 1 || !line || !work) return kTooLong;
  if (!(flags & 1)) acc[0] = 0;
  const int n = scale == 10000 ? rlc_merge(work, workCapacity, line, acc)
                               : rlc_merge_scaled(work, workCapacity, line, acc, scale, 10000);
  if (n < 0) return n;
  if (n + 1 > capacity) return kTooLong;
  std::memcpy(acc, work, static_cast<size_t>(n) + 1);
  return n;
}

int rlc_scale_packed(uint8_t* acc, int capacity, const uint8_t* line, int length, int scale, int flags) {
  if (!acc || !line || length < 0 || capacity < 0) return kTooLong;
  const bool whiteOne = (flags & 2) != 0;
  const uint8_t background = whiteOne ? 0xFF : 0x00;
  if (scale <= 0) return 0;
  if (!(flags & 1)) {
    const int64_t fill = std::min<int64_t>(rlc_round(scale, length) + 1, capacity);
    std::memset(acc, background, static_cast<size_t>(fill));
  }
  if (scale == 10000) {
    if (length > capacity) return kTooLong;
    for (int i = 0; i < length; ++i) acc[i] = whiteOne ? (acc[i] & line[i]) : (acc[i] | static_cast<uint8_t>(~line[i]));
    return length;
  }
  const int64_t bits = static_cast<int64_t>(length) * 8;
  const int64_t result = (rlc_round(scale, bits) + 7) / 8;
  if (result > capacity) return kTooLong;
  const int64_t limit = static_cast<int64_t>(capacity) * 8;
  // Each maximal run [a, c) of black (0) bits paints the output bits from
  // round(a) up to round(c), one more where the rounding fell short of c.
  int64_t pos = 0;
  while (pos < bits) {
    const int64_t byte = pos >> 3;
    if ((pos & 7) == 0 && line[byte] == 0xFF) {
      pos += 8;
      continue;
    }
    if (((line[byte] >> (7 - (pos & 7))) & 1) != 0) {
      ++pos;
      continue;
    }
    const int64_t a = pos;
    while (pos < bits) {
      const int64_t b = pos >> 3;
      if ((pos & 7) == 0 && line[b] == 0x00) {
        pos += 8;
        continue;
      }
      if (((line[b] >> (7 - (pos & 7))) & 1) != 0) break;
      ++pos;
    }
    const int64_t c = pos;
    int64_t e = rlc_round(scale, c);
    if (e * 10000 / scale < c) ++e;
    PaintBits(acc, std::min(rlc_round(scale, a), limit), std::min(e, limit), !whiteOne);
  }
  return static_cast<int>(result);
}

namespace {

// Scales n source pixels of C bytes each: pixels that share one output
// position d(i) = round(s, i) are averaged, and the output from the end of
// the previous group up to and including d(i) takes the value. Returns the
// number of output pixels written, or kTooLong.
template <int C>
int64_t ScaleAveraged(uint8_t* out, int capacity, const uint8_t* in, int64_t n, int scale) {
  if (n <= 0) return 0;
  const int64_t top = rlc_round(scale, n - 1);
  if (top < 0 || (top + 1) * C > capacity) return kTooLong;
  int64_t next = 0;
  int64_t i = 0;
  while (i < n) {
    const int64_t d = rlc_round(scale, i);
    int64_t sum[C] = {};
    int64_t count = 0;
    while (i < n && rlc_round(scale, i) == d) {
      for (int c = 0; c < C; ++c) sum[c] += in[i * C + c];
      ++count;
      ++i;
    }
    if (d >= next) {
      uint8_t value[C];
      for (int c = 0; c < C; ++c) value[c] = static_cast<uint8_t>(sum[c] / count);
      for (int64_t x = next; x <= d; ++x) std::memcpy(out + x * C, value, C);
      next = d + 1;
    }
  }
  return next;
}

}  // namespace

int rlc_scale_grey(uint8_t* out, int capacity, const uint8_t* line, int pixels, int scale) {
  if (!out || !line || pixels < 0) return kTooLong;
  const int64_t written = ScaleAveraged<1>(out, capacity, line, pixels, scale);
  if (written < 0) return static_cast<int>(written);
  return written > 1 ? static_cast<int>(written - 1) : 0;
}

int rlc_scale_rgb(uint8_t* out, int capacity, const uint8_t* line, int length, int scale) {
  if (!out || !line || length < 0) return kTooLong;
  const int64_t written = ScaleAveraged<3>(out, capacity, line, length / 3, scale);
  if (written < 0) return static_cast<int>(written);
  return static_cast<int>(written * 3);
}

double rlc_swap_double(double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  std::reverse(bytes, bytes + 8);
  double swapped;
  std::memcpy(&swapped, bytes, 8);
  return swapped;
}

// ---------------------------------------------------------------------------
// Overlay RLC writer: the big-endian head (lines, width), the records as
// VIF's but big-endian (see run_pairs.h), and at the close a description
// block and the directory that locates it and the records (rlc_overlay.h).

namespace {

// The longest record the format's readers take.
constexpr int64_t kMostOverlayRecord = 128 * 1024;
constexpr uint16_t kDescriptionMark = 0x4D4D;
constexpr int kFlagsAt = 48;
constexpr int kPlanesAt = 54;
constexpr int kKindAt = 56;
constexpr uint16_t kImageType = 1;
constexpr uint16_t kImageCode = 2;
constexpr uint16_t kDescriptionType = 2;
constexpr uint16_t kEntryCount = 2;

run_pairs::Writer g_overlay;

void PutEntry(uint8_t* e, uint16_t type, uint16_t code, uint16_t word, uint32_t offset, uint32_t length) {
  raster::put_le16(e, type);
  raster::put_le16(e + 2, code);
  raster::put_le16(e + 4, kEntryCount);
  raster::put_le16(e + 6, word);
  raster::put_le32(e + 8, offset);
  raster::put_le32(e + 12, length);
}

int CompleteOverlay(ci_io* io) {
  using namespace rlc_overlay;
  const run_pairs::Writer& w = g_overlay;
  std::FILE* f = io->chan->stream;
  const int64_t blockAt = raster::file_end(f);
  if (blockAt < 0) return ci_err(CI_E_DISK_FULL);
  if (blockAt + kDescription > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  const uint32_t lines = static_cast<uint32_t>(io->chan->lines_done);
  uint8_t block[kDescription] = {};
  raster::put_le16(block, kDescriptionMark);
  raster::put_le16(block + kLinesAt, lines);
  raster::put_le16(block + kWidthAt, static_cast<uint32_t>(w.width));
  PutDouble(block + kOneAt, 1.0);
  PutDouble(block + kResolutionAt, static_cast<double>(w.resolution));
  raster::put_le16(block + kFlagsAt, 0xFFFF);
  raster::put_le16(block + kPlanesAt, 1);
  raster::put_le16(block + kKindAt, 7);
  uint8_t dir[kDirectory] = {};
  std::memcpy(dir, kSignature, sizeof kSignature);
  raster::put_le16(dir + 16, kByteOrder);
  raster::put_le16(dir + 18, kMarker);
  raster::put_le16(dir + 20, kVersion);
  raster::put_le16(dir + 22, kUsedEntries);
  PutEntry(dir + kEntryAt, kImageType, kImageCode, 0, 0, static_cast<uint32_t>(blockAt));
  PutEntry(dir + kEntryAt + kEntryBytes, kDescriptionType, 0, 1, static_cast<uint32_t>(blockAt), kDescription);
  uint8_t head[kHead];
  raster::put_be16(head, lines);
  raster::put_be16(head + 2, static_cast<uint32_t>(w.width));
  if (!raster::write_exact(f, block, sizeof block) || !raster::write_exact(f, dir, sizeof dir) ||
      fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, head, sizeof head) || raster::file_end(f) < 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int rlc_write(ci_io* io) {
  run_pairs::Writer& w = g_overlay;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return chan->lines_done > 0 ? CompleteOverlay(io) : 0;
  if (chan->lines_done >= run_pairs::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    w = run_pairs::Writer{};
    w.layout = {true, true};
    w.most_record = kMostOverlayRecord;
    const int begun = run_pairs::Begin(w, io);
    if (begun < 0) return begun;
  }
  const int64_t bytes = run_pairs::BuildRecord(w, line);
  if (bytes < 0) return static_cast<int>(bytes);
  if (chan->lines_done <= 0) {
    uint8_t head[rlc_overlay::kHead];
    raster::put_be16(head, 0);
    raster::put_be16(head + 2, static_cast<uint32_t>(w.width));
    if (!raster::write_exact(chan->stream, head, sizeof head)) return ci_err(CI_E_DISK_FULL);
  }
  const int written = run_pairs::WriteRecord(w, chan->stream, bytes);
  return written < 0 ? written : line.length;
}
