// JEDMICS C4 reader. The open step reads the header and the main image's
// tile index and turns the index's lengths into each tile's offset (tiles
// lie one after the other from the header's data offset, in index order).
// Lines are read a tile row at a time: the row's tiles are loaded into one
// buffer, every coded tile gets a T.6 decoder of its own over its bytes, and
// each line is put together from the tiles' pieces, left to right, and cut
// at the image's width. Every length and offset is checked against the file
// before it is used, so a damaged file is an error at the first line that
// cannot be delivered.
#include "formats/cad/jedmicfr.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "codecs/grp4fr.h"
#include "formats/cad/jedmic_format.h"

CI_MODULE_ID("jedmicfr 01.01");

namespace {

using namespace jedmic;

constexpr int kDefaultResolution = 300;

struct Column {
  bool raw = false;
  const uint8_t* raw_rows = nullptr;  // raw tiles: into the row buffer
  g4_decoder dec;                     // coded tiles
};

struct Reader {
  bool valid = false;
  Header header;
  int64_t columns = 0, rows = 0, tiles = 0;
  int64_t file_size = 0;
  std::vector<uint8_t> index;   // the main image's entries
  std::vector<int64_t> offsets; // tile i's data: offsets[i] to offsets[i + 1]
  // Reading.
  int64_t line = 0;             // the next line
  int failed = 0;               // the error of a line that failed: every later one fails so
  int64_t row = -1;             // the tile row loaded (-1: none)
  std::vector<uint8_t> data;    // its tiles' bytes
  std::vector<Column> cols;
  g4_line full, piece;
  uint8_t white[kTileRowBytes];  // a raw row turned to 1 = white
};

Reader g_reader;

void FreeColumns(Reader& r) {
  for (Column& c : r.cols) g4_decoder_free(c.dec);
  r.cols.clear();
  r.row = -1;
}

bool Raw(const Reader& r, int64_t tile) { return (r.index[size_t(tile * kEntryBytes + 1)] & kRawFlag) != 0; }

// Loads tile row `row`: 0, or core error 8 when a tile lies past the end of
// the file or a raw tile has another length than its 512 rows.
int LoadRow(Reader& r, std::FILE* f, int64_t row) {
  FreeColumns(r);
  const int64_t first = row * r.columns, last = first + r.columns;
  const int64_t from = r.offsets[size_t(first)], to = r.offsets[size_t(last)];
  if (to > r.file_size) return ci_err(CI_E_CORRUPT);
  for (int64_t t = first; t < last; ++t)
    if (Raw(r, t) && r.offsets[size_t(t + 1)] - r.offsets[size_t(t)] != kRawBytes) return ci_err(CI_E_CORRUPT);
  r.data.resize(size_t(to - from));
  if (fseeko(f, from, SEEK_SET) != 0 || !raster::read_exact(f, r.data.data(), r.data.size()))
    return ci_err(CI_E_CORRUPT);
  r.cols.resize(size_t(r.columns));
  for (int64_t c = 0; c < r.columns; ++c) {
    Column& col = r.cols[size_t(c)];
    const int64_t t = first + c;
    const uint8_t* bytes = r.data.data() + (r.offsets[size_t(t)] - from);
    col.raw = Raw(r, t);
    if (col.raw) {
      col.raw_rows = bytes;
      continue;
    }
    g4_source_memory(col.dec.src, bytes, r.offsets[size_t(t + 1)] - r.offsets[size_t(t)], false);
    if (!g4_decoder_start(col.dec, kTile)) return ci_err(CI_E_MEMORY);
  }
  r.row = row;
  return 0;
}

// The next line of every tile of the loaded row; with `build` the image's
// line is put together in r.full. 0 or an error code.
int StepColumns(Reader& r, bool build) {
  const int64_t y = r.line % kTile;
  const int32_t width = int32_t(r.header.main.line_bytes * 8);
  if (build) {
    r.full.width = width;
    r.full.count = 0;
  }
  for (int64_t c = 0; c < r.columns; ++c) {
    Column& col = r.cols[size_t(c)];
    const g4_line* piece = nullptr;
    if (col.raw) {
      if (!build) continue;
      const uint8_t* row = col.raw_rows + y * kTileRowBytes;
      for (int i = 0; i < kTileRowBytes; ++i) r.white[i] = uint8_t(~row[i]);
      if (!g4_line_from_packed(r.piece, r.white, kTile)) return ci_err(CI_E_MEMORY);
      piece = &r.piece;
    } else {
      // A tile whose data ends (or ends its block) before the line is damaged.
      const int result = g4_decoder_line(col.dec);
      if (result == -1) return ci_err(CI_E_CORRUPT);
      if (result != 0) return result;
      piece = &col.dec.reference;
    }
    if (build && !g4_line_append(r.full, *piece, c * kTile)) return ci_err(CI_E_MEMORY);
  }
  if (build && !g4_line_finish(r.full, width)) return ci_err(CI_E_MEMORY);
  return 0;
}

// Steps to the next line (loading its tile row when it starts one).
int Next(Reader& r, std::FILE* f, bool build) {
  const int64_t row = r.line / kTile;
  if (r.row != row) {
    const int loaded = LoadRow(r, f, row);
    if (loaded != 0) return loaded;
  }
  const int result = StepColumns(r, build);
  if (result != 0) return result;
  ++r.line;
  return 0;
}

}  // namespace

int jedmicfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  FreeColumns(r);
  r.valid = false;
  r.index.clear();
  r.offsets.clear();
  r.line = 0;
  r.failed = 0;
  uint8_t h[kHeaderBytes];
  const size_t got = std::fread(h, 1, sizeof h, stream);
  if (got < sizeof h) return int(got);
  r.header = HeaderOf(h);
  const Image& m = r.header.main;
  r.valid = m.index_at >= kHeaderBytes && r.header.order == kOrderWord &&
            (r.header.kind == kKindNumbered || r.header.kind == kKindUnnumbered);
  if (!r.valid) return int(got);
  if (m.lines == 0 || m.line_bytes == 0) return ci_err(CI_E_CORRUPT);
  r.columns = TileColumns(m.line_bytes);
  r.rows = TileRows(m.lines);
  r.tiles = r.columns * r.rows;
  if (m.count != 0 && m.count != r.tiles) return ci_err(CI_E_CORRUPT);
  r.file_size = g4_stream_size(stream);
  const int64_t indexBytes = r.tiles * kEntryBytes;
  if (r.file_size < 0 || int64_t{m.index_at} + indexBytes > r.file_size) return ci_err(CI_E_CORRUPT);
  r.index.resize(size_t(indexBytes));
  if (fseeko(stream, m.index_at, SEEK_SET) != 0 || !raster::read_exact(stream, r.index.data(), r.index.size()))
    return ci_err(CI_E_CORRUPT);
  r.offsets.resize(size_t(r.tiles + 1));
  int64_t at = m.data_at;
  for (int64_t t = 0; t < r.tiles; ++t) {
    r.offsets[size_t(t)] = at;
    at += raster::le16(r.index.data() + t * kEntryBytes + 2);
  }
  r.offsets[size_t(r.tiles)] = at;
  return int(kHeaderBytes + indexBytes);
}

int jedmicfr_valid() { return g_reader.valid ? 1 : 0; }

void jedmicfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = int32_t(r.header.main.line_bytes * 8);
  request->height = int32_t(r.header.main.lines);
  request->resolution = r.header.resolution != 0 ? int32_t(r.header.resolution) : kDefaultResolution;
  request->res_known = r.header.resolution != 0 ? 1 : 0;
  request->image_class = CI_CLASS_BILEVEL;
  g4_runs_desc(request->pixdesc);
}

int jedmicfr_line(ci_io* io, int skip) {
  (void)skip;
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (!r.valid || r.offsets.empty() || r.line >= r.header.main.lines) return -1;
  if (r.failed != 0) return r.failed;
  const int result = Next(r, io->chan->stream, true);
  if (result != 0) return r.failed = result;
  const int length = g4_line_runs(r.full, 0, line->buffer, line->capacity);
  if (length < 0) return length;
  g4_runs_desc(line->pixdesc);
  line->length = length;
  return length;
}

int jedmicfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  Reader& r = g_reader;
  if (!r.valid || r.offsets.empty()) return ci_err(CI_E_CORRUPT);
  const int64_t to = std::max(target, 0);
  if (to > r.header.main.lines) return -1;
  // Whole tile rows before the target's are passed over.
  if (to / kTile > r.line / kTile) {
    FreeColumns(r);
    r.line = to / kTile * kTile;
  }
  if (r.failed != 0) return r.failed;
  while (r.line < to) {
    const int result = Next(r, io->chan->stream, false);
    if (result != 0) return r.failed = result;
  }
  return 0;
}

void jedmicfr_free() {
  Reader& r = g_reader;
  FreeColumns(r);
  g4_line_free(r.full);
  g4_line_free(r.piece);
  r.index = {};
  r.offsets = {};
  r.data = {};
  r.cols.shrink_to_fit();
}
