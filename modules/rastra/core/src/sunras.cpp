// Sun raster writer: a 32-byte big-endian header, the colour map of a
// palette image, then the rows, each an even number of bytes. Bilevel rows
// are stored with a set bit black and, by the option word, byte-encoded;
// grey and palette images have 8 bits a pixel, RGB images 24. Works on the
// channel's file directly.
//
// Every row has the size of the first one: a shorter line is filled with
// white, a longer one cut, so that the rows stay where the header says.
#include "sunras.h"

#include <algorithm>
#include <cstring>

#include "ci_dispatch.h"
#include "raster_bytes.h"

CI_MODULE_ID("sunras.cpp 1.0");

namespace {

constexpr int kHeader = 32;
constexpr int kMapBytes = 768;
constexpr uint32_t kMagic = 0x59A66A95;

enum class Kind { Bilevel, Grey, Rgb, Palette };

// Module state: one Sun raster image is written at a time.
struct Writer {
  int64_t start;
  Kind kind;
  ci_pixdesc desc;     // of the first line
  int line_bytes;      // bytes of the first line, evened
  int row_bytes;       // bytes of a row in the file
  int width;
  int depth;
  int type;
  bool encode;         // byte-encoded bilevel rows
};

Writer g_writer;

Kind KindOf(const ci_pixdesc& d) {
  if (d.kind == CI_KIND_BILEVEL) return Kind::Bilevel;
  if (d.kind == CI_KIND_COLOUR) return d.palkind == CI_PAL_NONE ? Kind::Rgb : Kind::Palette;
  return Kind::Grey;
}

bool WriteHeader(std::FILE* f, const Writer& w, int lines, int64_t length) {
  uint8_t h[kHeader];
  raster::put_be32(h, kMagic);
  raster::put_be32(h + 4, static_cast<uint32_t>(w.width));
  raster::put_be32(h + 8, static_cast<uint32_t>(lines));
  raster::put_be32(h + 12, static_cast<uint32_t>(w.depth));
  raster::put_be32(h + 16, static_cast<uint32_t>(length));
  raster::put_be32(h + 20, static_cast<uint32_t>(w.type));
  raster::put_be32(h + 24, w.kind == Kind::Palette ? 1 : 0);
  raster::put_be32(h + 28, w.kind == Kind::Palette ? kMapBytes : 0);
  return fseeko(f, w.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

// The file's row of one (evened) line.
void ToRow(const Writer& w, const uint8_t* in, int n, uint8_t* row) {
  const ci_pixdesc& d = w.desc;
  const bool nibbles = d.palkind == CI_PAL_16 && w.kind != Kind::Rgb;
  const int needed = nibbles ? (w.row_bytes + 1) / 2 : w.row_bytes;
  const int have = std::min(n, needed);
  switch (w.kind) {
    case Kind::Bilevel:
      for (int i = 0; i < have; ++i) row[i] = static_cast<uint8_t>(~in[i]);
      std::memset(row + have, 0x00, static_cast<size_t>(w.row_bytes - have));
      return;
    case Kind::Rgb:
      std::memcpy(row, in, static_cast<size_t>(have));
      std::memset(row + have, 0xFF, static_cast<size_t>(w.row_bytes - have));
      return;
    case Kind::Grey:
    case Kind::Palette: break;
  }
  const bool grey = w.kind == Kind::Grey;
  auto map = [&](int index) {
    return grey && d.palkind != CI_PAL_NONE ? raster::grey_value(d, index) : static_cast<uint8_t>(index);
  };
  if (nibbles) {
    for (int i = 0; i < have; ++i) {
      row[2 * i] = map(in[i] >> 4);
      if (2 * i + 1 < w.row_bytes) row[2 * i + 1] = map(in[i] & 0x0F);
    }
    if (2 * have < w.row_bytes) std::memset(row + 2 * have, 0xFF, static_cast<size_t>(w.row_bytes - 2 * have));
  } else {
    for (int i = 0; i < have; ++i) row[i] = map(in[i]);
    std::memset(row + have, 0xFF, static_cast<size_t>(w.row_bytes - have));
  }
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  const int64_t end = raster::file_end(f);
  if (end < 0) return ci_err(CI_E_DISK_FULL);
  const int64_t length = end - w.start - kHeader - (w.kind == Kind::Palette ? kMapBytes : 0);
  if (!WriteHeader(f, w, io->chan->lines_done, length) || std::fflush(f) != 0) return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int sunras_encode(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    const uint8_t b = in[i];
    int run = 1;
    while (run < 256 && i + run < count && in[i + run] == b) ++run;
    if (run >= 3 || (run == 2 && b == 0x80)) {
      *o++ = 0x80;
      *o++ = static_cast<uint8_t>(run - 1);
      *o++ = b;
    } else if (run == 2) {
      *o++ = b;
      *o++ = b;
    } else {
      *o++ = b;
      if (b == 0x80) *o++ = 0x00;
    }
    i += run;
  }
  return static_cast<int>(o - out);
}

int sunras_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done >= 2147483647) return ci_err(CI_E_MAX_LINES);

  // Evening, into the work buffer: the line, then its row, then the coded
  // row.
  const Kind kind = KindOf(line.pixdesc);
  int length = line.length;
  int extra = 0;
  if (kind == Kind::Rgb) {
    length -= length % 3;
    if ((length / 3) & 1) extra = 3;
  } else if ((length & 1) && line.pixdesc.palkind != CI_PAL_16) {
    extra = 1;
  }
  if (length <= 0) return ci_err(CI_E_COMPLEX);

  if (chan->lines_done <= 0) {
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    w.kind = kind;
    w.desc = line.pixdesc;
    w.line_bytes = length + extra;
    const bool nibbles = line.pixdesc.palkind == CI_PAL_16 && kind != Kind::Rgb;
    const int64_t rowBytes = nibbles ? int64_t{w.line_bytes} * 2 : w.line_bytes;
    if (rowBytes > INT32_MAX / 8) return ci_err(CI_E_COMPLEX);
    w.row_bytes = static_cast<int>(rowBytes);
    switch (kind) {
      case Kind::Bilevel:
        w.depth = 1;
        w.width = w.row_bytes * 8;
        break;
      case Kind::Rgb:
        w.depth = 24;
        w.width = w.row_bytes / 3;
        break;
      case Kind::Grey:
      case Kind::Palette:
        w.depth = 8;
        w.width = w.row_bytes;
        break;
    }
    const int32_t* words = ci_options(CI_TYPE_RAS);
    const int option = words ? words[0] : 2;
    w.type = kind == Kind::Bilevel ? option : kind == Kind::Rgb ? (line.pixdesc.form == CI_FORM_RGB ? 3 : 1) : 1;
    w.encode = kind == Kind::Bilevel && option == 2;
    if (!WriteHeader(f, w, 0, 0)) return ci_err(CI_E_DISK_FULL);
    if (kind == Kind::Palette) {
      uint8_t map[kMapBytes];
      for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        raster::palette_rgb(w.desc, i, rgb);
        map[i] = rgb[0];
        map[256 + i] = rgb[1];
        map[512 + i] = rgb[2];
      }
      if (!raster::write_exact(f, map, sizeof map)) return ci_err(CI_E_DISK_FULL);
    }
  }

  ci_buf& buf = chan->slot_b.buf;
  const int64_t room = int64_t{length} + 3 + 3 * int64_t{w.row_bytes};
  if (!ci_buf_reserve(buf, static_cast<size_t>(room))) return ci_err(CI_E_MEMORY);
  uint8_t* evened = buf.data;
  std::memcpy(evened, line.buffer, static_cast<size_t>(length));
  if (extra == 3) std::memcpy(evened + length, evened + length - 3, 3);
  if (extra == 1) evened[length] = 0xFF;
  uint8_t* row = evened + length + 3;
  ToRow(w, evened, length + extra, row);
  if (w.encode) {
    uint8_t* coded = row + w.row_bytes;
    const int c = sunras_encode(row, w.row_bytes, coded);
    if (!raster::write_exact(f, coded, static_cast<size_t>(c))) return ci_err(CI_E_DISK_FULL);
  } else if (!raster::write_exact(f, row, static_cast<size_t>(w.row_bytes))) {
    return ci_err(CI_E_DISK_FULL);
  }
  return length + extra;
}
