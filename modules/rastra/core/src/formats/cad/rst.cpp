// Indigo raster writer. The header holds the width in pixels and the
// number of lines, 32 bits each, big-endian; the lines follow as groups of
// four bytes: a flag byte, then three item slots, used from the fourth byte
// backwards. A slot's flag bits say whether it holds a run (its byte the
// length in bytes, white or black) or a literal byte (the core's byte
// inverted and bit-reversed: the file has 1 for black and its first pixel in
// the least significant bit), and whether a literal is a new byte or a
// repeat count of the last one. The top two flag bits are 11 while a line
// goes on in the next group; in its last group they count the items before
// the end mark (2) that closes the line. The file ends with 00 00 00 01.
//
// Every line is coded with the first line's byte length: a shorter one is
// padded with white bytes, a longer one cut, so that each row the reader
// expands has the stated width.
#include "formats/cad/rst.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("rst.cpp 1.0");

namespace {

constexpr int kHeader = 8;
constexpr int kMaxLines = 65534;
constexpr int kMaxItem = 255;
constexpr uint8_t kEndOfLine = 2;
constexpr uint8_t kEndOfImage[4] = {0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kFullGroup = 0xC0;
constexpr int64_t kMaxWidth = INT32_MAX;

// Module state: one image is written at a time.
struct Writer {
  int64_t start;       // file offset of the header
  int64_t row_bytes;   // the first line's byte length
  uint8_t header[kHeader];
};

Writer g_writer;

uint8_t Reversed(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

// Collects items into groups.
struct Groups {
  uint8_t* out;
  int64_t at = 0;     // start of the open group
  int slots = 0;      // items in the open group
  explicit Groups(uint8_t* o) : out(o) { std::memset(out, 0, 4); }
  // run: the slot's run bit; other: its colour or repeat bit.
  void Add(bool run, bool other, uint8_t value) {
    uint8_t* g = out + at;
    if (run) g[0] |= static_cast<uint8_t>(1 << slots);
    if (other) g[0] |= static_cast<uint8_t>(1 << (slots + 3));
    g[3 - slots] = value;
    if (++slots == 3) {
      g[0] |= kFullGroup;
      at += 4;
      slots = 0;
      std::memset(out + at, 0, 4);
    }
  }
  int64_t Close() {
    uint8_t* g = out + at;
    g[0] |= static_cast<uint8_t>(slots << 6);
    g[3 - slots] = kEndOfLine;
    return at + 4;
  }
};

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  raster::put_be32(w.header + 4, static_cast<uint32_t>(io->chan->lines_done));
  if (!raster::write_exact(f, kEndOfImage, sizeof kEndOfImage)) return ci_err(CI_E_DISK_FULL);
  if (fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, w.header, sizeof w.header) ||
      raster::file_end(f) < 0 || std::fflush(f) != 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int64_t rst_encode(const uint8_t* in, int64_t count, uint8_t* out) {
  Groups g(out);
  int64_t i = 0;
  while (i < count) {
    const uint8_t b = in[i];
    int64_t run = 1;
    while (i + run < count && in[i + run] == b) ++run;
    if (b == 0xFF || b == 0x00) {
      // White (0xFF) or black (0x00) bytes: runs of at most 255.
      for (int64_t left = run; left > 0; left -= kMaxItem)
        g.Add(true, b == 0x00, static_cast<uint8_t>(std::min<int64_t>(left, kMaxItem)));
    } else {
      g.Add(false, false, Reversed(static_cast<uint8_t>(~b)));
      for (int64_t left = run - 1; left > 0; left -= kMaxItem)
        g.Add(false, true, static_cast<uint8_t>(std::min<int64_t>(left, kMaxItem)));
    }
    i += run;
  }
  return g.Close();
}

int rst_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    if (int64_t{line.length} * 8 > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.row_bytes = line.length;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    raster::put_be32(w.header, static_cast<uint32_t>(w.row_bytes * 8));
    raster::put_be32(w.header + 4, 0);
    if (!raster::write_exact(f, w.header, sizeof w.header)) return ci_err(CI_E_DISK_FULL);
  }
  // The row as coded, then its code.
  ci_buf& buf = chan->slot_b.buf;
  const int64_t coded = rst_coded_bytes(w.row_bytes);
  if (!ci_buf_reserve(buf, static_cast<size_t>(w.row_bytes + coded))) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  const int64_t take = std::min<int64_t>(line.length, w.row_bytes);
  std::memcpy(row, line.buffer, static_cast<size_t>(take));
  std::memset(row + take, 0xFF, static_cast<size_t>(w.row_bytes - take));
  const int64_t n = rst_encode(row, w.row_bytes, row + w.row_bytes);
  if (!raster::write_exact(f, row + w.row_bytes, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
