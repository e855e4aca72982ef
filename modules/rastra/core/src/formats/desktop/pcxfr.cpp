// PC Paintbrush reader: version 2, 3 and 5 files with one plane of 1, 4 or
// 8 bits, or three planes of 8 bits, run-length coded. The file is read
// through the channel's 128 KB work buffer.
//
// The header's sizes are checked before they are used: a line of bytes per
// line x planes must hold the image width, and a line is delivered cut to
// that width (Xmax - Xmin + 1), the bytes-per-line padding dropped. A run is
// cut at the end of its line (it may go on into the next plane of the same
// line, as some writers code it). The trailing palette of a 4- or 8-bit
// image is looked for only in a file long enough to hold one behind its
// header; the image data end where it begins.
//
// Data that end before the image's last line are an error at the first line
// that cannot be decoded (core error 8), never the end of the image; so is a
// palette tag behind the last line with fewer than 768 bytes after it (a
// file cut inside its palette). The code cannot be resynchronised, so every
// read after such an error fails the same way, until the image is rewound.
#include "formats/desktop/pcxfr.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("pcxfr.cpp 1.0");

namespace {

constexpr int kHeader = 128;
constexpr int kTrailer = 769;
constexpr size_t kReadBuffer = 131072;

// Module state: one PCX image is read at a time.
struct Reader {
  int header_read;
  int manufacturer, version, encoding, bits, planes, bpl, palinfo;
  int width, height;
  int resolution;       // horizontal, dots per inch
  bool grey;
  uint8_t palette[256][3];
  uint8_t grey_table[256];
  bool trailing;       // the palette was found at the end of the file
  bool damaged;        // a line failed on the data: no line after it
  int lines;           // decoded so far
  int64_t data_left;   // image data bytes not yet taken into the buffer
  size_t buf_len;      // bytes in the read buffer
  size_t buf_at;       // next byte to take
};

Reader g_reader;

bool Valid(const Reader& r) {
  if (r.header_read < kHeader) return false;
  if (r.planes == 3 && r.bits == 8) return true;
  return r.manufacturer == 10 && (r.version == 2 || r.version == 3 || r.version == 5) && r.encoding == 1 &&
         r.planes == 1 && (r.bits == 1 || r.bits == 4 || r.bits == 8);
}

bool Bilevel(const Reader& r) { return r.bits == 1 && r.planes == 1; }

// Pixels one decoded line holds.
int64_t PixelsHeld(const Reader& r) { return r.planes == 1 ? int64_t{r.bpl} * 8 / r.bits : r.bpl; }

void Describe(ci_pixdesc& d, const Reader& r) {
  if (Bilevel(r)) {
    d.kind = CI_KIND_BILEVEL;
    d.form = CI_FORM_PACKED;
    d.palkind = CI_PAL_NONE;
  } else if (r.grey) {
    d.kind = CI_KIND_GREY;
    d.form = 0;
    d.palkind = r.bits == 4 ? CI_PAL_16 : CI_PAL_256;
    std::memcpy(&d.palette[0][0], r.grey_table, sizeof r.grey_table);
  } else if (r.planes == 3) {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
    d.palkind = CI_PAL_NONE;
  } else {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
    d.palkind = r.bits == 4 ? CI_PAL_16 : CI_PAL_256;
    std::memcpy(d.palette, r.palette, sizeof r.palette);
  }
}

// The next byte of the image data, or -1 at their end.
int NextByte(Reader& r, std::FILE* f, uint8_t* buffer) {
  if (r.buf_at >= r.buf_len) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kReadBuffer, r.data_left));
    r.buf_len = want > 0 ? std::fread(buffer, 1, want, f) : 0;
    r.buf_at = 0;
    r.data_left -= static_cast<int64_t>(r.buf_len);
    if (r.buf_len == 0) return -1;
  }
  return buffer[r.buf_at++];
}

// Decodes one line (all planes, bpl x planes bytes) into `out`; 0, or core
// error 8 when the data end inside it.
int DecodeLine(Reader& r, ci_chan* chan, uint8_t* out) {
  if (!ci_buf_reserve(chan->slot_a.buf, kReadBuffer)) return ci_err(CI_E_MEMORY);
  uint8_t* buffer = chan->slot_a.buf.data;
  std::FILE* f = chan->stream;
  const int total = r.bpl * r.planes;
  int p = 0;
  while (p < total) {
    const int b = NextByte(r, f, buffer);
    if (b < 0) return ci_err(CI_E_CORRUPT);
    if (b >= 0xC0) {
      const int v = NextByte(r, f, buffer);
      if (v < 0) return ci_err(CI_E_CORRUPT);
      const int take = std::min(b & 0x3F, total - p);
      std::memset(out + p, v, static_cast<size_t>(take));
      p += take;
    } else {
      out[p++] = static_cast<uint8_t>(b);
    }
  }
  return 0;
}

// After the last line of a 4- or 8-bit image without its trailing palette:
// true when a palette tag follows the data with fewer than 768 bytes behind
// it, the remains of a palette the file was cut inside.
bool PaletteCut(Reader& r, ci_chan* chan) {
  if (r.trailing || r.planes != 1 || r.bits < 4 || r.version != 5) return false;
  uint8_t* buffer = chan->slot_a.buf.data;
  const int tag = NextByte(r, chan->stream, buffer);
  if (tag != 12) return false;
  const int64_t behind = static_cast<int64_t>(r.buf_len - r.buf_at) + r.data_left;
  return behind < kTrailer - 1;
}

}  // namespace

int pcxfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kHeader] = {};
  r.header_read = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  r.manufacturer = h[0];
  r.version = h[1];
  r.encoding = h[2];
  r.bits = h[3];
  const int xmin = raster::le16(h + 4), ymin = raster::le16(h + 6);
  const int xmax = raster::le16(h + 8), ymax = raster::le16(h + 10);
  r.planes = h[65];
  r.bpl = raster::le16(h + 66);
  r.palinfo = raster::le16(h + 68);
  r.resolution = raster::le16(h + 12);
  r.width = xmax - xmin + 1;
  r.height = ymax - ymin + 1;
  r.grey = r.palinfo == 2 && r.planes == 1;
  for (int i = 0; i < 16; ++i) std::memcpy(r.palette[i], h + 16 + 3 * i, 3);
  if (!Valid(r)) return r.header_read;
  if (r.width <= 0 || r.height <= 0 || r.bpl <= 0 || PixelsHeld(r) < r.width) return ci_err(CI_E_CORRUPT);
  const off_t length = fseeko(stream, 0, SEEK_END) == 0 ? ftello(stream) : -1;
  r.data_left = length >= kHeader ? length - kHeader : INT64_MAX;
  if (r.manufacturer == 10 && r.version == 5 && r.planes == 1 && r.bits >= 4 && length >= kHeader + kTrailer) {
    uint8_t tag = 0;
    if (fseeko(stream, length - kTrailer, SEEK_SET) == 0 && raster::read_exact(stream, &tag, 1) && tag == 12) {
      uint8_t p[768];
      if (raster::read_exact(stream, p, sizeof p)) {
        r.trailing = true;
        r.data_left -= kTrailer;
        std::memcpy(r.palette, p, sizeof p);
        if (!r.grey && r.planes == 1) {
          r.grey = true;
          for (const auto& e : r.palette)
            if (e[0] != e[1] || e[1] != e[2]) r.grey = false;
        }
      }
    }
  }
  for (int i = 0; i < 256; ++i)
    r.grey_table[i] = static_cast<uint8_t>((r.palette[i][0] + r.palette[i][1] + r.palette[i][2]) / 3);
  fseeko(stream, kHeader, SEEK_SET);
  return kHeader;
}

int pcxfr_valid() { return Valid(g_reader) ? 1 : 0; }

void pcxfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = r.resolution;
  request->res_known = 1;
  request->image_class = Bilevel(r) ? CI_CLASS_BILEVEL : r.grey ? CI_CLASS_GREY : CI_CLASS_COLOUR;
  Describe(request->pixdesc, r);
}

int pcxfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.damaged) return ci_err(CI_E_CORRUPT);
  if (r.lines >= r.height) return -1;
  const int total = r.bpl * r.planes;
  // The line as delivered: cut to the image width.
  int64_t out = total;
  if (PixelsHeld(r) > r.width) {
    if (r.planes > 1) out = int64_t{r.width} * r.planes;
    else out = (int64_t{r.width} * r.bits + 7) / 8;
  }
  if (out > line->capacity) return ci_err(CI_E_CORRUPT);
  ci_buf& work = io->chan->slot_b.buf;
  if (!ci_buf_reserve(work, static_cast<size_t>(total))) return ci_err(CI_E_MEMORY);
  int decoded = DecodeLine(r, io->chan, work.data);
  if (decoded == 0 && r.lines + 1 == r.height && PaletteCut(r, io->chan)) decoded = ci_err(CI_E_CORRUPT);
  if (decoded < 0) {
    r.damaged = decoded == ci_err(CI_E_CORRUPT);
    return decoded;
  }
  ++r.lines;
  uint8_t* dst = line->buffer;
  if (r.planes == 1) {
    std::memcpy(dst, work.data, static_cast<size_t>(out));
  } else {
    const int pixels = static_cast<int>(out / r.planes);
    for (int k = 0; k < pixels; ++k)
      for (int i = 0; i < r.planes; ++i) dst[k * r.planes + i] = work.data[i * r.bpl + k];
  }
  if (Bilevel(r) && (r.width % 8) && out * 8 > r.width)
    dst[out - 1] |= static_cast<uint8_t>(0xFF >> (r.width % 8));
  Describe(line->pixdesc, r);
  line->length = static_cast<int32_t>(out);
  return static_cast<int>(out);
}

int pcxfr_seek(ci_io* io, int linesDone, int target) {
  Reader& r = g_reader;
  ci_buf& work = io->chan->slot_b.buf;
  if (!ci_buf_reserve(work, static_cast<size_t>(r.bpl) * static_cast<size_t>(r.planes)))
    return ci_err(CI_E_MEMORY);
  while (r.lines < target) {
    if (r.damaged) return ci_err(CI_E_CORRUPT);
    if (r.lines >= r.height) return -1;
    const int decoded = DecodeLine(r, io->chan, work.data);
    if (decoded < 0) {
      r.damaged = decoded == ci_err(CI_E_CORRUPT);
      return decoded;
    }
    ++r.lines;
  }
  return 0;
}

void pcxfr_free() {
  g_reader.buf_len = 0;
  g_reader.buf_at = 0;
}
