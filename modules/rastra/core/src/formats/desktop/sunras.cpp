// Sun raster writer: a 32-byte big-endian header, the colour map of a
// palette image, then the rows. Bilevel rows are stored with a set bit
// black and, by the option word, byte-encoded; grey and palette images have
// 8 bits a pixel, RGB images 24. Works on the channel's file directly.
//
// The header states the image's own width (ci_image_width: the caller's
// width when the line holds it, else the line's pixels); each row is padded
// to a multiple of 16 bits, as the format requires, with background: white
// bits, white (0xFF) grey and RGB bytes, palette index 0. Every row has the
// size of the first one: a shorter line is filled with the same background,
// a longer one cut, so that the rows stay where the header says.
#include "formats/desktop/sunras.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("sunras.cpp 1.1");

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
  bool nibbles;        // grey or palette lines of 4-bit pixels, two a byte
  int64_t width;       // pixels, as the header states
  int depth;
  int row_bytes;       // bytes of a row in the file, padding included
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

// The pixels a line of `length` bytes holds.
int64_t LinePixels(Kind kind, bool nibbles, int64_t length) {
  switch (kind) {
    case Kind::Bilevel: return length * 8;
    case Kind::Rgb: return length / 3;
    case Kind::Grey:
    case Kind::Palette: break;
  }
  return nibbles ? length * 2 : length;
}

// The file's row of one line of `n` bytes: the image's pixels, then the
// background up to the row's end.
void ToRow(const Writer& w, const uint8_t* in, int n, uint8_t* row) {
  const ci_pixdesc& d = w.desc;
  const int64_t pixels = std::min(w.width, LinePixels(w.kind, w.nibbles, n));
  switch (w.kind) {
    case Kind::Bilevel: {
      // A set bit is black in the file, white in the line.
      const int whole = static_cast<int>(pixels / 8);
      for (int i = 0; i < whole; ++i) row[i] = static_cast<uint8_t>(~in[i]);
      std::memset(row + whole, 0x00, static_cast<size_t>(w.row_bytes - whole));
      if (const int bits = static_cast<int>(pixels % 8); bits > 0)
        row[whole] = static_cast<uint8_t>(~in[whole] & (0xFF00 >> bits));
      return;
    }
    case Kind::Rgb: {
      const size_t bytes = static_cast<size_t>(pixels) * 3;
      std::memcpy(row, in, bytes);
      std::memset(row + bytes, 0xFF, static_cast<size_t>(w.row_bytes) - bytes);
      return;
    }
    case Kind::Grey:
    case Kind::Palette: break;
  }
  const bool grey = w.kind == Kind::Grey;
  auto value = [&](int index) {
    return grey && d.palkind != CI_PAL_NONE ? raster::grey_value(d, index) : static_cast<uint8_t>(index);
  };
  for (int64_t x = 0; x < pixels; ++x) {
    const int index = w.nibbles ? (x & 1 ? in[x / 2] & 0x0F : in[x / 2] >> 4) : in[x];
    row[x] = value(index);
  }
  std::memset(row + pixels, grey ? 0xFF : 0x00, static_cast<size_t>(w.row_bytes - pixels));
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

// The first line fixes the image: kind, width, depth, row size, type.
int Begin(ci_io* io, Kind kind, int length) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  const ci_pixdesc& desc = io->line->pixdesc;
  w.start = ftello(f);
  if (w.start < 0) w.start = 0;
  w.kind = kind;
  w.desc = desc;
  w.nibbles = desc.palkind == CI_PAL_16 && kind != Kind::Rgb;
  w.width = ci_image_width(io, LinePixels(kind, w.nibbles, length));
  w.depth = kind == Kind::Bilevel ? 1 : kind == Kind::Rgb ? 24 : 8;
  if (w.width <= 0) return ci_err(CI_E_COMPLEX);
  const int64_t rowBytes = (w.width * w.depth + 15) / 16 * 2;
  if (rowBytes > INT32_MAX / 8) return ci_err(CI_E_COMPLEX);
  w.row_bytes = static_cast<int>(rowBytes);
  const int32_t* words = ci_options(CI_TYPE_RAS);
  const int option = words ? words[0] : 2;
  w.type = kind == Kind::Bilevel ? option : kind == Kind::Rgb ? (desc.form == CI_FORM_RGB ? 3 : 1) : 1;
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

  const Kind kind = KindOf(line.pixdesc);
  if (chan->lines_done <= 0) {
    if (LinePixels(kind, line.pixdesc.palkind == CI_PAL_16 && kind != Kind::Rgb, line.length) <= 0)
      return ci_err(CI_E_COMPLEX);
    const int begun = Begin(io, kind, line.length);
    if (begun < 0) return begun;
  }

  // The work buffer holds the row, then the coded row.
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, static_cast<size_t>(3 * int64_t{w.row_bytes}))) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  ToRow(w, line.buffer, line.length, row);
  if (w.encode) {
    uint8_t* coded = row + w.row_bytes;
    const int c = sunras_encode(row, w.row_bytes, coded);
    if (!raster::write_exact(f, coded, static_cast<size_t>(c))) return ci_err(CI_E_DISK_FULL);
  } else if (!raster::write_exact(f, row, static_cast<size_t>(w.row_bytes))) {
    return ci_err(CI_E_DISK_FULL);
  }
  return w.row_bytes;
}
