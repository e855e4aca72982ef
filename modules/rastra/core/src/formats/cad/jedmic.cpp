// JEDMICS C4 writer. The tiles cut every line into 64-byte pieces, so the
// writer keeps the whole image, packed with 1 for black as the file holds
// it, until the closing call; the store grows by doubling from the open
// request's height, its size checked against the 16-bit line count and
// bytes per line. At the close each tile is coded with the shared T.6 coder
// against an all-white first line, pixels past the image white; a tile whose
// code passes 24 KB is written raw. The index is written first with
// placeholders and rewritten once its tiles are out. An image larger than
// the overview's limits then gets its reduced copy, made from the kept
// image and written the same way.
#include "formats/cad/jedmic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "channel/ci_dispatch.h"
#include "codecs/grp4.h"
#include "formats/cad/jedmic_format.h"

CI_MODULE_ID("jedmic 01.01");

namespace {

using namespace jedmic;

// Kept lines are added in steps of at least this many.
constexpr int64_t kFirstLines = 64;

int g_fail_in = 0;

bool ShortOfMemory() { return g_fail_in > 0 && --g_fail_in == 0; }

void* Grow(void* block, size_t bytes) { return ShortOfMemory() ? nullptr : std::realloc(block, bytes); }

// A packed image with 1 for black, `lines` rows of `line_bytes` bytes.
struct Raster {
  const uint8_t* rows;
  int64_t lines;
  int64_t line_bytes;
};

struct Writer {
  bool active = false;
  int64_t start = 0;  // file offset of the header
  int resolution = 0;
  int64_t line_bytes = 0;
  int64_t lines = 0;
  int64_t capacity = 0;  // lines the store holds
  uint8_t* image = nullptr;
  g4_coder coder;
  uint8_t piece[kTileRowBytes];
};

Writer g_writer;

void Release(Writer& w) {
  std::free(w.image);
  w.image = nullptr;
  w.capacity = w.lines = w.line_bytes = 0;
  g4_coder_free(w.coder);
  w.active = false;
}

// Room for one more line; false when memory is short.
bool Reserve(Writer& w) {
  if (w.lines < w.capacity) return true;
  const int64_t capacity = std::min<int64_t>(std::max(w.capacity * 2, kFirstLines), kMostLines);
  if (capacity <= w.lines) return false;
  auto* image = static_cast<uint8_t*>(Grow(w.image, static_cast<size_t>(capacity * w.line_bytes)));
  if (!image) return false;
  w.image = image;
  w.capacity = capacity;
  return true;
}

bool WriteAt(std::FILE* f, int64_t at, const void* p, size_t n) {
  return fseeko(f, at, SEEK_SET) == 0 && raster::write_exact(f, p, n);
}

// Row y of tile (row, column) as packed bits with 1 for white, white past
// the image.
void TileRow(const Raster& img, int64_t y, int64_t column, uint8_t out[kTileRowBytes]) {
  const int64_t from = column * kTileRowBytes;
  const int64_t n = y < img.lines ? std::clamp<int64_t>(img.line_bytes - from, 0, kTileRowBytes) : 0;
  if (n > 0) {
    const uint8_t* row = img.rows + y * img.line_bytes + from;
    for (int64_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(~row[i]);
  }
  std::memset(out + n, 0xFF, static_cast<size_t>(kTileRowBytes - n));
}

// Codes tile (row, column) into the coder's bits: the byte length of the
// stream padded to 4 bytes, or 0 when the code passes kMostCodedBits (the
// tile goes raw), or core error 17.
int64_t CodeTile(Writer& w, const Raster& img, int64_t row, int64_t column) {
  g4_coder& c = w.coder;
  if (!g4_coder_start(c, kTile)) return ci_err(CI_E_MEMORY);
  constexpr size_t kMostBytes = kMostCodedBits / 8;
  for (int64_t y = row * kTile; y < (row + 1) * kTile; ++y) {
    bool ok;
    if (y < img.lines) {
      TileRow(img, y, column, w.piece);
      ok = g4_line_from_packed(c.line, w.piece, kTile);
    } else {
      ok = g4_line_white(c.line, kTile);
    }
    if (!ok || !g4_encode_2d(c.bits, c.reference, c.line, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
    std::swap(c.reference, c.line);
    if (c.bits.size > kMostBytes) return 0;  // already too long
  }
  if (!g4_encode_eofb(c.bits)) return ci_err(CI_E_MEMORY);
  const size_t n = c.bits.size;
  if (n > kMostBytes) return 0;
  const size_t padded = (n + kEntryBytes - 1) / kEntryBytes * kEntryBytes;
  if (!g4_bits_reserve(c.bits, padded - n)) return ci_err(CI_E_MEMORY);
  std::memset(c.bits.data + n, 0, padded - n);
  return static_cast<int64_t>(padded);
}

// Tile (row, column) raw: 512 rows of 64 bytes (1 = black), rows and bytes
// past the image zero, into the coder's bits.
int RawTile(Writer& w, const Raster& img, int64_t row, int64_t column) {
  g4_bits& bits = w.coder.bits;
  bits.size = 0;
  bits.pending = 0;
  if (!g4_bits_reserve(bits, kRawBytes)) return ci_err(CI_E_MEMORY);
  for (int64_t y = 0; y < kTile; ++y) {
    uint8_t* out = bits.data + y * kTileRowBytes;
    TileRow(img, row * kTile + y, column, out);
    for (int i = 0; i < kTileRowBytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  }
  return 0;
}

// Writes the index and the tiles of `img` at `at` (from the header's first
// byte, the stream standing there) and fills in its header fields; `at`
// moves past them.
int WriteImage(Writer& w, std::FILE* f, const Raster& img, int64_t& at, Image& fields) {
  const int64_t columns = TileColumns(img.line_bytes), rows = TileRows(img.lines);
  const int64_t tiles = columns * rows;
  fields.lines = static_cast<uint32_t>(img.lines);
  fields.line_bytes = static_cast<uint32_t>(img.line_bytes);
  fields.count = CountByte(tiles);
  fields.index_at = static_cast<uint32_t>(at);
  int result = Place(at, tiles * kEntryBytes);
  if (result != 0) return result;
  fields.data_at = static_cast<uint32_t>(at);
  // The index with placeholders: every tile raw.
  auto* index = static_cast<uint8_t*>(Grow(nullptr, static_cast<size_t>(tiles * kEntryBytes)));
  if (!index) return ci_err(CI_E_MEMORY);
  for (int64_t i = 0; i < tiles; ++i) PutEntry(index + i * kEntryBytes, TileNumber(tiles, i), true, kRawBytes);
  const int64_t indexAt = w.start + fields.index_at;
  if (!WriteAt(f, indexAt, index, static_cast<size_t>(tiles * kEntryBytes))) result = ci_err(CI_E_DISK_FULL);
  for (int64_t i = 0; result == 0 && i < tiles; ++i) {
    const int64_t row = i / columns, column = i % columns;
    int64_t length = CodeTile(w, img, row, column);
    const bool raw = length == 0;
    if (raw) {
      length = kRawBytes;
      result = RawTile(w, img, row, column);
    }
    if (length < 0) result = static_cast<int>(length);
    if (result == 0) result = Place(at, length);
    if (result == 0 && !raster::write_exact(f, w.coder.bits.data, static_cast<size_t>(length)))
      result = ci_err(CI_E_DISK_FULL);
    if (result == 0) PutEntry(index + i * kEntryBytes, TileNumber(tiles, i), raw, static_cast<uint32_t>(length));
  }
  if (result == 0 &&
      (!WriteAt(f, indexAt, index, static_cast<size_t>(tiles * kEntryBytes)) || fseeko(f, w.start + at, SEEK_SET) != 0))
    result = ci_err(CI_E_DISK_FULL);
  std::free(index);
  return result;
}

// The reduced copy of the image by `factor`: every reduced line the OR of
// `factor` lines, every reduced pixel the OR of `factor` pixels (black
// wins), in a store of the format's overview size (the rest zero). Null
// when memory is short.
uint8_t* Reduce(const Raster& img, int64_t factor, int64_t lines, int64_t lineBytes) {
  auto* out = static_cast<uint8_t*>(Grow(nullptr, static_cast<size_t>(lines * lineBytes)));
  auto* merged = static_cast<uint8_t*>(Grow(nullptr, static_cast<size_t>(img.line_bytes)));
  if (!out || !merged) {
    std::free(out);
    std::free(merged);
    return nullptr;
  }
  std::memset(out, 0, static_cast<size_t>(lines * lineBytes));
  for (int64_t oy = 0; oy * factor < img.lines; ++oy) {
    std::memset(merged, 0, static_cast<size_t>(img.line_bytes));
    const int64_t last = std::min(img.lines, (oy + 1) * factor);
    for (int64_t y = oy * factor; y < last; ++y) {
      const uint8_t* row = img.rows + y * img.line_bytes;
      for (int64_t i = 0; i < img.line_bytes; ++i) merged[i] |= row[i];
    }
    uint8_t* target = out + oy * lineBytes;
    for (int64_t i = 0; i < img.line_bytes; ++i) {
      if (merged[i] == 0) continue;
      for (int b = 0; b < 8; ++b) {
        if (!(merged[i] & (0x80 >> b))) continue;
        const int64_t x = (i * 8 + b) / factor;
        target[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
  }
  std::free(merged);
  return out;
}

int Finish(Writer& w, std::FILE* f) {
  uint8_t header[kHeaderBytes] = {};
  raster::put_be16(header + kAtOrder, kOrderWord);
  const int64_t tiles = Tiles(w.lines, w.line_bytes);
  header[kAtKind] = tiles <= kMostNumbered ? kKindNumbered : kKindUnnumbered;
  raster::put_le16(header + kAtResolution, static_cast<uint32_t>(std::clamp(w.resolution, 0, 65535)));
  if (!WriteAt(f, w.start, header, sizeof header)) return ci_err(CI_E_DISK_FULL);
  int64_t at = kHeaderBytes;
  const Raster img{w.image, w.lines, w.line_bytes};
  Image main;
  int result = WriteImage(w, f, img, at, main);
  if (result != 0) return result;
  PutImage(header, main);
  const int64_t factor = OverviewFactor(w.lines, w.line_bytes * 8);
  if (factor >= 2) {
    const int64_t lines = OverviewSize(w.lines, factor), lineBytes = OverviewSize(w.line_bytes, factor);
    uint8_t* reduced = Reduce(img, factor, lines, lineBytes);
    if (!reduced) return ci_err(CI_E_MEMORY);
    Image overview;
    result = WriteImage(w, f, Raster{reduced, lines, lineBytes}, at, overview);
    std::free(reduced);
    if (result != 0) return result;
    PutImage(header + kAtOverview, overview);
  }
  if (!WriteAt(f, w.start, header, sizeof header) || raster::file_end(f) < 0 || std::fflush(f) != 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

int Start(Writer& w, ci_chan* chan, const ci_line& line) {
  Release(w);
  if (line.length > kMostLineBytes) return ci_err(CI_E_COMPLEX);
  w.start = g4_image_start(chan->stream);
  w.resolution = line.resolution;
  w.line_bytes = line.length;
  w.lines = 0;
  // The store starts at the lines the caller announced.
  const int64_t announced = std::clamp<int64_t>(chan->req.height, 0, kMostLines);
  w.capacity = 0;
  if (announced > 0) {
    w.image = static_cast<uint8_t*>(Grow(nullptr, static_cast<size_t>(announced * w.line_bytes)));
    if (!w.image) return ci_err(CI_E_MEMORY);
    w.capacity = announced;
  }
  if (ShortOfMemory() || !g4_coder_start(w.coder, kTile)) {
    Release(w);
    return ci_err(CI_E_MEMORY);
  }
  w.active = true;
  return 0;
}

}  // namespace

void jedmic_fail_allocation(int n) { g_fail_in = n; }

int jedmic_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0 || !line.buffer) {
    const int result = w.active && w.lines > 0 ? Finish(w, chan->stream) : 0;
    Release(w);
    return result;
  }
  if (chan->lines_done <= 0) {
    const int started = Start(w, chan, line);
    if (started != 0) return started;
  }
  if (!w.active) return ci_err(CI_E_FORMAT);
  if (w.lines >= kMostLines) return ci_err(CI_E_MAX_LINES);
  if (!Reserve(w)) return ci_err(CI_E_MEMORY);
  uint8_t* kept = w.image + w.lines * w.line_bytes;
  const int64_t n = std::min<int64_t>(line.length, w.line_bytes);
  for (int64_t i = 0; i < n; ++i) kept[i] = static_cast<uint8_t>(~line.buffer[i]);
  std::memset(kept + n, 0, static_cast<size_t>(w.line_bytes - n));
  w.lines += 1;
  return line.length;
}
