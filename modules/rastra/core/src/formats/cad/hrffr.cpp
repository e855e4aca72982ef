// HRF raster reader: a header of fixed blocks, an index of tile offsets and
// byte-coded tiles, row by row. Tiles are decoded a band of lines at a
// time into one area of about 48 KB, so that the reader seeks between the
// tile columns once per band, not once per line. The band keeps the bytes
// of the image's width only; the surplus of the last tile column is decoded
// and dropped.
//
// The tile layout of the header is checked before it is used (tile width a
// positive multiple of 8, enough columns and rows for the image), a band
// holds at least one line whatever the width, and a band that no column can
// fill, or a code that runs past its tile line, is a corrupted image rather
// than a loop or an overrun.
#include "formats/cad/hrffr.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "channel/raster_bytes.h"

CI_MODULE_ID("hrffr.cpp 1.0");

namespace {

constexpr int kBlock1 = 36;
constexpr int kBlock2At = 256;
constexpr int64_t kBandBytes = 49152;
constexpr char kSignature[] = "CADC/KR RST     ";

struct Column {
  int64_t pos;   // next byte of its tile block
  int64_t left;  // bytes of the block not yet read
};

// Module state: the core reads one file at a time.
struct Reader {
  bool signature;
  bool layout;          // blocks 7 and 8 hold the values the reader needs
  bool big_endian;
  int entry_bytes;      // of the tile index
  uint32_t lines, width;
  uint32_t resolution;
  uint32_t columns, rows;
  uint32_t tile_width, tile_height;
  uint32_t index_at;
  int64_t stride;       // bytes of a band row: the image's width
  // Reading.
  uint32_t line;        // lines delivered
  uint32_t tile_row;    // tile rows loaded
  uint32_t row_lines;   // lines decoded from the current tile row
  bool row_loaded;
  int band_lines, band_at;
  std::vector<Column> cols;
};

Reader g_reader;

uint16_t N16(const Reader& r, const uint8_t* p) { return r.big_endian ? raster::be16(p) : raster::le16(p); }
uint32_t N32(const Reader& r, const uint8_t* p) { return r.big_endian ? raster::be32(p) : raster::le32(p); }

bool ReadAt(std::FILE* f, int64_t at, uint8_t* p, size_t n) {
  return fseeko(f, at, SEEK_SET) == 0 && raster::read_exact(f, p, n);
}

// Loads the next tile row: each column's block position and length; 0, or
// core error 8 when no tile row is left for the lines still to come or the
// index or a block lies past the end of the file.
int LoadRow(Reader& r, std::FILE* f) {
  uint8_t head[4];
  if (!ReadAt(f, r.index_at, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  if (head[2] != 4) return ci_err(CI_E_CORRUPT);
  if (r.tile_row >= r.rows) return ci_err(CI_E_CORRUPT);
  const int64_t at = int64_t{r.index_at} + 4 + int64_t{r.tile_row} * r.columns * r.entry_bytes;
  std::vector<uint8_t> entries(static_cast<size_t>(r.columns) * static_cast<size_t>(r.entry_bytes));
  if (!ReadAt(f, at, entries.data(), entries.size())) return ci_err(CI_E_CORRUPT);
  for (uint32_t c = 0; c < r.columns; ++c) {
    const uint32_t block = N32(r, entries.data() + int64_t{c} * r.entry_bytes);
    if (!ReadAt(f, block, head, sizeof head)) return ci_err(CI_E_CORRUPT);
    r.cols[c].pos = int64_t{block} + 4;
    r.cols[c].left = int64_t{N16(r, head)} - 4;
  }
  ++r.tile_row;
  r.row_lines = 0;
  r.row_loaded = true;
  return 0;
}

// Decodes up to `want` lines of column c into the band; the lines decoded,
// or core error 8 (also when the file ends inside the tile).
int DecodeColumn(Reader& r, std::FILE* f, uint32_t c, uint8_t* band, int want) {
  Column& col = r.cols[c];
  const int64_t bytes = r.tile_width / 8;
  if (fseeko(f, col.pos, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  // The next byte of the tile block, or -1 past its end or the file's.
  auto next = [&]() -> int {
    if (col.left <= 0) return -1;
    const int b = std::fgetc(f);
    if (b == EOF) return -1;
    ++col.pos;
    --col.left;
    return b;
  };
  int done = 0;
  for (; done < want && col.left > 0; ++done) {
    // Bytes of this tile line inside the image's width go to the band.
    const int64_t keep = std::clamp<int64_t>(r.stride - int64_t{c} * bytes, 0, bytes);
    uint8_t* out = keep > 0 ? band + int64_t{done} * r.stride + int64_t{c} * bytes : nullptr;
    int64_t p = 0;
    while (p < bytes) {
      const int code = next();
      if (code < 0) return ci_err(CI_E_CORRUPT);
      int64_t n = code & 0x1F;
      if ((code & 0x20) && (code & 0xC0) != 0x40) {
        const int low = next();
        if (low < 0) return ci_err(CI_E_CORRUPT);
        n = n * 256 + low;
      }
      if ((code & 0xC0) == 0x40) continue;  // no bytes
      if (p + n > bytes) return ci_err(CI_E_CORRUPT);
      const int64_t kept = std::clamp<int64_t>(keep - p, 0, n);
      switch (code & 0xC0) {
        case 0x00:
          if (kept > 0) std::memset(out + p, 0x00, static_cast<size_t>(kept));
          break;
        case 0xC0:
          if (kept > 0) std::memset(out + p, 0xFF, static_cast<size_t>(kept));
          break;
        default:
          for (int64_t i = 0; i < n; ++i) {
            const int b = next();
            if (b < 0) return ci_err(CI_E_CORRUPT);
            if (i < kept) out[p + i] = static_cast<uint8_t>(b);
          }
          break;
      }
      p += n;
    }
  }
  return done;
}

int DecodeBand(Reader& r, ci_chan* chan) {
  std::FILE* f = chan->stream;
  if (!r.row_loaded || r.cols[0].left <= 0 || r.row_lines >= r.tile_height) {
    const int loaded = LoadRow(r, f);
    if (loaded < 0) return loaded;
  }
  const int64_t perBand = std::max<int64_t>(1, kBandBytes / r.stride);
  const int64_t want = std::min<int64_t>({perBand, int64_t{r.lines} - r.line, int64_t{r.tile_height} - r.row_lines});
  if (!ci_buf_reserve(chan->slot_a.buf, static_cast<size_t>(want * r.stride))) return ci_err(CI_E_MEMORY);
  int lines = static_cast<int>(want);
  for (uint32_t c = 0; c < r.columns; ++c) {
    const int got = DecodeColumn(r, f, c, chan->slot_a.buf.data, static_cast<int>(want));
    if (got < 0) return got;
    lines = std::min(lines, got);
  }
  if (lines <= 0) return ci_err(CI_E_CORRUPT);
  r.band_lines = lines;
  r.band_at = 0;
  r.row_lines += static_cast<uint32_t>(lines);
  return 0;
}

}  // namespace

int hrffr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r.signature = r.layout = false;
  r.cols.clear();
  uint8_t b1[kBlock1] = {};
  const size_t got = std::fread(b1, 1, sizeof b1, stream);
  r.signature = got == kBlock1 && std::memcmp(b1, kSignature, 16) == 0 && b1[16] == '0' && b1[17] >= '1' &&
                b1[17] <= 0x7F && b1[18] == '0' && b1[19] == '0';
  if (!r.signature) return static_cast<int>(got);
  if (b1[17] == '1') std::memset(b1 + 28, 0, 8);
  r.big_endian = b1[33] == 1;
  r.entry_bytes = b1[35] == 1 ? 8 : 6;
  uint8_t b2[40], b7[24], b8[128];
  if (!ReadAt(stream, kBlock2At, b2, sizeof b2)) return ci_err(CI_E_CORRUPT);
  const uint32_t at34 = N32(r, b2), at56 = N32(r, b2 + 12), at78 = N32(r, b2 + 24);
  uint8_t skip[312];
  if (!ReadAt(stream, at34, skip, 128) || !ReadAt(stream, at56, skip, 312) || !ReadAt(stream, at78, b7, sizeof b7) ||
      !ReadAt(stream, int64_t{at78} + 24, b8, sizeof b8))
    return ci_err(CI_E_CORRUPT);
  r.layout = b7[2] == 1 && N16(r, b7 + 10) == 0 && b8[2] == 3 && N16(r, b8 + 50) == 1;
  r.lines = N32(r, b8 + 52);
  r.width = N32(r, b8 + 56);
  r.resolution = N16(r, b8 + (r.entry_bytes == 8 ? 76 : 60));
  r.columns = N16(r, b8 + 84);
  r.rows = N16(r, b8 + 86);
  r.tile_width = N32(r, b8 + 88);
  r.tile_height = N32(r, b8 + 92);
  r.index_at = N32(r, b8 + 96);
  if (r.layout) {
    const bool fits = r.tile_width > 0 && r.tile_width % 8 == 0 && r.tile_height > 0 && r.width > 0 &&
                      r.width <= INT32_MAX && r.lines <= INT32_MAX &&
                      uint64_t{r.columns} * r.tile_width >= r.width && uint64_t{r.rows} * r.tile_height >= r.lines &&
                      uint64_t{r.columns} * (r.tile_width / 8) <= INT32_MAX / 4;
    if (!fits) return ci_err(CI_E_CORRUPT);
  }
  r.stride = (int64_t{r.width} + 7) / 8;
  r.line = r.tile_row = r.row_lines = 0;
  r.row_loaded = false;
  r.band_lines = r.band_at = 0;
  r.cols.assign(r.columns, Column{0, 0});
  return static_cast<int>(std::min<int64_t>(ftello(stream), INT32_MAX));
}

int hrffr_valid() { return g_reader.signature && g_reader.layout ? 1 : 0; }

void hrffr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.lines);
  request->resolution = static_cast<int32_t>(r.resolution);
  request->res_known = 1;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int hrffr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.line >= r.lines) return -1;
  const int bytes = static_cast<int>((int64_t{r.width} + 7) / 8);
  if (bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  if (r.band_at >= r.band_lines) {
    const int decoded = DecodeBand(r, io->chan);
    if (decoded < 0) return decoded;
  }
  std::memcpy(line->buffer, io->chan->slot_a.buf.data + int64_t{r.band_at} * r.stride, static_cast<size_t>(bytes));
  ++r.band_at;
  ++r.line;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = bytes;
  return bytes;
}

int hrffr_seek(ci_io* io, int linesDone, int target) {
  Reader& r = g_reader;
  while (r.line < static_cast<uint32_t>(std::max(target, 0))) {
    if (r.line >= r.lines) return -1;
    if (r.band_at >= r.band_lines) {
      const int decoded = DecodeBand(r, io->chan);
      if (decoded < 0) return decoded;
    }
    ++r.band_at;
    ++r.line;
  }
  return 0;
}

void hrffr_free() {
  g_reader.cols.clear();
  g_reader.cols.shrink_to_fit();
  g_reader.band_lines = g_reader.band_at = 0;
}
