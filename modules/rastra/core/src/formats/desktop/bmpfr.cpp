// Windows bitmap reader: uncompressed bitmaps of 1, 4, 8 and 24 bits a
// pixel, bottom-up (positive height) or top-down (negative height). Rows are
// read in chunks that fit the channel's 128 KB work buffer and delivered
// from the top of the image down; a row wider than that is read alone.
//
// Sizes and offsets are computed in 64 bits. A 1-bit bitmap whose palette
// entry 0 is the lighter one is inverted, so that a 1 bit is white as
// everywhere in the core. A row is delivered without its padding: the bits
// of its last byte past the width are white (1 bit) or repeat the last
// pixel (4 bits).
//
// A row is read only when the file holds all of it, its padding included.
// A file too short for the rows its header states (data offset, width and
// height) is refused at the open as a corrupted image, so that no line
// buffer is made for a size its data cannot back; one that changes while it
// is read is an error at the first row it cannot deliver, never a shorter
// image.
#include "formats/desktop/bmpfr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("bmpfr 01.03");

namespace {

constexpr int64_t kChunkBytes = 131072;

// Module state: the core reads one file at a time.
struct Reader {
  bool bm;               // the type is "BM"
  uint32_t data_offset;
  uint32_t header_size;
  int32_t width;
  int32_t height;
  int bits;
  uint32_t compression;
  int32_t x_per_metre;
  int entries;           // palette entries read
  uint8_t palette[256][3];  // blue, green, red
  uint8_t grey[256];
  bool is_grey;
  bool invert;           // 1 bit: entry 0 is the lighter
  int64_t row_bytes;     // without padding
  int64_t stride;        // with padding
  int rows_left;         // not yet delivered
  int chunk_left;        // left in the chunk
  int chunk_rows;
};

Reader g_reader;

bool TopDown(const Reader& r) { return r.height < 0; }
int Rows(const Reader& r) { return r.height < 0 ? -r.height : r.height; }

bool Valid(const Reader& r) {
  return r.bm && r.header_size == 40 && r.compression == 0 &&
         (r.bits == 1 || r.bits == 4 || r.bits == 8 || r.bits == 24);
}

void Describe(ci_pixdesc& d, const Reader& r, bool withPalette) {
  d.palkind = r.bits == 4 ? CI_PAL_16 : r.bits == 8 ? CI_PAL_256 : CI_PAL_NONE;
  if (r.bits == 1) {
    d.kind = CI_KIND_BILEVEL;
    d.form = CI_FORM_PACKED;
    d.palkind = CI_PAL_NONE;
  } else if (r.is_grey) {
    d.kind = CI_KIND_GREY;
    d.form = 0;
    if (withPalette) std::memcpy(&d.palette[0][0], r.grey, sizeof r.grey);
  } else {
    // Blue, green, red: the file's own order, for the pixels and the
    // palette alike.
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_BGR;
    if (withPalette && d.palkind != CI_PAL_NONE) std::memcpy(d.palette, r.palette, sizeof r.palette);
  }
}

}  // namespace

int bmpfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t fh[14] = {}, ih[40] = {};
  int consumed = static_cast<int>(std::fread(fh, 1, sizeof fh, stream));
  r.bm = consumed == 14 && fh[0] == 'B' && fh[1] == 'M';
  if (!r.bm) return consumed;
  r.data_offset = raster::le32(fh + 10);
  const int info = static_cast<int>(std::fread(ih, 1, sizeof ih, stream));
  consumed += info;
  if (info != 40) {
    r.bm = false;
    return consumed;
  }
  r.header_size = raster::le32(ih);
  r.width = static_cast<int32_t>(raster::le32(ih + 4));
  r.height = static_cast<int32_t>(raster::le32(ih + 8));
  r.bits = raster::le16(ih + 14);
  r.compression = raster::le32(ih + 16);
  r.x_per_metre = static_cast<int32_t>(raster::le32(ih + 24));
  const uint32_t used = raster::le32(ih + 32);
  if (!Valid(r)) return consumed;
  // Impossible sizes: no pixel, no row, or rows no line can hold.
  r.row_bytes = (int64_t{r.width} * r.bits + 7) / 8;
  r.stride = (r.row_bytes + 3) / 4 * 4;
  if (r.width <= 0 || r.height == 0 || r.height == INT32_MIN || r.row_bytes > INT32_MAX / 2)
    return ci_err(CI_E_CORRUPT);
  // The rows must lie within the file.
  struct stat file {};
  if (fstat(fileno(stream), &file) == 0 &&
      int64_t{r.data_offset} + r.stride * int64_t{Rows(r)} > static_cast<int64_t>(file.st_size))
    return ci_err(CI_E_CORRUPT);
  if (r.bits <= 8) {
    // At most 2^bits entries, whatever "colours used" says.
    const uint32_t most = 1u << r.bits;
    r.entries = static_cast<int>(used == 0 || used > most ? most : used);
    uint8_t quad[4];
    for (int i = 0; i < r.entries; ++i) {
      if (!raster::read_exact(stream, quad, 4)) {
        r.entries = i;
        break;
      }
      std::memcpy(r.palette[i], quad, 3);
      consumed += 4;
    }
    r.is_grey = r.entries > 0;
    for (int i = 0; i < r.entries; ++i) {
      const uint8_t* e = r.palette[i];
      if (e[0] != e[1] || e[1] != e[2]) r.is_grey = false;
      r.grey[i] = static_cast<uint8_t>((e[0] + e[1] + e[2]) / 3);
    }
    if (r.bits == 1 && r.entries >= 2) {
      const int light0 = r.palette[0][0] + r.palette[0][1] + r.palette[0][2];
      const int light1 = r.palette[1][0] + r.palette[1][1] + r.palette[1][2];
      r.invert = light0 > light1;
    }
  }
  r.rows_left = Rows(r);
  if (ftello(stream) != static_cast<off_t>(r.data_offset)) fseeko(stream, r.data_offset, SEEK_SET);
  return consumed;
}

int bmpfr_valid() { return Valid(g_reader) ? 1 : 0; }

void bmpfr_info(o_i* request) {
  const Reader& r = g_reader;
  const int64_t dpi = (int64_t{r.x_per_metre} * 254 + 5000) / 10000;
  if (dpi > 0 && dpi <= INT32_MAX) {
    request->resolution = static_cast<int32_t>(dpi);
    request->res_known = 1;
  } else {
    request->resolution = 300;
    request->res_known = 0;
  }
  request->width = r.width;
  request->height = Rows(r);
  request->image_class = r.bits == 1 ? CI_CLASS_BILEVEL : (r.is_grey && r.bits <= 8) ? CI_CLASS_GREY : CI_CLASS_COLOUR;
  Describe(request->pixdesc, r, true);
}

int bmpfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.rows_left <= 0) return -1;
  if (r.row_bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  ci_buf& buf = io->chan->slot_a.buf;
  if (r.chunk_left <= 0) {
    const int64_t fit = std::max<int64_t>(1, kChunkBytes / r.stride);
    const int c = static_cast<int>(std::min<int64_t>(fit, r.rows_left));
    if (!ci_buf_reserve(buf, static_cast<size_t>(c * r.stride))) return ci_err(CI_E_MEMORY);
    const int64_t firstRow = TopDown(r) ? Rows(r) - r.rows_left : r.rows_left - c;
    const int64_t at = int64_t{r.data_offset} + r.stride * firstRow;
    std::FILE* f = io->chan->stream;
    const size_t want = static_cast<size_t>(c * r.stride);
    const size_t got = fseeko(f, at, SEEK_SET) == 0 ? std::fread(buf.data, 1, want, f) : 0;
    // Whole rows only; a bottom-up chunk delivers its last row first.
    const int whole = static_cast<int>(static_cast<int64_t>(got) / r.stride);
    const int usable = TopDown(r) ? whole : (whole == c ? c : 0);
    if (usable <= 0) return ci_err(CI_E_CORRUPT);
    r.chunk_rows = usable;
    r.chunk_left = usable;
  }
  const int index = TopDown(r) ? r.chunk_rows - r.chunk_left : r.chunk_left - 1;
  --r.chunk_left;
  --r.rows_left;
  uint8_t* out = line->buffer;
  const int n = static_cast<int>(r.row_bytes);
  std::memcpy(out, buf.data + int64_t{index} * r.stride, static_cast<size_t>(n));
  if (r.bits == 4 && (r.width & 1)) out[n - 1] = static_cast<uint8_t>(out[n - 1] / 16 * 17);
  if (r.bits == 1) {
    if (r.invert)
      for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(~out[i]);
    if (r.width % 8) out[n - 1] |= static_cast<uint8_t>(0xFF >> (r.width % 8));
  }
  Describe(line->pixdesc, r, !skip);
  if (!skip) line->length = n;
  return n;
}

int bmpfr_seek(ci_io* io, int linesDone, int target) {
  Reader& r = g_reader;
  const int skip = target - linesDone;
  if (skip <= 0) return 0;
  r.rows_left = std::max(0, r.rows_left - skip);
  r.chunk_left = std::max(0, r.chunk_left - skip);
  return 0;
}
