// PC Paintbrush writer, version 5 with its run-length code: bilevel images
// as 1 bit in one plane, grey and palette images as 8 or 4 bits in one plane
// with a 256-entry palette at the end of the file, RGB images as three
// planes of 8 bits. Works on the channel's file directly.
//
// The header states the image's own width (ci_image_width: the open
// request's width when the first line holds it, else the pixels that line
// holds); the bytes per line are those the width needs, evened for 1 and 8
// bits a pixel. The padding is background, never image data: bilevel bits
// and bytes past the width are white, grey and RGB bytes white (0xFF),
// palette indexes 0.
//
// The header holds the width, the last line and the bytes per line in 16
// bits: an image that does not fit them is refused (core error 19 for the
// first line, 7 at line 65537) instead of wrapping. Every line is coded with
// the first line's size: a shorter one repeats its last byte or pixel up to
// the width, a longer one is cut. A 16-colour image has its colours in the
// header's colour map as well as in the trailing palette.
#include "formats/desktop/pcx.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("pcx.cpp 1.0");

namespace {

constexpr int kHeader = 128;
constexpr int kMaxLines = 65536;
constexpr int64_t kMaxWidth = 65536;       // Xmax holds width - 1
constexpr int64_t kMaxPlaneBytes = 65535;  // bytes per line

// Module state: one PCX image is written at a time.
struct Writer {
  int64_t start;       // file offset of the header
  uint8_t header[kHeader];
  uint8_t palette[769];  // 12, then 256 x red, green, blue
  bool trailing;       // the palette goes at the end
  bool rgb;            // three planes
  bool red_first;      // order of the planes in an RGB line
  int bits;            // a pixel in a plane: 1, 4 or 8
  int width;           // pixels the header states
  int image_bytes;     // bytes of a plane that hold the width's pixels
  int plane_bytes;     // bytes per line of a plane, the padding included
  uint8_t background;  // the padding's byte
};

Writer g_writer;

// The kind the option word forces, or 0 for none.
int ForcedKind(int word) {
  switch (word) {
    case 0: return CI_KIND_GREY;
    case 1: return CI_KIND_BILEVEL;
    case 2: return CI_KIND_COLOUR;
    default: return 0;
  }
}

bool IsRgbLine(const ci_pixdesc& d) { return d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE; }

int BitsOf(const ci_pixdesc& d) {
  if (d.kind == CI_KIND_BILEVEL) return 1;
  return !IsRgbLine(d) && d.palkind == CI_PAL_16 ? 4 : 8;
}

// Pixels a line of `length` bytes holds.
int64_t LinePixels(const ci_pixdesc& d, int length) {
  if (IsRgbLine(d)) return length / 3;
  return int64_t{length} * 8 / BitsOf(d);
}

// Sets the header, the trailing palette and the line layout up from the
// first line.
int Setup(Writer& w, const ci_io* io, const ci_pixdesc& d, int64_t linePixels, int resolution) {
  std::memset(w.header, 0, sizeof w.header);
  std::memset(w.palette, 0, sizeof w.palette);
  w.palette[0] = 12;
  w.rgb = IsRgbLine(d);
  w.red_first = d.form == CI_FORM_RGB;
  w.bits = BitsOf(d);
  const int64_t width = ci_image_width(io, linePixels);
  const int64_t imageBytes = (width * w.bits + 7) / 8;
  // 1 and 8 bits a pixel: an even number of bytes a plane.
  const int64_t planeBytes = w.bits == 4 ? imageBytes : (imageBytes + 1) / 2 * 2;
  if (width > kMaxWidth || planeBytes > kMaxPlaneBytes) return ci_err(CI_E_COMPLEX);
  w.width = static_cast<int>(width);
  w.image_bytes = static_cast<int>(imageBytes);
  w.plane_bytes = static_cast<int>(planeBytes);
  w.background = d.kind == CI_KIND_COLOUR && !w.rgb ? 0 : 0xFF;
  w.trailing = !w.rgb && (w.bits == 4 || w.bits == 8);
  if (w.trailing) {
    for (int i = 0; i < 256; ++i) {
      uint8_t* e = w.palette + 1 + 3 * i;
      if (d.kind == CI_KIND_GREY) {
        // The grey levels: a ramp, or the line's value table.
        e[0] = e[1] = e[2] = d.palkind == CI_PAL_NONE ? static_cast<uint8_t>(i) : raster::grey_value(d, i);
      } else if (d.kind == CI_KIND_COLOUR) {
        raster::palette_rgb(d, i, e);
      }
    }
  }
  uint8_t* h = w.header;
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = static_cast<uint8_t>(w.bits);
  raster::put_le16(h + 8, static_cast<uint32_t>(width - 1));
  const uint32_t dpi = static_cast<uint32_t>(std::clamp(resolution, 0, 65535));
  raster::put_le16(h + 12, dpi);
  raster::put_le16(h + 14, dpi);
  if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_16) {
    // Other programs take the colours of a 4-bit image from the header.
    std::memcpy(h + 16, w.palette + 1, 48);
  } else {
    h[19] = h[20] = h[21] = 255;  // colour map entry 1 white, entry 0 black
  }
  h[65] = w.rgb ? 3 : 1;
  raster::put_le16(h + 66, static_cast<uint32_t>(planeBytes));
  raster::put_le16(h + 68, d.kind == CI_KIND_GREY ? 2 : 1);
  return 0;
}

// Lays a line of `pixels` pixels out as the file holds it, in place in
// `bytes` (room for every plane of a line): the image's pixels (a shorter
// line repeats its last byte or pixel up to the width), then the padding.
void LayOut(const Writer& w, uint8_t* bytes, int length, int64_t pixels) {
  if (w.rgb) {
    const int64_t have = std::min<int64_t>(pixels, w.width);
    for (int64_t x = have; x < w.width; ++x) std::memcpy(bytes + 3 * x, bytes + 3 * (have - 1), 3);
    std::memset(bytes + 3 * int64_t{w.width}, w.background, static_cast<size_t>(3 * (w.plane_bytes - w.width)));
    return;
  }
  for (int at = std::min(length, w.image_bytes); at < w.image_bytes; ++at) bytes[at] = bytes[at - 1];
  // The bits of the last image byte past the width.
  const int used = static_cast<int>(int64_t{w.width} * w.bits % 8);
  if (used != 0) {
    const uint8_t pad = static_cast<uint8_t>(0xFF >> used);
    uint8_t& last = bytes[w.image_bytes - 1];
    last = static_cast<uint8_t>((last & ~pad) | (w.background & pad));
  }
  std::memset(bytes + w.image_bytes, w.background, static_cast<size_t>(w.plane_bytes - w.image_bytes));
}

bool WriteAt(std::FILE* f, int64_t at, const void* p, size_t n) {
  return fseeko(f, at, SEEK_SET) == 0 && raster::write_exact(f, p, n);
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  raster::put_le16(w.header + 10, static_cast<uint32_t>(io->chan->lines_done - 1));
  if (raster::file_end(f) < 0) return ci_err(CI_E_DISK_FULL);
  if (w.trailing && !raster::write_exact(f, w.palette, sizeof w.palette)) return ci_err(CI_E_DISK_FULL);
  if (!WriteAt(f, w.start, w.header, sizeof w.header) || std::fflush(f) != 0) return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int pcx_encode(const uint8_t* in, int count, int step, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    const uint8_t b = in[int64_t{i} * step];
    int run = 1;
    while (run < 63 && i + run < count && in[int64_t{i + run} * step] == b) ++run;
    if (run > 1 || b >= 0xC0) *o++ = static_cast<uint8_t>(0xC0 + run);
    *o++ = b;
    i += run;
  }
  return static_cast<int>(o - out);
}

int pcx_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  ci_line line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);

  // The work buffer holds the line (converted to the forced kind), then
  // laid out as the file holds it, and behind it the coded planes.
  ci_buf& buf = chan->slot_b.buf;
  const int32_t* words = ci_options(CI_TYPE_PCX);
  const int forced = ForcedKind(words ? words[0] : -1);
  const bool convert = forced != 0 && line.pixdesc.kind != forced;
  int64_t length = line.length;
  ci_line converted{};
  if (convert) {
    converted.pixdesc.kind = forced;
    converted.pixdesc.form = forced == CI_KIND_BILEVEL ? CI_FORM_PACKED : forced == CI_KIND_COLOUR ? CI_FORM_RGB : 0;
    const int need = im_convert_size(&converted.pixdesc, line.buffer, line.length, &line.pixdesc);
    if (need < 0) return need;
    length = std::max<int64_t>(length, need);
  }
  if (length > INT32_MAX / 4 || !ci_buf_reserve(buf, static_cast<size_t>(length))) return ci_err(CI_E_MEMORY);
  if (convert) {
    converted.buffer = buf.data;
    converted.capacity = static_cast<int32_t>(length);
    const int n = im_convert_line(&converted, &line);
    if (n <= 0) return n < 0 ? n : ci_err(CI_E_FORMAT);
    line.pixdesc = converted.pixdesc;
    line.length = n;
  } else {
    std::memcpy(buf.data, line.buffer, static_cast<size_t>(line.length));
  }

  if (chan->lines_done <= 0) {
    const int64_t pixels = LinePixels(line.pixdesc, line.length);
    if (pixels <= 0) return ci_err(CI_E_COMPLEX);
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    const int set = Setup(w, io, line.pixdesc, pixels, line.resolution);
    if (set < 0) return set;
    if (!WriteAt(f, w.start, w.header, sizeof w.header)) return ci_err(CI_E_DISK_FULL);
  }
  // The first line's layout for every line: the line's pixels in it.
  const int64_t pixels = w.rgb ? line.length / 3 : int64_t{line.length} * 8 / w.bits;
  if (pixels <= 0) return ci_err(CI_E_COMPLEX);
  const int n = w.plane_bytes * (w.rgb ? 3 : 1);
  // The laid out line, and behind it the code of a plane (at most two
  // bytes a byte).
  const int64_t room = std::max<int64_t>(line.length, n);
  if (!ci_buf_reserve(buf, static_cast<size_t>(3 * room))) return ci_err(CI_E_MEMORY);
  uint8_t* bytes = buf.data;
  LayOut(w, bytes, line.length, pixels);
  uint8_t* coded = bytes + room;
  if (w.rgb) {
    const int order[3] = {w.red_first ? 0 : 2, 1, w.red_first ? 2 : 0};
    for (int plane : order) {
      const int c = pcx_encode(bytes + plane, w.plane_bytes, 3, coded);
      if (!raster::write_exact(f, coded, static_cast<size_t>(c))) return ci_err(CI_E_DISK_FULL);
    }
  } else {
    const int c = pcx_encode(bytes, n, 1, coded);
    if (!raster::write_exact(f, coded, static_cast<size_t>(c))) return ci_err(CI_E_DISK_FULL);
  }
  return n;
}
