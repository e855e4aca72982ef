// Macintosh PICT reader. The opcodes a picture of this kind holds are known
// (no-op, clip region, version, header, PackBitsRect, end); any other one
// is refused (core error 1). Every size in the file is checked before it is
// used: the colour table's entries (at most 256), the row's byte count and
// its PackBits packets, which must unpack to exactly the row bytes the
// pixel map states (core error 8). The image's width and height come from the
// preamble or from the first pixel map; a picture that ends before that
// height is damaged (core error 8 at the first row it lacks).
#include "formats/desktop/pictfr.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("pictfr.cpp 01.02");

namespace {

constexpr int kOpened = 522;  // preamble, picture size and frame
constexpr int kPreambleWidth = 4;
constexpr int kPreambleHeight = 8;
constexpr int kPreambleResolution = 12;
constexpr int kPreambleVersion = 14;
constexpr int kUnknownResolution = 300;
constexpr int kShortCountRowBytes = 250;
constexpr int kPackedRowBytes = 8;
constexpr int kMaxEntries = 256;
constexpr int kMinRegion = 10;
constexpr uint16_t kNop = 0x0000;
constexpr uint16_t kClipRegion = 0x0001;
constexpr uint16_t kVersion = 0x0011;
constexpr uint16_t kVersion2 = 0x02FF;
constexpr uint16_t kHeaderOp = 0x0C00;
constexpr int kHeaderOpBytes = 24;
constexpr uint16_t kPackBitsRect = 0x0098;
constexpr uint16_t kEndOfPicture = 0x00FF;
constexpr int kMapRecord = 44;  // bounds and pixel map after the row bytes
constexpr int kRectsAndMode = 18;

// Module state: one picture is read at a time.
struct Reader {
  bool valid;
  int width, height, resolution;
  int lines;  // rows delivered or failed
  // The current pixel map.
  int rows_left;
  int row_bytes;
  int depth;  // 1 or 8
  int map_width;
  bool black[kMaxEntries];  // 8 bits: the entries drawn black
  int entries;
};

Reader g_reader;

bool ReadBytes(std::FILE* f, uint8_t* p, size_t n) { return raster::read_exact(f, p, n); }

bool Skip(std::FILE* f, int64_t n) {
  uint8_t sink[256];
  while (n > 0) {
    const size_t take = static_cast<size_t>(std::min<int64_t>(n, sizeof sink));
    if (!ReadBytes(f, sink, take)) return false;
    n -= static_cast<int64_t>(take);
  }
  return true;
}

int16_t S16(const uint8_t* p) { return static_cast<int16_t>(raster::be16(p)); }

// The pixel-map record after a PackBitsRect opcode: 1, or core error 1 for
// a map the reader does not take, 8 for one the file cannot hold.
int ReadMap(Reader& r, std::FILE* f) {
  uint8_t m[2 + kMapRecord + 8];
  if (!ReadBytes(f, m, sizeof m)) return ci_err(CI_E_CORRUPT);
  const int rowBytes = raster::be16(m);
  if ((rowBytes & 0x8000) == 0) return ci_err(CI_E_HEADER);  // a bit map, not a pixel map
  const int top = S16(m + 2), left = S16(m + 4), bottom = S16(m + 6), right = S16(m + 8);
  const uint8_t* map = m + 10;
  const int resolution = raster::be16(map + 8);
  const int depth = raster::be16(map + 18);
  const int entries = raster::be16(m + 2 + kMapRecord + 6) + 1;
  if (depth != 1 && depth != 8) return ci_err(CI_E_HEADER);
  if (bottom <= top || right <= left || entries > kMaxEntries) return ci_err(CI_E_CORRUPT);
  r.row_bytes = rowBytes & 0x3FFF;
  r.depth = depth;
  r.map_width = right - left;
  r.rows_left = bottom - top;
  r.entries = entries;
  if (r.row_bytes == 0) return ci_err(CI_E_CORRUPT);
  for (int i = 0; i < entries; ++i) {
    uint8_t e[8];
    if (!ReadBytes(f, e, sizeof e)) return ci_err(CI_E_CORRUPT);
    const int64_t light =
        int64_t{raster::be16(e + 2)} * 299 + int64_t{raster::be16(e + 4)} * 587 + int64_t{raster::be16(e + 6)} * 114;
    r.black[i] = light < int64_t{0x8000} * 1000;
  }
  if (!Skip(f, kRectsAndMode)) return ci_err(CI_E_CORRUPT);
  if (!r.valid) {
    r.width = r.map_width;
    r.height = r.rows_left;
    r.resolution = resolution;
    r.valid = true;
  }
  return 1;
}

// Reads opcodes up to the next PackBitsRect and its map: 1; 0 at the end
// of the picture or of the file; core error 1 for an unknown opcode, 8 for
// a record the file cannot hold.
int NextMap(Reader& r, std::FILE* f) {
  for (;;) {
    uint8_t op[2];
    if (!ReadBytes(f, op, 2)) return 0;
    switch (raster::be16(op)) {
      case kNop: break;
      case kClipRegion: {
        uint8_t size[2];
        if (!ReadBytes(f, size, 2)) return ci_err(CI_E_CORRUPT);
        const int n = raster::be16(size);
        if (n < kMinRegion || !Skip(f, n - 2)) return ci_err(CI_E_CORRUPT);
        break;
      }
      case kVersion: {
        uint8_t v[2];
        if (!ReadBytes(f, v, 2)) return ci_err(CI_E_CORRUPT);
        if (raster::be16(v) != kVersion2) return ci_err(CI_E_HEADER);
        break;
      }
      case kHeaderOp:
        if (!Skip(f, kHeaderOpBytes)) return ci_err(CI_E_CORRUPT);
        break;
      case kPackBitsRect: return ReadMap(r, f);
      case kEndOfPicture: return 0;
      default: return ci_err(CI_E_HEADER);
    }
  }
}

// Unpacks `count` PackBits bytes into exactly `row` bytes; core error 8
// for a packet past the data or the row, or data that ends before the row
// does (a count read in the wrong width is found so).
int Unpack(const uint8_t* in, int count, uint8_t* row, int rowBytes) {
  int i = 0, o = 0;
  while (i < count) {
    const int c = static_cast<int8_t>(in[i++]);
    if (c == -128) continue;
    if (c >= 0) {
      const int n = c + 1;
      if (i + n > count || o + n > rowBytes) return ci_err(CI_E_CORRUPT);
      std::memcpy(row + o, in + i, static_cast<size_t>(n));
      i += n;
      o += n;
    } else {
      const int n = 1 - c;
      if (i >= count || o + n > rowBytes) return ci_err(CI_E_CORRUPT);
      std::memset(row + o, in[i++], static_cast<size_t>(n));
      o += n;
    }
  }
  return o == rowBytes ? 0 : ci_err(CI_E_CORRUPT);
}

// Reads the next row into `row` (row_bytes bytes) unless `skip`; 0 or an
// error.
int ReadRow(Reader& r, std::FILE* f, ci_buf& work, bool skip) {
  const int rb = r.row_bytes;
  int count = rb;
  const bool packed = rb >= kPackedRowBytes;
  if (packed) {
    // Rows of more than 250 bytes count their data in two bytes, shorter
    // ones in one; writers that use two bytes from 201 row bytes on are
    // read too: a one-byte count of 0 holds no row, so a first count byte
    // of 0 is the high byte of a two-byte count.
    uint8_t c[2];
    if (!ReadBytes(f, c, 1)) return ci_err(CI_E_CORRUPT);
    count = c[0];
    if (rb > kShortCountRowBytes || count == 0) {
      if (!ReadBytes(f, c + 1, 1)) return ci_err(CI_E_CORRUPT);
      count = raster::be16(c);
    }
  }
  if (!ci_buf_reserve(work, static_cast<size_t>(rb) + static_cast<size_t>(count))) return ci_err(CI_E_MEMORY);
  uint8_t* data = work.data + rb;
  if (!ReadBytes(f, packed ? data : work.data, static_cast<size_t>(count))) return ci_err(CI_E_CORRUPT);
  if (skip || !packed) return 0;
  return Unpack(data, count, work.data, rb);
}

}  // namespace

int pictfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kOpened] = {};
  const int n = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  if (n < kOpened) return n;
  if (h[kPreambleVersion] == 1 && h[kPreambleVersion + 1] == 1) {
    r.width = static_cast<int>(std::min<uint32_t>(raster::be32(h + kPreambleWidth), INT32_MAX));
    r.height = static_cast<int>(std::min<uint32_t>(raster::be32(h + kPreambleHeight), INT32_MAX));
    r.resolution = raster::be16(h + kPreambleResolution);
    r.valid = true;
  } else {
    const int found = NextMap(r, stream);
    if (found < 0) return found;
    r.rows_left = 0;
  }
  if (fseeko(stream, kOpened, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  return n;
}

int pictfr_valid() { return g_reader.valid ? 1 : 0; }

void pictfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = r.resolution > 0 ? r.resolution : kUnknownResolution;
  request->res_known = r.resolution > 0 ? 1 : 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int pictfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  std::FILE* f = io->chan->stream;
  if (r.lines >= r.height) return -1;
  const int64_t out = (int64_t{r.width} + 7) / 8;
  if (!skip && (out > line->capacity || !line->buffer)) return ci_err(CI_E_COMPLEX);
  ++r.lines;
  while (r.rows_left <= 0) {
    const int found = NextMap(r, f);
    if (found == 0) return ci_err(CI_E_CORRUPT);  // the picture ends before its height
    if (found < 0) return found;
  }
  ci_buf& work = io->chan->slot_a.buf;
  const int read = ReadRow(r, f, work, skip != 0);
  if (read < 0) return read;
  if (--r.rows_left == 0) {
    const off_t at = ftello(f);
    if (at > 0 && at % 2 != 0 && !Skip(f, 1)) r.rows_left = 0;
  }
  if (!skip) {
    const uint8_t* row = work.data;
    uint8_t* o = line->buffer;
    if (r.depth == 1) {
      for (int64_t i = 0; i < out; ++i) o[i] = i < r.row_bytes ? static_cast<uint8_t>(~row[i]) : 0xFF;
    } else {
      std::memset(o, 0xFF, static_cast<size_t>(out));
      const int64_t pixels = std::min<int64_t>(r.width, r.row_bytes);
      for (int64_t x = 0; x < pixels; ++x) {
        if (row[x] >= r.entries) return ci_err(CI_E_CORRUPT);
        if (r.black[row[x]]) o[x / 8] = static_cast<uint8_t>(o[x / 8] & ~(0x80 >> (x % 8)));
      }
    }
  } else if (line->buffer && out <= line->capacity) {
    std::memset(line->buffer, 0xFF, static_cast<size_t>(out));
  }
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = static_cast<int32_t>(out);
  return line->length;
}

int pictfr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  while (r.lines < target) {
    if (r.lines >= r.height) return -1;
    const int read = pictfr_line(io, 1);
    if (read < 0) return read;
  }
  return 0;
}

void pictfr_free() { g_reader.rows_left = 0; }
