// CAD Camera image reader. Every code is checked against the line's
// (width + 7) / 8 bytes and the file: bytes past the line, data that end
// inside a code or before the header's height, or an end of image code
// before it, are errors (core error 8). Unknown code bytes are passed over.
// A line whose codes end early is filled with 0x00.
#include "formats/cad/imgccfr.h"

#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("imgccfr.cpp 01.02");

namespace {

constexpr int kHeader = 38;
constexpr int kWidthAt = 28;
constexpr int kLinesAt = 30;
constexpr int kZeroAt = 32;
constexpr uint8_t kTrailer[4] = {1, 2, 0, 1};
constexpr int kEndOfLine = 0x04;
constexpr int kEndOfImage = 0x05;

struct Reader {
  int header_read;
  uint8_t header[kHeader];
  int width, height;
  int lines;  // delivered or failed
};

Reader g_reader;

// Decodes one line into `row` (`bytes` bytes) or, without a row, passes
// over it. 0 or core error 8.
int DecodeLine(std::FILE* f, uint8_t* row, int bytes) {
  int filled = 0;
  auto put = [&](int n, int value) {
    if (n > bytes - filled) return false;
    if (row) std::memset(row + filled, value, static_cast<size_t>(n));
    filled += n;
    return true;
  };
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF || c == kEndOfImage) return ci_err(CI_E_CORRUPT);
    if (c == kEndOfLine) break;
    int n;
    int kind;  // 1 white, 2 black, 3 literal
    if (c >= 0x01 && c <= 0x03) {
      uint8_t hl[2];
      if (!raster::read_exact(f, hl, 2)) return ci_err(CI_E_CORRUPT);
      n = raster::be16(hl);
      kind = c;
    } else if (c > 0x40) {
      n = c & 0x3F;
      kind = c >= 0xC0 ? 3 : c >= 0x80 ? 2 : 1;
      if (n == 0) continue;
    } else {
      continue;  // not a code
    }
    if (kind == 3) {
      if (n > bytes - filled) return ci_err(CI_E_CORRUPT);
      const bool read = row ? raster::read_exact(f, row + filled, static_cast<size_t>(n)) : fseeko(f, n, SEEK_CUR) == 0;
      if (!read) return ci_err(CI_E_CORRUPT);
      filled += n;
    } else if (!put(n, kind == 1 ? 0xFF : 0x00)) {
      return ci_err(CI_E_CORRUPT);
    }
  }
  if (row) std::memset(row + filled, 0x00, static_cast<size_t>(bytes - filled));
  return 0;
}

}  // namespace

int imgccfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  r.header_read = static_cast<int>(std::fread(r.header, 1, sizeof r.header, stream));
  r.width = raster::be16(r.header + kWidthAt);
  r.height = raster::be16(r.header + kLinesAt);
  return r.header_read;
}

int imgccfr_valid() {
  const Reader& r = g_reader;
  return r.header_read == kHeader && raster::be16(r.header + kZeroAt) == 0 &&
                 std::memcmp(r.header + 34, kTrailer, sizeof kTrailer) == 0 && r.width > 0
             ? 1
             : 0;
}

void imgccfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = 300;
  request->res_known = 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int imgccfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.lines >= r.height) return -1;
  const int bytes = (r.width + 7) / 8;
  if (bytes > line->capacity || !line->buffer) return ci_err(CI_E_COMPLEX);
  ++r.lines;
  const int decoded = DecodeLine(io->chan->stream, line->buffer, bytes);
  if (decoded < 0) return decoded;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = bytes;
  return bytes;
}

int imgccfr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  const int bytes = (r.width + 7) / 8;
  while (r.lines < target) {
    if (r.lines >= r.height) return -1;
    ++r.lines;
    const int decoded = DecodeLine(io->chan->stream, nullptr, bytes);
    if (decoded < 0) return decoded;
  }
  return 0;
}

void imgccfr_free() { g_reader.lines = 0; }
