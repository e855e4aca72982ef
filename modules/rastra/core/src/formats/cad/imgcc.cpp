// CAD Camera image writer: a 38-byte big-endian header (signature, width,
// lines, 0, the bytes 1, 2, 0, 1), then byte codes over the packed line
// bytes (1 = white, as the core's lines):
//   0x40 + n / 01 hh ll   n bytes 0xFF       0x80 + n / 02 hh ll   n bytes 0x00
//   0xC0 + n / 03 hh ll   n literal bytes    04 end of line, 05 end of image
// Short forms for n up to 63. Works on the channel's file directly; the
// closing call writes 05 and rewrites the header. The header's numbers have
// 16 bits: a first line wider than 65535 pixels is refused (core error 19).
#include "formats/cad/imgcc.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("imgcc.cpp 02.03");

namespace {

constexpr int kHeader = 38;
constexpr char kSignature[] = "CAD/camera image 1.0";
constexpr int kWidthAt = 28;
constexpr int kLinesAt = 30;
constexpr uint8_t kTrailer[4] = {1, 2, 0, 1};
constexpr int64_t kMaxWidth = 65535;
constexpr int kMaxLines = 65534;
constexpr int kLongestShort = 63;
constexpr int kLongestLong = 65535;
constexpr uint8_t kEndOfLine = 0x04;
constexpr uint8_t kEndOfImage = 0x05;

struct Writer {
  int64_t start;
  int row_bytes;
};

Writer g_writer;

bool WriteHeader(std::FILE* f, const Writer& w, int lines) {
  uint8_t h[kHeader] = {};
  std::memcpy(h, kSignature, sizeof kSignature - 1);
  h[20] = 0x1A;
  raster::put_be16(h + kWidthAt, static_cast<uint32_t>(8 * w.row_bytes));
  raster::put_be16(h + kLinesAt, static_cast<uint32_t>(lines));
  std::memcpy(h + 34, kTrailer, sizeof kTrailer);
  return fseeko(f, w.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

// One code of n bytes: the short form `shortBase` + n, else `longCode` hh ll.
uint8_t* PutCode(uint8_t* o, int shortBase, uint8_t longCode, int n) {
  if (n <= kLongestShort) {
    *o++ = static_cast<uint8_t>(shortBase + n);
  } else {
    *o++ = longCode;
    raster::put_be16(o, static_cast<uint32_t>(n));
    o += 2;
  }
  return o;
}

bool Solid(uint8_t b) { return b == 0x00 || b == 0xFF; }

}  // namespace

int imgcc_code(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    if (Solid(in[i]) && i + 1 < count && in[i + 1] == in[i]) {
      int n = 2;
      while (i + n < count && n < kLongestLong && in[i + n] == in[i]) ++n;
      o = in[i] ? PutCode(o, 0x40, 0x01, n) : PutCode(o, 0x80, 0x02, n);
      i += n;
      continue;
    }
    // A literal stretch ends where a pair of equal 0x00 or 0xFF bytes begins.
    int end = i + 1;
    while (end < count && end - i < kLongestLong && !(end + 1 < count && Solid(in[end]) && in[end + 1] == in[end]))
      ++end;
    o = PutCode(o, 0xC0, 0x03, end - i);
    std::memcpy(o, in + i, static_cast<size_t>(end - i));
    o += end - i;
    i = end;
  }
  return static_cast<int>(o - out);
}

int imgcc_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) {
    if (chan->lines_done <= 0) return 0;  // no image: nothing written
    if (raster::file_end(f) < 0 || !raster::write_exact(f, &kEndOfImage, 1) || !WriteHeader(f, w, chan->lines_done) ||
        std::fflush(f) != 0)
      return ci_err(CI_E_DISK_FULL);
    return 0;
  }
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    if (8 * int64_t{line.length} > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.row_bytes = line.length;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    if (!WriteHeader(f, w, 0)) return ci_err(CI_E_DISK_FULL);
  }
  const int rb = w.row_bytes;
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, 3 * static_cast<size_t>(rb) + 8)) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  uint8_t* coded = row + rb;
  const int have = std::min(line.length, rb);
  std::memcpy(row, line.buffer, static_cast<size_t>(have));
  std::memset(row + have, 0xFF, static_cast<size_t>(rb - have));
  int n = imgcc_code(row, rb, coded);
  coded[n++] = kEndOfLine;
  if (!raster::write_exact(f, coded, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
