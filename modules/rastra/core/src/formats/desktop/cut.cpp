// HALO CUT writer: a 6-byte header (width, height, 0; little-endian), then
// one record a line: its byte count, run packets of at most 127 pixels (0x80
// + n, then 0 for black or 1 for white) and the end mark 0x80. Works on the
// channel's file directly.
//
// The header's numbers have 16 bits: a first line wider than 65535 pixels
// is refused (core error 19), and so is line 65536 (core error 7), instead
// of wrapping the header. A line's record must fit its 16-bit count as well.
// Lines are cut at the header's width, which may be the open request's
// width rather than the first line's pixels (ci_image_width).
#include "formats/desktop/cut.h"

#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("cut.cpp 02.03");

namespace {

constexpr int kHeader = 6;
constexpr int64_t kMaxWidth = 65535;
constexpr int kMaxLines = 65535;
constexpr int kMaxRecord = 65535;  // the count's 16 bits
constexpr int kRunMark = 0x80;
constexpr int kLongestPacket = 127;
constexpr uint8_t kEndMark = 0x80;

// Module state: one CUT image is written at a time.
struct Writer {
  int64_t start;
  int width;
};

Writer g_writer;

bool WriteHeader(std::FILE* f, int lines) {
  uint8_t h[kHeader] = {};
  raster::put_le16(h, static_cast<uint32_t>(g_writer.width));
  raster::put_le16(h + 2, static_cast<uint32_t>(lines));
  return fseeko(f, g_writer.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

}  // namespace

int cut_record(const uint8_t* runs, int length, int width, uint8_t* out) {
  uint8_t* o = out + 2;
  int i = 0;
  int64_t left = width;  // pixels the header's width still takes
  while (i < length && runs[i] != 0 && left > 0) {
    // Runs of one colour are joined before they are cut into packets.
    const bool white = (runs[i] & 0x80) != 0;
    int64_t pixels = 0;
    while (i < length && runs[i] != 0 && ((runs[i] & 0x80) != 0) == white) pixels += runs[i++] & 0x7F;
    pixels = pixels < left ? pixels : left;
    left -= pixels;
    while (pixels > 0) {
      const int n = pixels > kLongestPacket ? kLongestPacket : static_cast<int>(pixels);
      *o++ = static_cast<uint8_t>(kRunMark + n);
      *o++ = white ? 1 : 0;
      pixels -= n;
    }
  }
  *o++ = kEndMark;
  const int count = static_cast<int>(o - out) - 2;
  raster::put_le16(out, static_cast<uint32_t>(count));
  return count + 2;
}

int cut_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) {
    if (chan->lines_done <= 0) return 0;  // no image: nothing written
    if (raster::file_end(f) < 0 || !WriteHeader(f, chan->lines_done) || std::fflush(f) != 0)
      return ci_err(CI_E_DISK_FULL);
    return 0;
  }
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int64_t width = ci_image_width(io, im_width(line.buffer, line.length, &line.pixdesc));
    if (width <= 0 || width > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.width = static_cast<int>(width);
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    if (!WriteHeader(f, 0)) return ci_err(CI_E_DISK_FULL);
  }
  // Joined runs of k run bytes take at most k packets of two bytes.
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, 2 * static_cast<size_t>(line.length) + 3)) return ci_err(CI_E_MEMORY);
  const int n = cut_record(line.buffer, line.length, w.width, buf.data);
  if (n - 2 > kMaxRecord) return ci_err(CI_E_COMPLEX);
  if (!raster::write_exact(f, buf.data, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
