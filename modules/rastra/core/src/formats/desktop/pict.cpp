// Macintosh PICT writer: a 512-byte preamble (image size and resolution),
// the version-2 picture header, one PackBitsRect pixel map of 1 bit a pixel
// with a two-entry colour table (0 white, 1 black), one PackBits row a line
// and the end opcode. Pixel bits are 1 for black, so every data byte is the
// inverse of the line's. Works on the channel's file directly; the closing
// call rewrites the preamble and the headers with the lines written.
//
// Picture coordinates are signed 16-bit numbers: a row wider than 32767
// pixels is refused (core error 19), and so is a line past 32767 (core error
// 7). A resolution of 0 (not known) is written as 300 dpi, so that the
// destination rectangle never divides by it.
#include "formats/desktop/pict.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("pict.cpp 01.04");

namespace {

constexpr int kPreamble = 512;
constexpr int kRowsStart = 642;       // the first row's offset
constexpr int kMaxLines = 32767;      // the coordinates' signed 16 bits
constexpr int64_t kMaxWidth = 32767;  // the coordinates' signed 16 bits
constexpr int kUnknownResolution = 300;
constexpr int kMaxResolution = 32767;
constexpr int kShortCountRowBytes = 250;  // rows up to this count their bytes in one byte
constexpr int kPackedRowBytes = 8;        // shorter rows are stored as they are
constexpr int kLongestPacket = 128;
constexpr uint16_t kPackBitsRect = 0x0098;
constexpr uint16_t kEndOfPicture = 0x00FF;
constexpr char kPreambleText[] = "IMAGE PICT FILE VERSION 01.01  ";

// Module state: one picture is written at a time.
struct Writer {
  int64_t start;
  int row_bytes;  // even
  int resolution;
};

Writer g_writer;

void PutRect(uint8_t* p, int bottom, int right) {
  raster::put_be16(p, 0);
  raster::put_be16(p + 2, 0);
  raster::put_be16(p + 4, static_cast<uint32_t>(bottom));
  raster::put_be16(p + 6, static_cast<uint32_t>(right));
}

// Preamble and headers up to the first row, for `lines` lines and a file of
// `length` bytes from the preamble on.
void Headers(uint8_t h[kRowsStart], const Writer& w, int lines, int64_t length) {
  std::memset(h, 0, kRowsStart);
  const int width = 8 * w.row_bytes;
  std::memset(h, 0x42, 4);
  raster::put_be32(h + 4, static_cast<uint32_t>(width));
  raster::put_be32(h + 8, static_cast<uint32_t>(lines));
  raster::put_be16(h + 12, static_cast<uint32_t>(w.resolution));
  h[14] = 1;
  h[15] = 1;
  std::memcpy(h + 16, kPreambleText, sizeof kPreambleText);
  raster::put_be16(h + 512, static_cast<uint32_t>((length - kPreamble) & 0xFFFF));
  PutRect(h + 514, lines, width);
  static constexpr uint8_t kVersionAndHeader[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xEF};
  std::memcpy(h + 522, kVersionAndHeader, sizeof kVersionAndHeader);  // 22 zero bytes follow
  raster::put_be16(h + 552, kPackBitsRect);
  raster::put_be16(h + 554, 0x8000u + static_cast<uint32_t>(w.row_bytes));
  PutRect(h + 556, lines, width);
  // Pixel map: version, pack type and size 0, resolutions (16.16), pixel
  // type 0, one component of one bit, no plane bytes, table or reserved.
  raster::put_be32(h + 572, static_cast<uint32_t>(w.resolution) << 16);
  raster::put_be32(h + 576, static_cast<uint32_t>(w.resolution) << 16);
  raster::put_be16(h + 582, 1);
  raster::put_be16(h + 584, 1);
  raster::put_be16(h + 586, 1);
  // Colour table: seed 0, flags 0, two entries: 0 white, 1 black.
  raster::put_be16(h + 606, 1);
  raster::put_be16(h + 608, 0);
  std::memset(h + 610, 0xFF, 6);
  raster::put_be16(h + 616, 1);
  PutRect(h + 624, lines, width);
  PutRect(h + 632, static_cast<int>(int64_t{lines} * 72 / w.resolution),
          static_cast<int>(int64_t{width} * 72 / w.resolution));
  // Transfer mode 0 at 640.
}

bool WriteHeaders(std::FILE* f, const Writer& w, int lines, int64_t length) {
  uint8_t h[kRowsStart];
  Headers(h, w, lines, length);
  return fseeko(f, w.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

int Close(ci_io* io) {
  const Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  int64_t end = raster::file_end(f);
  if (end < 0) return ci_err(CI_E_DISK_FULL);
  uint8_t tail[3];
  int n = 0;
  if ((end - w.start) % 2 != 0) tail[n++] = 0;
  raster::put_be16(tail + n, kEndOfPicture);
  n += 2;
  if (!raster::write_exact(f, tail, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  end += n;
  if (!WriteHeaders(f, w, io->chan->lines_done, end - w.start) || std::fflush(f) != 0) return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int pict_packbits(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  auto equalRun = [&](int at) {
    int n = 1;
    while (at + n < count && in[at + n] == in[at]) ++n;
    return n;
  };
  int i = 0;
  while (i < count) {
    int run = equalRun(i);
    // A pair is a repeat only at the row's end or before another pair.
    const bool pair = run == 2 && (i + 2 == count || (i + 3 < count && in[i + 2] == in[i + 3]));
    if (run >= 3 || pair) {
      while (run >= 2) {
        const int n = std::min(run, kLongestPacket);
        *o++ = static_cast<uint8_t>(1 - n);
        *o++ = in[i];
        i += n;
        run -= n;
      }
      if (run == 0) continue;
    }
    // A literal stretch ends where three equal bytes begin.
    int end = i + 1;
    while (end < count && end - i < kLongestPacket &&
           !(end + 2 < count && in[end] == in[end + 1] && in[end] == in[end + 2]))
      ++end;
    *o++ = static_cast<uint8_t>(end - i - 1);
    std::memcpy(o, in + i, static_cast<size_t>(end - i));
    o += end - i;
    i = end;
  }
  return static_cast<int>(o - out);
}

int pict_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return chan->lines_done > 0 ? Close(io) : 0;
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int64_t rowBytes = (int64_t{line.length} + 1) / 2 * 2;
    if (8 * rowBytes > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.row_bytes = static_cast<int>(rowBytes);
    w.resolution = line.resolution <= 0 ? kUnknownResolution : std::min(line.resolution, kMaxResolution);
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    if (!WriteHeaders(f, w, 0, kRowsStart)) return ci_err(CI_E_DISK_FULL);
  }
  // The row (inverted, cut or filled with white to the row bytes), then its
  // count and coded bytes.
  const int rb = w.row_bytes;
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, 2 * static_cast<size_t>(rb) + static_cast<size_t>(rb) / kLongestPacket + 8))
    return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  uint8_t* coded = buf.data + rb;
  const int have = std::min(line.length, rb);
  for (int i = 0; i < have; ++i) row[i] = static_cast<uint8_t>(~line.buffer[i]);
  std::memset(row + have, 0x00, static_cast<size_t>(rb - have));
  // Rows shorter than 8 bytes are stored as they are, without a count.
  if (rb < kPackedRowBytes) {
    if (!raster::write_exact(f, row, static_cast<size_t>(rb))) return ci_err(CI_E_DISK_FULL);
    return line.length;
  }
  const int countBytes = rb > kShortCountRowBytes ? 2 : 1;
  const int n = pict_packbits(row, rb, coded + countBytes);
  if (countBytes == 2)
    raster::put_be16(coded, static_cast<uint32_t>(n));
  else
    coded[0] = static_cast<uint8_t>(n);
  if (!raster::write_exact(f, coded, static_cast<size_t>(n + countBytes))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
