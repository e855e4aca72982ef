// Eyestar scanner image writer: a 256-byte header ("MICROTEK SCANNER", the
// resolution as three digits, byte 24 = 1, lines and width little-endian
// at 25 and 27), then one record a line: the flag 0x20 (coded), the data's
// length (16 bits, little-endian) and the line's T.4 one-dimensional codes
// (most significant bit first; a white run of 0 first when the line starts
// black), zero bits up to 4 modulo 8 and an end-of-line code, so that the
// record ends on a byte. The codes come from the core's bilevel codec.
//
// The header's numbers have 16 bits: a first line wider than 65535 pixels
// is refused (core error 19); a resolution of 0 is written as 300, and
// one above 999, which three digits cannot state, is refused as the wide
// line is (core error 19) rather than written as a wrong size.
#include "formats/cad/imgcm.h"

#include <cstring>

#include "codecs/data.h"
#include "codecs/grp4.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("imgcm.cpp 02.05");

namespace {

constexpr int kHeader = 256;
constexpr char kSignature[] = "MICROTEK SCANNER";
constexpr int kResolutionAt = 16;
constexpr int kKindAt = 24;
constexpr int kLinesAt = 25;
constexpr int kWidthAt = 27;
constexpr int64_t kMaxWidth = 65535;
constexpr int kMaxLines = 65534;
constexpr int kMaxRecord = 65535;
constexpr uint8_t kCoded = 0x20;
constexpr int kUnknownResolution = 300;
constexpr int kMaxResolution = 999;

struct Writer {
  int64_t start;
  int width;
  int resolution;
  g4_line line;
  g4_bits bits;
};

Writer g_writer;

bool WriteHeader(std::FILE* f, const Writer& w, int lines) {
  uint8_t h[kHeader] = {};
  std::memcpy(h, kSignature, sizeof kSignature - 1);
  h[kResolutionAt] = static_cast<uint8_t>('0' + w.resolution / 100);
  h[kResolutionAt + 1] = static_cast<uint8_t>('0' + w.resolution / 10 % 10);
  h[kResolutionAt + 2] = static_cast<uint8_t>('0' + w.resolution % 10);
  h[kKindAt] = 1;
  raster::put_le16(h + kLinesAt, static_cast<uint32_t>(lines));
  raster::put_le16(h + kWidthAt, static_cast<uint32_t>(w.width));
  return fseeko(f, w.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

}  // namespace

int imgcm_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) {
    if (chan->lines_done <= 0) return 0;  // no image: nothing written
    const bool done = raster::file_end(f) >= 0 && WriteHeader(f, w, chan->lines_done) && std::fflush(f) == 0;
    g4_line_free(w.line);
    g4_bits_free(w.bits);
    return done ? 0 : ci_err(CI_E_DISK_FULL);
  }
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int64_t width = ci_image_width(io, im_width(line.buffer, line.length, &line.pixdesc));
    if (width <= 0 || width > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.width = static_cast<int>(width);
    if (line.resolution > kMaxResolution) return ci_err(CI_E_COMPLEX);
    w.resolution = line.resolution <= 0 ? kUnknownResolution : line.resolution;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    if (!WriteHeader(f, w, 0)) return ci_err(CI_E_DISK_FULL);
  }
  // The record's head in the first 3 bytes, the codes after them.
  g4_bits& bits = w.bits;
  bits.size = 0;
  bits.acc = 0;
  bits.pending = 0;
  if (!g4_bits_reserve(bits, 3)) return ci_err(CI_E_MEMORY);
  bits.size = 3;
  if (!g4_line_from_runs(w.line, line.buffer, line.length, w.width) || !g4_encode_1d(bits, w.line, G4_LONG_2560) ||
      !g4_bits_reserve(bits, 8))
    return ci_err(CI_E_MEMORY);
  const int64_t coded = static_cast<int64_t>(bits.size - 3) * 8 + bits.pending;
  g4_put(bits, ci_code{static_cast<int32_t>((12 - coded % 8) % 8), 0});
  g4_put(bits, ci_eol);
  g4_bits_drain(bits);
  const size_t length = bits.size - 3;
  if (length > kMaxRecord) return ci_err(CI_E_COMPLEX);
  bits.data[0] = kCoded;
  raster::put_le16(bits.data + 1, static_cast<uint32_t>(length));
  if (!raster::write_exact(f, bits.data, bits.size)) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
