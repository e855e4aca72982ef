// Tiled CALS reader: type 1 as the CALS type 1 reader, type 2 through its
// document stream and tiles.
#include "formats/cad/riffr.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "codecs/grp4fr.h"
#include "formats/cad/rif.h"

CI_MODULE_ID("riffr 01.00");

namespace {

// ---------------------------------------------------------------------------
// BER elements read from the file.

constexpr int kMaxDepth = 24;

class Ber {
 public:
  Ber(std::FILE* f, int64_t size) : f_(f), size_(size) { pos_ = std::ftell(f); }

  int64_t pos() const { return pos_; }

  int byte() {
    const int c = std::getc(f_);
    if (c == EOF) return -1;
    ++pos_;
    return c;
  }

  // An element's length: n, or -1 for the indefinite form. False when it is
  // malformed or reaches past the file.
  bool length(int64_t& n) {
    const int b = byte();
    if (b < 0) return false;
    if (b < 0x80) {
      n = b;
    } else if (b == 0x80) {
      n = -1;
      return true;
    } else {
      const int bytes = b & 0x7F;
      if (bytes > 4) return false;
      n = 0;
      for (int i = 0; i < bytes; ++i) {
        const int v = byte();
        if (v < 0) return false;
        n = n << 8 | v;
      }
    }
    return size_ < 0 || n <= size_ - pos_;
  }

  // The children of an element of length `len` (-1: up to the two zero
  // bytes): `child(tag, depth)` reads each child after its tag byte.
  template <class F>
  bool children(int64_t len, int depth, F&& child) {
    if (depth > kMaxDepth) return false;
    const int64_t end = len >= 0 ? pos_ + len : -1;
    for (;;) {
      if (len >= 0 && pos_ >= end) return pos_ == end;
      const int tag = byte();
      if (tag < 0) return false;
      if (len < 0 && tag == 0) return byte() == 0;
      if ((tag & 0x1F) == 0x1F) return false;  // long tag numbers are not used
      if (!child(tag, depth + 1)) return false;
    }
  }

  // Skips an element after its tag byte.
  bool skip(int tag, int depth) {
    int64_t len;
    if (!length(len)) return false;
    if (len < 0) {
      if (!(tag & 0x20)) return false;
      return children(-1, depth, [this](int t, int d) { return skip(t, d); });
    }
    if (std::fseek(f_, long(len), SEEK_CUR) != 0) return false;
    pos_ += len;
    return true;
  }

  // A primitive element's contents (at most `max` bytes) after its tag.
  bool contents(uint8_t* out, int max, int& n) {
    int64_t len;
    if (!length(len) || len < 0 || len > max) return false;
    n = int(len);
    return n == 0 || (std::fread(out, 1, size_t(n), f_) == size_t(n) && (pos_ += n, true));
  }

  // A primitive element holding exactly these bytes (the last may be any
  // of `lastChoices` when given).
  bool bytes(std::initializer_list<uint8_t> expect, std::initializer_list<uint8_t> lastChoices = {}) {
    uint8_t got[16];
    int n = 0;
    if (!contents(got, sizeof got, n)) return false;
    const size_t want = expect.size() + (lastChoices.size() ? 1 : 0);
    if (size_t(n) != want || std::memcmp(got, expect.begin(), expect.size()) != 0) return false;
    if (!lastChoices.size()) return true;
    for (uint8_t c : lastChoices)
      if (got[n - 1] == c) return true;
    return false;
  }

  // A number of 1 to 4 content bytes.
  bool number(int64_t& value) {
    uint8_t got[4];
    int n = 0;
    if (!contents(got, 4, n) || n == 0) return false;
    value = 0;
    for (int i = 0; i < n; ++i) value = value << 8 | got[i];
    return true;
  }

  // A constructed element holding one element of tag byte `inner`, which is
  // skipped, or checked by `check`.
  template <class F>
  bool holds(int inner, int depth, F&& check) {
    int64_t len;
    if (!length(len)) return false;
    int found = 0;
    const bool ok = children(len, depth, [&](int tag, int d) {
      if (tag != inner || found++) return false;
      return check(d);
    });
    return ok && found == 1;
  }
  bool holds(int inner, int depth) {
    return holds(inner, depth, [&](int d) { return skip(inner, d); });
  }

  // Children after the element's length.
  template <class F>
  bool constructed(int depth, F&& child) {
    int64_t len;
    return length(len) && children(len, depth, child);
  }

 private:
  std::FILE* f_;
  int64_t size_;
  int64_t pos_ = 0;
};

// What the stream says about the image.
struct Content {
  int64_t width = -1;
  int64_t lines = -1;
  int8_t* types = nullptr;  // tile types, one a tile, row by row
  int32_t typeCount = 0;
  int32_t typeCapacity = 0;

  bool addType(int64_t t) {
    if (typeCount == typeCapacity) {
      const int32_t capacity = typeCapacity ? typeCapacity * 2 : 64;
      auto* more = static_cast<int8_t*>(std::realloc(types, size_t(capacity)));
      if (!more) return false;
      types = more;
      typeCapacity = capacity;
    }
    types[typeCount++] = int8_t(t >= 0 && t <= 127 ? t : -1);
    return true;
  }
};

bool profileCharacteristics(Ber& b, int depth) {
  return b.constructed(depth, [&](int tag, int d) {
    switch (tag & 0x1F) {
      case 1: {
        uint8_t v[1];
        int n = 0;
        return b.contents(v, 1, n) && n == 1 && v[0] <= 1;
      }
      case 4: return b.bytes({0x2B, 0x0E, 0x0B, 0x00, 0x01, 0x01});
      case 5: return b.holds(0x06, d, [&](int) { return b.bytes({0x58, 0x02, 0x07, 0x02}); });
      case 6: return b.bytes({0x01});
      case 8: {
        int step = 0;
        const bool ok = b.constructed(d, [&](int t, int dd) {
          if (t != (step == 0 ? 0x43 : 0x44) || step > 1) return false;
          ++step;
          return b.skip(t, dd);
        });
        return ok && step == 2;
      }
      case 10:
        return b.constructed(d, [&](int t, int dd) {
          if ((t & 0x1F) == 2) return b.skip(t, dd);
          if ((t & 0x1F) != 0) return false;
          return b.constructed(dd, [&](int u, int d3) {
            switch (u & 0x1F) {
              case 0: return b.bytes({0x58, 0x02, 0x07, 0x02});
              case 2:
              case 6:
              case 9: return b.skip(u, d3);
              case 10: {
                // An object identifier 2 8 3 7 and 0, 3 or 5.
                int64_t len;
                if (!b.length(len)) return false;
                int found = 0;
                const bool ok = b.children(len, d3, [&](int, int) {
                  return found++ == 0 && b.bytes({0x58, 0x03, 0x07}, {0x00, 0x03, 0x05});
                });
                return ok && found == 1;
              }
              default: return false;
            }
          });
        });
      case 2: return b.skip(tag, d);  // dimension pairs
      default: return false;
    }
  });
}

bool documentProfile(Ber& b, int depth) {
  return b.constructed(depth, [&](int tag, int d) {
    switch (tag & 0x1F) {
      case 1:
      case 6: return b.skip(tag, d);
      case 2: return profileCharacteristics(b, d);
      case 3:
        return b.constructed(d, [&](int t, int dd) {
          if ((t & 0x1F) != 7) return false;
          return b.constructed(dd, [&](int u, int d3) {
            return (u & 0x1F) == 5 && b.holds(0x43, d3);
          });
        });
      default: return false;
    }
  });
}

// A [2] element: a one-byte integer, then a set.
bool element2(Ber& b, int depth) {
  int step = 0;
  return b.constructed(depth, [&](int tag, int d) {
    if (step == 0) {
      ++step;
      uint8_t v[1];
      int n = 0;
      return tag == 0x02 && b.contents(v, 1, n) && n == 1;
    }
    if (step++ != 1 || tag != 0x31) return false;
    return b.constructed(d, [&](int t, int dd) {
      if (t == 0x41) return b.skip(t, dd);
      switch (t & 0x1F) {
        case 8:
        case 14:
        case 17:
        case 3:
        case 4:
        case 6:
        case 16:
        case 25: return b.skip(t, dd);
        case 0:
        case 1: return b.holds(0x12, dd);
        default: return false;
      }
    });
  });
}

bool element7(Ber& b, int depth) {
  return b.constructed(depth, [&](int tag, int d) {
    switch (tag & 0x1F) {
      case 0:
      case 1:
      case 3:
      case 5: return b.skip(tag, d);
      default: return false;
    }
  });
}

// The content element up to the tile sequence; true when the tiles follow.
bool contentElement(Ber& b, int depth, Content& c) {
  int64_t len;
  if (!b.length(len)) return false;
  const int64_t end = len >= 0 ? b.pos() + len : -1;
  for (;;) {
    if (end >= 0 && b.pos() >= end) return false;
    const int tag = b.byte();
    if (tag == 0x30) {
      int64_t sequence;
      return b.length(sequence);
    }
    if (tag != 0x31) return false;
    const bool ok = b.constructed(depth + 1, [&](int t, int d) {
      switch (t) {
        case 0x40: return b.skip(t, d);
        case 0x86: return b.bytes({0x58, 0x03, 0x07}, {0x00, 0x03, 0x05});
        case 0xA2:
          return b.constructed(d, [&](int u, int dd) {
            switch (u & 0x1F) {
              case 0: {
                uint8_t v[4];
                int n = 0;
                if (!b.contents(v, 4, n) || (n != 1 && n != 2 && n != 4)) return false;
                c.width = 0;
                for (int i = 0; i < n; ++i) c.width = c.width << 8 | v[i];
                return true;
              }
              case 1: return b.number(c.lines);
              case 6:
              case 7:
              case 8: return b.skip(u, dd);
              case 9:
                if (!(u & 0x20)) {
                  // One byte a tile.
                  int64_t n;
                  if (!b.length(n) || n < 0) return false;
                  for (int64_t i = 0; i < n; ++i) {
                    const int v = b.byte();
                    if (v < 0 || !c.addType(v)) return false;
                  }
                  return true;
                }
                return b.constructed(dd, [&](int t9, int) {
                  int64_t v;
                  return t9 == 0x02 && b.number(v) && c.addType(v);
                });
              default: return false;
            }
          });
        default: return false;
      }
    });
    if (!ok) return false;
  }
}

bool parseStream(std::FILE* f, int64_t size, Content& c) {
  Ber b(f, size);
  for (;;) {
    const int tag = b.byte();
    if (tag < 0) return false;
    switch (tag & 0x1F) {
      case 0:
        if (!documentProfile(b, 1)) return false;
        break;
      case 2:
        if (!element2(b, 1)) return false;
        break;
      case 7:
        if (!element7(b, 1)) return false;
        break;
      case 3: return contentElement(b, 1, c) && c.width >= 0 && c.width <= INT32_MAX;
      default: return false;
    }
  }
}

// ---------------------------------------------------------------------------
// Reader state.

struct Tile {
  int type = 2;
  uint8_t* data = nullptr;
  int64_t size = 0;
  g4_decoder dec;
};

struct RifReader {
  cals_info header;
  std::FILE* file = nullptr;
  int64_t fileSize = -1;
  g4_file_reader type1;
  // Type 2.
  bool parsed = false;
  Content content;
  int columns = 0;
  Tile* tiles = nullptr;  // one row of tiles
  bool rowLoaded = false;
  int row = 0;            // the next row to load
  int lines = 0;          // lines delivered
  g4_line line;
  g4_line piece;
} g_rr;

int columnWidth(int c) {
  const int64_t rest = g_rr.content.width - int64_t(c) * rif_tile;
  return int(rest < rif_tile ? rest : rif_tile);
}

void freeRow() {
  RifReader& r = g_rr;
  for (int c = 0; c < r.columns; ++c) {
    std::free(r.tiles[c].data);
    r.tiles[c].data = nullptr;
    r.tiles[c].size = 0;
  }
  r.rowLoaded = false;
}

void freeType2() {
  RifReader& r = g_rr;
  if (r.tiles) {
    freeRow();
    for (int c = 0; c < r.columns; ++c) g4_decoder_free(r.tiles[c].dec);
  }
  delete[] r.tiles;
  r.tiles = nullptr;
  r.columns = 0;
  std::free(r.content.types);
  r.content = Content{};
  g4_line_free(r.line);
  g4_line_free(r.piece);
  r.parsed = false;
}

int parse() {
  RifReader& r = g_rr;
  if (r.parsed) return 0;
  if (std::fseek(r.file, cals_header_size, SEEK_SET) != 0 || !parseStream(r.file, r.fileSize, r.content))
    return ci_err(CI_E_CORRUPT);
  // Every column of the first row takes a byte of the file at least (a tile
  // type or a tile element).
  const int64_t columns = (r.content.width + rif_tile - 1) / rif_tile;
  if (r.fileSize >= 0 && columns > r.fileSize) return ci_err(CI_E_CORRUPT);
  r.columns = int(columns);
  r.tiles = new (std::nothrow) Tile[size_t(r.columns)];
  if (!r.tiles) return ci_err(CI_E_MEMORY);
  r.parsed = true;
  r.row = 0;
  r.lines = 0;
  return 0;
}

// Loads the next row of tiles (or, with `skip`, passes over their data); 0,
// or core error 8 when a tile element is missing or reaches past the file.
int loadRow(bool skip) {
  RifReader& r = g_rr;
  for (int c = 0; c < r.columns; ++c) {
    Tile& t = r.tiles[c];
    const int64_t index = int64_t(r.row) * r.columns + c;
    t.type = index < r.content.typeCount ? r.content.types[index] : 2;
    if (t.type == 0 || t.type == 1) continue;
    if (std::getc(r.file) != 0x04) return ci_err(CI_E_CORRUPT);
    int first = std::getc(r.file);
    int64_t len = first;
    if (first == EOF || first == 0x80) return ci_err(CI_E_CORRUPT);
    if (first > 0x80) {
      const int bytes = first & 0x7F;
      if (bytes > 4) return ci_err(CI_E_CORRUPT);
      len = 0;
      for (int i = 0; i < bytes; ++i) {
        const int v = std::getc(r.file);
        if (v == EOF) return ci_err(CI_E_CORRUPT);
        len = len << 8 | v;
      }
    }
    const long at = std::ftell(r.file);
    if (r.fileSize >= 0 && len > r.fileSize - at) return ci_err(CI_E_CORRUPT);
    if (skip) {
      if (std::fseek(r.file, long(len), SEEK_CUR) != 0) return ci_err(CI_E_CORRUPT);
      continue;
    }
    if (t.type == 5) {
      // Rows of 64 bytes of packed bits.
    } else if (!g4_decoder_start(t.dec, columnWidth(c))) {
      return ci_err(CI_E_MEMORY);
    }
    t.data = static_cast<uint8_t*>(std::malloc(size_t(len > 0 ? len : 1)));
    if (!t.data) return ci_err(CI_E_MEMORY);
    t.size = len;
    if (std::fread(t.data, 1, size_t(len), r.file) != size_t(len)) return ci_err(CI_E_CORRUPT);
    if (t.type != 5) g4_source_memory(t.dec.src, t.data, len, false);
  }
  ++r.row;
  r.rowLoaded = !skip;
  return 0;
}

// Decodes line `y` of the loaded row into r.line.
int rowLine() {
  RifReader& r = g_rr;
  const int y = r.lines % rif_tile;
  g4_line& line = r.line;
  line.width = r.header.width;
  line.count = 0;
  for (int c = 0; c < r.columns; ++c) {
    Tile& t = r.tiles[c];
    const int w = columnWidth(c);
    int result = 0;
    switch (t.type) {
      case 0:
        if (!g4_line_white(r.piece, w)) result = ci_err(CI_E_MEMORY);
        break;
      case 1:
        if (!g4_line_white(r.piece, w) || !g4_line_reserve(r.piece, 6)) {
          result = ci_err(CI_E_MEMORY);
        } else {
          r.piece.count = 0;
          g4_line_push(r.piece, 0);
          g4_line_close(r.piece);
        }
        break;
      case 5: {
        // Row y of the tile: 64 bytes of packed bits, cut to the column.
        const int64_t at = int64_t(y) * 64;
        if (at + 64 > t.size) return ci_err(CI_E_CORRUPT);
        if (!g4_line_from_packed(r.piece, t.data + at, w)) result = ci_err(CI_E_MEMORY);
        break;
      }
      default:
        // A tile whose data ends (or ends its block) before its last line
        // is damaged.
        result = g4_decoder_line(t.dec);
        if (result == -1) result = ci_err(CI_E_CORRUPT);
        if (result == 0 && !g4_line_copy(r.piece, t.dec.reference)) result = ci_err(CI_E_MEMORY);
        break;
    }
    if (result != 0) return result;
    if (!g4_line_append(line, r.piece, int64_t(c) * rif_tile)) return ci_err(CI_E_MEMORY);
  }
  // Past the pieces the line is white.
  return g4_line_finish(line, r.content.width) ? 0 : ci_err(CI_E_MEMORY);
}

// The next line of a type 2 file into r.line (decoded) or passed over.
int type2Next() {
  RifReader& r = g_rr;
  int result = parse();
  if (result != 0) return result;
  if (r.lines >= r.header.height) return -1;
  if (!r.rowLoaded) {
    freeRow();
    result = loadRow(false);
    if (result != 0) return result;
  }
  result = rowLine();
  if (result != 0) return result;
  if (++r.lines % rif_tile == 0) freeRow();
  return 0;
}

}  // namespace

int riffr_open(std::FILE* file) {
  RifReader& r = g_rr;
  freeType2();
  r.file = file;
  r.fileSize = g4_stream_size(file);
  const int result = cals_read_header(file, false, r.header);
  if (result < 0) return result;
  g4_file_reset(r.type1, file, cals_header_size, r.header.width, r.header.height, false);
  return cals_header_size;
}

int riffr_valid() {
  const cals_info& h = g_rr.header;
  return h.valid && (h.rtype == 1 || h.rtype == 2) ? 1 : 0;
}

void riffr_info(o_i* request) {
  const cals_info& h = g_rr.header;
  g4_runs_info(request, h.width, h.height, h.resolution);
}

int riffr_line(ci_io* io) {
  RifReader& r = g_rr;
  if (r.header.width <= 0) return -1;  // an image without pixels has no lines
  if (r.header.rtype == 1) return g4_file_line(r.type1, io->rline);
  const int result = type2Next();
  if (result != 0) return result;
  ci_rline* out = io->rline;
  const int n = g4_line_runs(r.line, 0, out->buffer, out->capacity);
  if (n < 0) return n;
  g4_runs_desc(out->pixdesc);
  out->length = n;
  return n;
}

int riffr_seek(ci_io* io, int current, int target) {
  RifReader& r = g_rr;
  if (r.header.rtype == 1) return g4_file_seek(r.type1, io->rline, current, target);
  int result = parse();
  if (result != 0) return result;
  // Whole rows of tiles before the target's row are passed over unread.
  const int targetRow = target / rif_tile;
  if (targetRow > r.lines / rif_tile) {
    if (r.rowLoaded) freeRow();
    while (r.row < targetRow) {
      result = loadRow(true);
      if (result != 0) return result;
    }
    r.lines = targetRow * rif_tile;
  }
  while (r.lines < target) {
    result = type2Next();
    if (result != 0) return result;
  }
  return 0;
}

void riffr_free() {
  RifReader& r = g_rr;
  g4_file_free(r.type1);
  freeType2();
  r = RifReader{};
}
