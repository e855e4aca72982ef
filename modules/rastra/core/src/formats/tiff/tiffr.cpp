// TIFF reader.
#include "formats/tiff/tiffr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "codecs/grp4fr.h"
#include "rastra_im.h"
#include "formats/tiff/tiff.h"

CI_MODULE_ID("tiffr 01.00");

namespace {

constexpr int64_t kMaxTileWidth = int64_t(1) << 20;

// ---------------------------------------------------------------------------
// Tag table.

struct Slot {
  uint16_t tag;
  bool present;
  uint16_t type;
  uint32_t count;
  uint32_t value;    // the value of a single element, else the field
  uint8_t field[4];  // the value field as stored
  uint32_t initial;
};

Slot g_slots[] = {
    {TIFF_NEW_SUBFILE_TYPE, false, 0, 0, 0, {}, 0}, {TIFF_SUBFILE_TYPE, false, 0, 0, 0, {}, 0},
    {TIFF_IMAGE_WIDTH, false, 0, 0, 0, {}, 0},      {TIFF_IMAGE_LENGTH, false, 0, 0, 0, {}, 0},
    {TIFF_BITS_PER_SAMPLE, false, 0, 0, 0, {}, 1},  {TIFF_COMPRESSION, false, 0, 0, 0, {}, 1},
    {TIFF_PHOTOMETRIC, false, 0, 0, 0, {}, 0},      {TIFF_THRESHHOLDING, false, 0, 0, 0, {}, 0},
    {TIFF_FILL_ORDER, false, 0, 0, 0, {}, 1},       {TIFF_STRIP_OFFSETS, false, 0, 0, 0, {}, 0},
    {TIFF_ORIENTATION, false, 0, 0, 0, {}, 0},      {TIFF_SAMPLES_PER_PIXEL, false, 0, 0, 0, {}, 1},
    {TIFF_ROWS_PER_STRIP, false, 0, 0, 0, {}, 2147483647},
    {TIFF_STRIP_BYTE_COUNTS, false, 0, 0, 0, {}, 0},
    {TIFF_MIN_SAMPLE_VALUE, false, 0, 0, 0, {}, 0}, {TIFF_MAX_SAMPLE_VALUE, false, 0, 0, 0, {}, 0},
    {TIFF_X_RESOLUTION, false, 0, 0, 0, {}, 0},     {TIFF_Y_RESOLUTION, false, 0, 0, 0, {}, 0},
    {TIFF_PLANAR_CONFIG, false, 0, 0, 0, {}, 1},    {TIFF_T4_OPTIONS, false, 0, 0, 0, {}, 0},
    {TIFF_RESOLUTION_UNIT, false, 0, 0, 0, {}, 2},  {TIFF_PREDICTOR, false, 0, 0, 0, {}, 1},
    {TIFF_COLOR_MAP, false, 0, 0, 0, {}, 0},        {TIFF_TILE_WIDTH, false, 0, 0, 0, {}, 0},
    {TIFF_TILE_LENGTH, false, 0, 0, 0, {}, 0},      {TIFF_TILE_OFFSETS, false, 0, 0, 0, {}, 0},
    {TIFF_TILE_BYTE_COUNTS, false, 0, 0, 0, {}, 0},
};

Slot* slot(uint16_t tag) {
  for (Slot& s : g_slots)
    if (s.tag == tag) return &s;
  return nullptr;
}
bool has(uint16_t tag) { return slot(tag)->present; }
uint32_t val(uint16_t tag) { return slot(tag)->value; }

// ---------------------------------------------------------------------------
// Byte and bit sources of a strip (file region) or a tile (memory).

struct Bytes {
  std::FILE* file = nullptr;
  int64_t left = 0;  // bytes of the region not yet loaded
  uint8_t* chunk = nullptr;
  const uint8_t* cur = nullptr;
  const uint8_t* end = nullptr;

  void memory(const uint8_t* data, int64_t size) {
    file = nullptr;
    left = 0;
    cur = data;
    end = data + size;
  }
  bool region(std::FILE* f, int64_t size) {
    if (!chunk && !(chunk = static_cast<uint8_t*>(std::malloc(16384)))) return false;
    file = f;
    left = size;
    cur = end = chunk;
    return true;
  }
  bool more() {
    if (!file || left <= 0) return false;
    const size_t n = std::fread(chunk, 1, size_t(std::min<int64_t>(left, 16384)), file);
    left = n == 0 ? 0 : left - int64_t(n);
    cur = chunk;
    end = chunk + n;
    return n > 0;
  }
  int get() { return cur < end || more() ? *cur++ : -1; }
  // Copies up to n bytes; the number copied.
  size_t read(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n && (cur < end || more())) {
      const size_t take = std::min(n - done, size_t(end - cur));
      std::memcpy(out + done, cur, take);
      cur += take;
      done += take;
    }
    return done;
  }
  void release() {
    std::free(chunk);
    *this = Bytes{};
  }
};

// ---------------------------------------------------------------------------
// LZW decoder.

struct LzwDecoder {
  uint16_t prefix[4096];
  uint8_t suffix[4096];
  uint8_t first[4096];
  uint16_t length[4096];
  int next = 258;
  int bits = 9;
  int old = -1;
  bool ended = false;
  uint32_t acc = 0;
  int count = 0;
  uint8_t pending[4096];
  int pendingAt = 0, pendingLen = 0;

  void start() {
    for (int i = 0; i < 256; ++i) {
      suffix[i] = first[i] = uint8_t(i);
      length[i] = 1;
    }
    next = 258;
    bits = 9;
    old = -1;
    ended = false;
    acc = 0;
    count = 0;
    pendingAt = pendingLen = 0;
  }
  // The next code, or -1 when the data ends.
  int code(Bytes& src) {
    while (count < bits) {
      const int b = src.get();
      if (b < 0) return -1;
      acc = (acc << 8) | uint32_t(b);
      count += 8;
    }
    count -= bits;
    return int((acc >> count) & ((1u << bits) - 1));
  }
  // Decodes n bytes into out (null: dropped): 0, or ci_err(CI_E_CORRUPT)
  // for a bad code or for data (or its end code) that ends before the n
  // bytes are filled.
  int line(Bytes& src, uint8_t* out, size_t n) {
    size_t done = 0;
    auto put = [&](const uint8_t* s, int len) {
      const size_t take = std::min(size_t(len), n - done);
      if (out) std::memcpy(out + done, s, take);
      done += take;
      // The rest of a string continues the next line.
      pendingLen = len - int(take);
      pendingAt = 0;
      if (pendingLen > 0) std::memmove(pending, s + take, size_t(pendingLen));
    };
    if (pendingLen > 0) {
      uint8_t rest[4096];
      const int len = pendingLen;
      std::memcpy(rest, pending + pendingAt, size_t(len));
      put(rest, len);
    }
    uint8_t string[4096];
    while (done < n && !ended) {
      const int c = code(src);
      if (c < 0 || c == 257) {
        ended = true;
        break;
      }
      if (c == 256) {
        next = 258;
        bits = 9;
        old = -1;
        continue;
      }
      int s;
      if (old < 0) {
        if (c > 255) return ci_err(CI_E_CORRUPT);
        s = c;
      } else if (c < next) {
        s = c;
      } else if (c == next && next < 4096) {
        s = -1;  // the previous string and its own first byte
      } else {
        return ci_err(CI_E_CORRUPT);
      }
      int len;
      if (s >= 0) {
        len = length[s];
        for (int i = len - 1, k = s; i >= 0; --i) {
          string[i] = suffix[k];
          k = prefix[k];
        }
      } else {
        len = length[old] + 1;
        for (int i = len - 2, k = old; i >= 0; --i) {
          string[i] = suffix[k];
          k = prefix[k];
        }
        string[len - 1] = string[0];
      }
      if (old >= 0 && next < 4096) {
        prefix[next] = uint16_t(old);
        suffix[next] = string[0];
        first[next] = first[old];
        length[next] = uint16_t(length[old] + 1);
        ++next;
        if (next >= (1 << bits) - 1 && bits < 12) ++bits;
      }
      old = c;
      put(string, len);
    }
    return done < n ? ci_err(CI_E_CORRUPT) : 0;
  }
};

// PackBits records until n bytes are filled (out null: dropped); a record
// that passes the line's end is cut. 0, or ci_err(CI_E_CORRUPT) when the
// data ends before the n bytes are filled.
int packBits(Bytes& src, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const int h = src.get();
    if (h < 0) break;
    const int header = h > 127 ? h - 256 : h;
    if (header >= 0) {
      for (int i = 0; i <= header; ++i) {
        const int b = src.get();
        if (b < 0) break;
        if (done < n) {
          if (out) out[done] = uint8_t(b);
          ++done;
        }
      }
    } else if (header != -128) {
      const int b = src.get();
      if (b < 0) break;
      for (int i = 0; i < 1 - header && done < n; ++i, ++done)
        if (out) out[done] = uint8_t(b);
    }
  }
  return done < n ? ci_err(CI_E_CORRUPT) : 0;
}

// ---------------------------------------------------------------------------
// Reader state.

// The decoder of a strip or of one tile of a row.
struct Stream {
  // 0 while the stream delivers lines; else the error of the line that
  // failed, which every later line of the strip or tile gives too (its
  // data is lost from there on).
  int broken = 0;
  Bytes bytes;
  g4_source bits;
  g4_line reference;
  g4_line line;
  LzwDecoder* lzw = nullptr;
  uint8_t* data = nullptr;  // a tile's bytes
};

struct Reader {
  std::FILE* file = nullptr;
  int64_t fileSize = -1;
  bool big = false;
  bool tiff = false;  // byte-order mark and version are right
  // The image.
  int64_t width = 0, height = 0;
  int bits = 1, samples = 1;
  uint32_t compression = 1, photometric = 0, fillOrder = 1, predictor = 1, planar = 1, t4 = 0;
  int64_t rowsPerStrip = 2147483647;
  bool tiled = false;
  int64_t tileWidth = 0, tileLength = 0;
  int64_t elements = 0;  // strips or tiles in the tables
  uint32_t bitsArray[3] = {0, 0, 0};
  int bitsCount = 0;
  uint32_t xres[2] = {0, 0};
  ci_pixdesc desc{};
  bool paletteWhiteFirst = false;  // ColorMap entry 0 is light
  // Tables of more than one strip or tile.
  std::FILE* tables[2] = {nullptr, nullptr};
  char names[2][4096] = {};
  uint32_t single[2] = {0, 0};  // the one offset and byte count
  // Reading.
  int64_t index = 0;     // next line
  int64_t consumed = 0;  // strips, or rows of tiles, whose entries were taken
  Stream* streams = nullptr;
  int streamCount = 0;
  int64_t across = 1;
  g4_line full;
  ci_pixdesc lineDesc{};  // the descriptor of every line
  uint8_t* scratch = nullptr;
  size_t scratchSize = 0;
} g_r;

uint16_t get16(const uint8_t* p) { return g_r.big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]); }
uint32_t get32(const uint8_t* p) {
  return g_r.big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                 : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool inFile(int64_t offset, int64_t bytes) {
  return offset >= 0 && bytes >= 0 && (g_r.fileSize < 0 || offset + bytes <= g_r.fileSize);
}

// Reads `bytes` bytes at `offset`; false when they lie outside the file.
bool readAt(int64_t offset, void* out, size_t bytes) {
  return inFile(offset, int64_t(bytes)) && std::fseek(g_r.file, long(offset), SEEK_SET) == 0 &&
         std::fread(out, 1, bytes, g_r.file) == bytes;
}

// Elements first .. first + n - 1 of an array tag (SHORT or LONG, in the
// field or at its offset).
bool elements(const Slot& s, uint32_t first, uint32_t n, uint32_t* out) {
  const int size = s.type == 3 || s.type == 8 ? 2 : 4;
  uint8_t buffer[4096];
  for (uint32_t done = 0; done < n;) {
    const uint32_t take = std::min<uint32_t>(n - done, sizeof buffer / 4);
    const uint32_t at = first + done;
    if (int64_t(s.count) * size <= 4) {
      if (int64_t(at + take) * size > 4) return false;
      std::memcpy(buffer, s.field + at * uint32_t(size), size_t(take) * size_t(size));
    } else if (!readAt(int64_t(get32(s.field)) + int64_t(at) * size, buffer, size_t(take) * size_t(size))) {
      return false;
    }
    for (uint32_t i = 0; i < take; ++i) out[done + i] = size == 2 ? get16(buffer + 2 * i) : get32(buffer + 4 * i);
    done += take;
  }
  return true;
}
bool element(const Slot& s, uint32_t i, uint32_t& value) { return elements(s, i, 1, &value); }

void releaseStreams() {
  Reader& r = g_r;
  for (int i = 0; i < r.streamCount; ++i) {
    Stream& s = r.streams[i];
    s.bytes.release();
    g4_source_free(s.bits);
    g4_line_free(s.reference);
    g4_line_free(s.line);
    delete s.lzw;
    std::free(s.data);
  }
  delete[] r.streams;
  r.streams = nullptr;
  r.streamCount = 0;
}

void closeTables() {
  for (int i = 0; i < 2; ++i) {
    if (g_r.tables[i]) ci_tmpclose(g_r.tables[i], g_r.names[i]);
    g_r.tables[i] = nullptr;
    g_r.names[i][0] = 0;
  }
}

int64_t rowBytes(int64_t pixels) {
  const Reader& r = g_r;
  if (r.photometric == 2) return pixels * 3;
  return (pixels * r.bits + 7) / 8;
}

bool ccitt() { return g_r.compression == 2 || g_r.compression == 3 || g_r.compression == 4; }

int64_t stripsDown() {
  const Reader& r = g_r;
  const int64_t rows = r.tiled ? r.tileLength : r.rowsPerStrip;
  return rows > 0 ? (r.height + rows - 1) / rows : 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Header and directory.

int tiffr_open(std::FILE* file) {
  Reader& r = g_r;
  releaseStreams();
  r.file = file;
  r.fileSize = g4_stream_size(file);
  r.tiff = false;
  r.index = 0;
  r.consumed = 0;
  std::memset(&r.lineDesc, 0, sizeof r.lineDesc);
  for (Slot& s : g_slots) {
    s.present = false;
    s.type = 3;
    s.count = 1;
    s.value = s.initial;
  }
  uint8_t head[8];
  const size_t got = std::fread(head, 1, 8, file);
  if (got < 8) return int(got);
  if ((head[0] != 'I' || head[1] != 'I') && (head[0] != 'M' || head[1] != 'M')) return 0;
  r.big = head[0] == 'M';
  if (get16(head + 2) != 42) return 0;
  r.tiff = true;
  const int64_t ifd = get32(head + 4);
  uint8_t countBytes[2];
  if (!readAt(ifd, countBytes, 2)) return ci_err(CI_E_CORRUPT);
  const int entries = get16(countBytes);
  for (int i = 0; i < entries; ++i) {
    uint8_t e[12];
    if (!readAt(ifd + 2 + 12 * int64_t(i), e, 12)) return ci_err(CI_E_CORRUPT);
    Slot* s = slot(get16(e));
    if (!s) continue;
    s->present = true;
    s->type = get16(e + 2);
    s->count = get32(e + 4);
    std::memcpy(s->field, e + 8, 4);
    if (s->count == 1) {
      switch (s->type) {
        case 1:
        case 7: s->value = e[8]; break;
        case 3: s->value = get16(e + 8); break;
        case 8: s->value = uint32_t(int32_t(int16_t(get16(e + 8)))); break;
        default: s->value = get32(e + 8); break;
      }
    } else {
      s->value = get32(e + 8);
    }
  }
  if (int32_t(val(TIFF_ROWS_PER_STRIP)) <= 0) slot(TIFF_ROWS_PER_STRIP)->value = 2147483647;
  // Tiles stand in for strips when all four tags are there.
  r.tiled = has(TIFF_TILE_WIDTH) && has(TIFF_TILE_LENGTH) && has(TIFF_TILE_OFFSETS) && has(TIFF_TILE_BYTE_COUNTS);
  r.width = val(TIFF_IMAGE_WIDTH);
  r.height = int32_t(val(TIFF_IMAGE_LENGTH));
  r.samples = int(val(TIFF_SAMPLES_PER_PIXEL));
  r.compression = val(TIFF_COMPRESSION);
  r.photometric = val(TIFF_PHOTOMETRIC);
  r.fillOrder = val(TIFF_FILL_ORDER);
  r.predictor = val(TIFF_PREDICTOR);
  r.planar = val(TIFF_PLANAR_CONFIG);
  r.t4 = val(TIFF_T4_OPTIONS);
  r.rowsPerStrip = val(TIFF_ROWS_PER_STRIP);
  r.tileWidth = r.tiled ? val(TIFF_TILE_WIDTH) : 0;
  r.tileLength = r.tiled ? val(TIFF_TILE_LENGTH) : 0;
  // BitsPerSample: the value, or the first three of the array.
  const Slot& bps = *slot(TIFF_BITS_PER_SAMPLE);
  r.bitsCount = int(std::min<uint32_t>(bps.count, 3));
  for (int i = 0; i < r.bitsCount; ++i)
    if (!element(bps, uint32_t(i), r.bitsArray[i])) return ci_err(CI_E_CORRUPT);
  r.bits = int(r.bitsArray[0]);
  if (bps.count <= 1) r.bits = int(bps.value);
  // Resolution.
  r.xres[0] = r.xres[1] = 0;
  if (has(TIFF_X_RESOLUTION)) {
    uint8_t b[8];
    if (!readAt(val(TIFF_X_RESOLUTION), b, 8)) return ci_err(CI_E_CORRUPT);
    r.xres[0] = get32(b);
    r.xres[1] = get32(b + 4);
  }
  // Palette from the ColorMap: reds, greens, blues of count / 3 each.
  std::memset(&r.desc, 0, sizeof r.desc);
  r.paletteWhiteFirst = false;
  if (has(TIFF_COLOR_MAP)) {
    const Slot& map = *slot(TIFF_COLOR_MAP);
    const uint32_t third = map.count / 3;
    const uint32_t entries = std::min<uint32_t>(third, 256);
    if (!inFile(int64_t(map.value), int64_t(map.count) * 2)) return ci_err(CI_E_CORRUPT);
    uint32_t values[256];
    for (uint32_t c = 0; c < 3; ++c) {
      if (!elements(map, c * third, entries, values)) return ci_err(CI_E_CORRUPT);
      for (uint32_t i = 0; i < entries; ++i) r.desc.palette[i][c] = uint8_t(values[i] >> 8);
    }
    r.paletteWhiteFirst = entries > 0 && r.desc.palette[0][0] && r.desc.palette[0][1] && r.desc.palette[0][2];
  }
  // Position at the image data.
  const Slot& offsets = *slot(r.tiled ? TIFF_TILE_OFFSETS : TIFF_STRIP_OFFSETS);
  int64_t data = 8;
  if (offsets.present) {
    uint32_t first = 0;
    if (!element(offsets, 0, first)) return ci_err(CI_E_CORRUPT);
    data = first;
  }
  if (!inFile(data, 0)) return ci_err(CI_E_CORRUPT);
  std::fseek(file, long(data), SEEK_SET);
  return int(std::min<int64_t>(data, INT32_MAX));
}

int tiffr_strips(std::FILE* file) {
  Reader& r = g_r;
  if (!r.tiff) return 0;
  const Slot& offsets = *slot(r.tiled ? TIFF_TILE_OFFSETS : TIFF_STRIP_OFFSETS);
  const Slot& counts = *slot(r.tiled ? TIFF_TILE_BYTE_COUNTS : TIFF_STRIP_BYTE_COUNTS);
  if (!offsets.present) return 0;
  const long position = std::ftell(file);
  r.across = r.tiled && r.tileWidth > 0 ? (r.width + r.tileWidth - 1) / r.tileWidth : 1;
  r.elements = offsets.count;
  const int64_t needed = r.height > 0 ? stripsDown() * r.across : 0;
  // The tables must hold the image's strips or tiles and lie in the file.
  const int size = offsets.type == 3 ? 2 : 4;
  if (int64_t(offsets.count) * size > 4 && !inFile(get32(offsets.field), int64_t(offsets.count) * size))
    return ci_err(CI_E_CORRUPT);
  if (r.elements < needed) return ci_err(CI_E_CORRUPT);
  if (r.elements > 1 && !counts.present) return 0;  // refused by the validity test
  if (counts.present) {
    const int csize = counts.type == 3 ? 2 : 4;
    if (int64_t(counts.count) * csize > 4 && !inFile(get32(counts.field), int64_t(counts.count) * csize))
      return ci_err(CI_E_CORRUPT);
    if (r.elements > 1 && int64_t(counts.count) < needed) return ci_err(CI_E_CORRUPT);
  }
  if (r.elements <= 1) {
    r.single[0] = offsets.value;
    r.single[1] = counts.present ? counts.value : 0;
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    if (!r.tables[i]) r.tables[i] = ci_tmpfile(r.names[i], int(sizeof r.names[i]));
    if (!r.tables[i]) {
      closeTables();
      return ci_err(CI_E_TMPFILE);
    }
    std::rewind(r.tables[i]);
  }
  // Only the elements the image uses are copied.
  const int64_t copy = std::max<int64_t>(needed, 1);
  uint32_t chunk[1024];
  for (int t = 0; t < 2; ++t) {
    const Slot& table = t == 0 ? offsets : counts;
    for (int64_t i = 0; i < copy; i += 1024) {
      const uint32_t n = uint32_t(std::min<int64_t>(1024, copy - i));
      if (!elements(table, uint32_t(i), n, chunk) || std::fwrite(chunk, 4, n, r.tables[t]) != n) return -1;
    }
  }
  for (int t = 0; t < 2; ++t)
    if (std::fflush(r.tables[t]) != 0 || std::fseek(r.tables[t], 0, SEEK_SET) != 0) return -1;
  std::fseek(file, position, SEEK_SET);
  return 0;
}

int tiffr_valid() {
  const Reader& r = g_r;
  if (!r.tiff) return 0;
  const bool strips = has(TIFF_STRIP_OFFSETS) || r.tiled;
  if (!has(TIFF_X_RESOLUTION) || !has(TIFF_Y_RESOLUTION) || !has(TIFF_IMAGE_LENGTH) || !has(TIFF_IMAGE_WIDTH) ||
      !has(TIFF_PHOTOMETRIC) || !strips)
    return 0;
  switch (r.compression) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 32773: break;
    default: return 0;
  }
  if (r.photometric > 3 || r.fillOrder == 2 || r.height < 0 || r.width < 1 || r.width > INT32_MAX) return 0;
  if (!r.tiled && slot(TIFF_STRIP_OFFSETS)->count > 1 && !has(TIFF_STRIP_BYTE_COUNTS)) return 0;
  // Two-dimensional T.4 coding is not read.
  if (r.compression == 3 && (r.t4 & 1)) return 0;
  if (r.predictor != 1 && r.predictor != 2) return 0;
  if (r.samples > 1 && r.planar == 2) return 0;  // separate planes are not read
  if (r.tiled && (r.tileWidth < 1 || r.tileLength < 1 || r.tileWidth > kMaxTileWidth || r.tileWidth * r.bits % 8))
    return 0;
  switch (r.photometric) {
    case 0:
    case 1:
      if ((r.bits != 1 && r.bits != 8) || r.samples != 1) return 0;
      break;
    case 2:
      if (r.samples != 3 || r.bits != 8 || (r.bitsCount == 3 && (r.bitsArray[1] != 8 || r.bitsArray[2] != 8)))
        return 0;
      break;
    default:
      if (r.samples != 1 || (r.bits != 1 && r.bits != 4 && r.bits != 8)) return 0;
      break;
  }
  // CCITT coding is for bilevel images.
  if (ccitt() && r.bits != 1) return 0;
  return 1;
}

void tiffr_info(o_i* request) {
  const Reader& r = g_r;
  request->width = int32_t(std::min<int64_t>(r.width, INT32_MAX));
  request->height = int32_t(r.height);
  int64_t res = r.xres[1] == 0 || r.xres[1] == 1 ? r.xres[0] : r.xres[0] / r.xres[1];
  if (val(TIFF_RESOLUTION_UNIT) == 3) res = (res * 254 + 50) / 100;
  request->resolution = int32_t(std::min<int64_t>(res, INT32_MAX));
  request->res_known = 1;
  ci_pixdesc& d = request->pixdesc;
  std::memset(&d, 0, sizeof d);
  if (r.photometric == 3 && r.bits != 1) {
    d = r.desc;
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
    d.palkind = r.bits == 4 ? CI_PAL_16 : CI_PAL_256;
    request->image_class = CI_CLASS_COLOUR;
  } else if (r.photometric == 2) {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
    request->image_class = CI_CLASS_COLOUR;
  } else if (r.bits == 8) {
    d.kind = CI_KIND_GREY;
    request->image_class = CI_CLASS_GREY;
  } else {
    // Bilevel, a palette of two included.
    d.kind = CI_KIND_BILEVEL;
    d.form = ccitt() ? CI_FORM_RUNS : CI_FORM_PACKED;
    request->image_class = CI_CLASS_BILEVEL;
  }
}

// ---------------------------------------------------------------------------
// Lines.

namespace {

bool lsbFirst() { return g_r.fillOrder != 1; }

// The next offset and byte count: from the tables, or the single values.
int nextEntry(uint32_t& offset, uint32_t& count) {
  Reader& r = g_r;
  if (r.elements <= 1) {
    offset = r.single[0];
    count = r.single[1];
    return 0;
  }
  if (std::fread(&offset, 4, 1, r.tables[0]) != 1 || std::fread(&count, 4, 1, r.tables[1]) != 1)
    return ci_err(CI_E_CORRUPT);
  return 0;
}

int skipEntries(int64_t n) {
  Reader& r = g_r;
  if (r.elements <= 1 || n <= 0) return 0;
  for (int t = 0; t < 2; ++t)
    if (std::fseek(r.tables[t], long(4 * n), SEEK_CUR) != 0) return ci_err(CI_E_CORRUPT);
  return 0;
}

// The bytes of a strip or tile at `offset` that lie in the file: its byte
// count (0: the rest of the file) cut at the end of the file.
int64_t bytesInFile(uint32_t offset, uint32_t count) {
  const Reader& r = g_r;
  if (r.fileSize < 0) return count;
  const int64_t rest = r.fileSize - int64_t(offset);
  return count > 0 && int64_t(count) < rest ? int64_t(count) : rest;
}

// Sets up the decoder of a strip (from the file) or a tile (read into
// memory) of `width` pixels at `offset`, over `size` bytes (bytesInFile).
// A strip or tile that begins at or past the end of the file fails with
// ci_err(CI_E_TIFF_OFFSET).
int startStream(Stream& s, uint32_t offset, int64_t size, int64_t width, bool tile) {
  Reader& r = g_r;
  s.broken = 0;
  if (r.fileSize >= 0 && int64_t(offset) >= r.fileSize) return ci_err(CI_E_TIFF_OFFSET);
  if (size < 0) size = 0;
  std::free(s.data);
  s.data = nullptr;
  if (tile) {
    s.data = static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
    if (!s.data) return ci_err(CI_E_MEMORY);
    if (!readAt(offset, s.data, size_t(size))) return ci_err(CI_E_CORRUPT);
    if (ccitt())
      g4_source_memory(s.bits, s.data, size, lsbFirst());
    else
      s.bytes.memory(s.data, size);
  } else if (ccitt()) {
    if (!g4_source_file(s.bits, r.file, offset, size, lsbFirst())) return ci_err(CI_E_MEMORY);
  } else {
    if (std::fseek(r.file, long(offset), SEEK_SET) != 0 || !s.bytes.region(r.file, size)) return ci_err(CI_E_MEMORY);
  }
  if (r.compression == 4 && !g4_line_white(s.reference, int(width))) return ci_err(CI_E_MEMORY);
  if (r.compression == 5) {
    if (!s.lzw) s.lzw = new (std::nothrow) LzwDecoder;
    if (!s.lzw) return ci_err(CI_E_MEMORY);
    s.lzw->start();
  }
  return 0;
}

// Decodes one line of a stream, `width` pixels: a bilevel line of
// changing elements (CCITT; `decoded` points at it) or rowBytes(width)
// bytes into `out`. 0, or the line's error: data that ends before the line
// does is ci_err(CI_E_CORRUPT), whatever the coding.
int decodeLine(Stream& s, int64_t width, uint8_t* out, const g4_line** decoded) {
  Reader& r = g_r;
  const size_t n = size_t(rowBytes(width));
  int result = 0;
  switch (r.compression) {
    case 1:
      return s.bytes.read(out, n) == n ? 0 : ci_err(CI_E_CORRUPT);
    case 32773:
      return packBits(s.bytes, out, n);
    case 5:
      result = s.lzw->line(s.bytes, out, n);
      if (result == 0 && r.predictor == 2) {
        const size_t step = r.photometric == 2 ? 3 : r.bits == 8 ? 1 : 0;
        if (step)
          for (size_t i = step; i < n; ++i) out[i] = uint8_t(out[i] + out[i - step]);
      }
      return result;
    case 2:
      g4_source_align(s.bits);
      result = g4_decode_1d(s.bits, s.line, int(width), false);
      *decoded = &s.line;
      break;
    case 3:
      result = g4_source_find_eol(s.bits);
      if (result == 0) result = g4_decode_1d(s.bits, s.line, int(width), false);
      *decoded = &s.line;
      break;
    default:
      result = g4_decode_2d(s.bits, s.reference, s.line, int(width));
      if (result == 0) std::swap(s.reference, s.line);
      *decoded = &s.reference;
      break;
  }
  // The CCITT decoders end with -1 where the data (or the coded block)
  // ends: inside the strip's rows that is a cut strip.
  return result == -1 ? ci_err(CI_E_CORRUPT) : result;
}

// A line of a stream: a stream that failed fails every later line of its
// strip or tile with the same error, without decoding.
int decodePiece(Stream& s, int64_t width, uint8_t* out, const g4_line** decoded) {
  if (s.broken == 0) s.broken = decodeLine(s, width, out, decoded);
  return s.broken;
}

bool ensureStreams(int count) {
  Reader& r = g_r;
  if (r.streamCount >= count) return true;
  releaseStreams();
  r.streams = new (std::nothrow) Stream[size_t(count)];
  if (!r.streams) return false;
  r.streamCount = count;
  return true;
}

// The next line of a strip; a failed line is passed over (r.index moves on)
// unless the caller's buffer is too small for it.
int stripLine(ci_rline* out) {
  Reader& r = g_r;
  if (!ensureStreams(1)) return ci_err(CI_E_MEMORY);
  Stream& s = r.streams[0];
  const int64_t n = rowBytes(r.width);
  if (!ccitt() && n > out->capacity) return ci_err(CI_E_COMPLEX);
  if (r.index == 0 || (r.elements > 1 && r.index % r.rowsPerStrip == 0)) {
    // A strip that cannot be read fails each of its lines.
    uint32_t offset = 0, count = 0;
    s.broken = nextEntry(offset, count);
    if (s.broken == 0) s.broken = startStream(s, offset, bytesInFile(offset, count), r.width, false);
    ++r.consumed;
  }
  ++r.index;
  const g4_line* decoded = nullptr;
  const int result = decodePiece(s, r.width, ccitt() ? nullptr : out->buffer, &decoded);
  if (result != 0) return result;
  if (!ccitt()) return int(n);
  const int pad = r.compression == 4 ? 0 : int((8 - r.width % 8) % 8);
  return g4_line_runs(*decoded, pad, out->buffer, out->capacity);
}

// The next line of a row of tiles, the tiles' pieces side by side; every
// tile of the row decodes its piece, so that one damaged tile fails its own
// lines only. A failed line is passed over as in stripLine.
int tileLine(ci_rline* out) {
  Reader& r = g_r;
  if (!ensureStreams(int(r.across))) return ci_err(CI_E_MEMORY);
  const int64_t total = rowBytes(r.width), piece = rowBytes(r.tileWidth);
  if (!ccitt()) {
    if (total > out->capacity) return ci_err(CI_E_COMPLEX);
    if (size_t(piece) > r.scratchSize) {
      auto* p = static_cast<uint8_t*>(std::realloc(r.scratch, size_t(piece)));
      if (!p) return ci_err(CI_E_MEMORY);
      r.scratch = p;
      r.scratchSize = size_t(piece);
    }
  }
  if (r.index % r.tileLength == 0) {
    // Tiles do not overlap: a row of them holds no more than the file.
    int64_t budget = r.fileSize;
    for (int c = 0; c < r.across; ++c) {
      Stream& s = r.streams[c];
      uint32_t offset = 0, count = 0;
      s.broken = nextEntry(offset, count);
      if (s.broken != 0) continue;
      const int64_t size = bytesInFile(offset, count);
      if (budget >= 0 && (budget -= std::max<int64_t>(size, 0)) < 0)
        s.broken = ci_err(CI_E_CORRUPT);
      else
        s.broken = startStream(s, offset, size, r.tileWidth, true);
    }
    ++r.consumed;
  }
  ++r.index;
  if (ccitt()) {
    r.full.width = int32_t(r.width);
    r.full.count = 0;
  }
  int failed = 0;
  for (int c = 0; c < r.across; ++c) {
    const g4_line* decoded = nullptr;
    const int result = decodePiece(r.streams[c], r.tileWidth, r.scratch, &decoded);
    if (result != 0 || failed != 0) {
      if (failed == 0) failed = result;
      continue;
    }
    if (ccitt()) {
      if (!g4_line_append(r.full, *decoded, int64_t(c) * r.tileWidth)) failed = ci_err(CI_E_MEMORY);
    } else {
      // The tiles' pieces one after the other, cut at the image's width.
      const int64_t at = int64_t(c) * piece;
      std::memcpy(out->buffer + at, r.scratch, size_t(std::min(piece, total - at)));
    }
  }
  if (failed != 0) return failed;
  if (!ccitt()) return int(total);
  if (!g4_line_finish(r.full, r.full.width)) return ci_err(CI_E_MEMORY);
  return g4_line_runs(r.full, 0, out->buffer, out->capacity);
}

}  // namespace

int tiffr_line(ci_io* io) {
  Reader& r = g_r;
  ci_rline* out = io->rline;
  if (r.index >= r.height || r.width <= 0) return -1;
  if (r.index == 0) r.consumed = 0;
  const int n = r.tiled ? tileLine(out) : stripLine(out);
  if (n < 0) return n;
  ci_pixdesc& d = out->pixdesc;
  if (r.lineDesc.kind == CI_KIND_NONE) {
    o_i info{};
    tiffr_info(&info);
    r.lineDesc = info.pixdesc;
  }
  d = r.lineDesc;
  out->length = n;
  // Polarity: 1 is white for the core.
  const bool runs = ccitt();
  const bool invert = runs ? r.photometric == 1
                           : r.photometric == 0 || (r.photometric == 3 && r.bits == 1 && r.paletteWhiteFirst);
  if (invert) im_invert(out->buffer, n, &d);
  return n;
}

int tiffr_next_line() { return int(std::min<int64_t>(g_r.index, INT32_MAX)); }

int tiffr_seek(ci_io* io, int current, int target) {
  (void)current;
  Reader& r = g_r;
  const int64_t rows = r.tiled ? r.tileLength : r.rowsPerStrip;
  if (r.elements > 1 && rows > 0 && target > r.index) {
    // Whole strips (rows of tiles) before the target's are passed over.
    const int64_t targetStrip = target / rows;
    const int64_t inStrip = r.index == 0 ? -1 : (r.index - 1) / rows;  // the strip being read
    if (targetStrip > inStrip && targetStrip > r.consumed) {
      const int result = skipEntries((targetStrip - r.consumed) * (r.tiled ? r.across : 1));
      if (result != 0) return result;
      r.consumed = targetStrip;
      r.index = targetStrip * rows;
    }
  }
  // Damaged lines on the way are passed over like read ones: only a line
  // that stays where it was (the buffer is too small) stops the seek.
  while (r.index < target) {
    const int64_t before = r.index;
    const int n = tiffr_line(io);
    if (n < 0 && (n == -1 || r.index == before)) return n;
  }
  return 0;
}

void tiffr_free() {
  Reader& r = g_r;
  releaseStreams();
  closeTables();
  g4_line_free(r.full);
  std::free(r.scratch);
  r.scratch = nullptr;
  r.scratchSize = 0;
  r.index = 0;
}
