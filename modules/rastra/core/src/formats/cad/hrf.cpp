// HRF raster writer. The file starts with a fixed 2520-byte header; the
// image follows as tiles of 400 x 320 pixels, row by row and each row
// column by column, every tile a record of its 320 lines, each line's 50
// bytes coded on their own. A directory record with every tile's offset
// and an end record close the file.
//
// Tiles are written a whole tile row at a time, so the writer keeps the
// pending row's 320 lines in one buffer sized from the first line; the
// directory entries go to a private temporary file (ci_tmpfile) until the
// end. The directory's record length is 16 bits (6 x tiles + 4): an image
// of more tiles than that holds is refused (error 19) at the line that
// starts the tile row too many, as is a file whose 32-bit offsets would
// wrap. The date in the header comes from the platform's clock.
#include "formats/cad/hrf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "pf/clock.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("hrf.cpp 1.0");

namespace {

constexpr int kHeader = 2520;
constexpr int kTileBytes = 50;   // a tile's line: 400 pixels
constexpr int kTileLines = 320;
constexpr int kTileWidth = 400;
constexpr int kEntryBytes = 6;   // directory entry: 32-bit offset, 16-bit 0
constexpr int kRecordHead = 4;   // 16-bit length, type byte, 0
constexpr int64_t kMaxTiles = (0xFFFF - kRecordHead) / kEntryBytes;  // 10921
constexpr int64_t kMaxOffset = 0xFFFFFFFFll;
constexpr uint8_t kTypeEnd = 2, kTypeDirectory = 4, kTypeTile = 5;
constexpr int kShortCount = 31;
constexpr uint8_t kZeroCode = 0x00, kZeroLong = 0x20;
constexpr uint8_t kLiteralCode = 0x80, kLiteralLong = 0xA0;
constexpr uint8_t kOnesCode = 0xC0, kOnesLong = 0xE0;

// Header layout: the blocks the header's word table at 256 points to.
constexpr int kWords = 256;
constexpr int kManage = 1024, kLayer = 1088, kBlock2048 = 2048, kMask = 2304;
constexpr int kRecord1 = 2368, kImage = 2392;
constexpr uint32_t kWordTable[10] = {1024, 1152, 0, 2048, 2368, 0, 2368, 2368, 0, 1};
constexpr int kFileLengthWord = kWords + 7 * 4;
// Fields of the image record at 2392.
constexpr int kImageLines = kImage + 52;
constexpr int kImageWidth = kImage + 56;
constexpr int kImageRows = kImage + 86;
constexpr int kImageDirectory = kImage + 96;  // offset of the directory record

struct Writer {
  int64_t start;             // file offset of the header
  uint8_t header[kHeader];
  int stride;                // bytes of a line as kept: whole tiles
  int columns;
  int rows;                  // tile rows written
  int pending;               // lines in the pending tile row
  int64_t lines;             // lines written
  std::FILE* directory;      // the directory entries so far
  char directory_name[512];
};

Writer g_writer{};

void PutDouble1(uint8_t* p) {
  // 1.0 as an IEEE double, little-endian.
  std::memset(p, 0, 8);
  p[6] = 0xF0;
  p[7] = 0x3F;
}

void FillHeader(Writer& w, int resolution, int64_t width) {
  uint8_t* h = w.header;
  std::memset(h, 0, kHeader);
  std::memcpy(h, "CADC/KR RST     ", 16);
  std::memcpy(h + 16, "0300", 4);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", now.wMonth % 100, now.wDay % 100, now.wYear % 100);
  std::memcpy(h + 20, date, 8);
  for (int i = 0; i < 10; ++i) raster::put_le32(h + kWords + 4 * i, kWordTable[i]);
  char name[32];
  std::snprintf(name, sizeof name, "%-30s", "_MANAGE");
  std::memcpy(h + kManage, name, 31);
  raster::put_le32(h + kManage + 36, 2048);
  raster::put_le32(h + kManage + 40, 256);
  std::snprintf(name, sizeof name, "%-30s", "_LAYER0");
  std::memcpy(h + kLayer, name, 31);
  raster::put_le32(h + kLayer + 36, 2304);
  raster::put_le32(h + kLayer + 40, 64);
  raster::put_le32(h + kBlock2048 + 32, 1);
  raster::put_le16(h + kBlock2048 + 116, 32);
  raster::put_le16(h + kBlock2048 + 118, 32);
  PutDouble1(h + kBlock2048 + 120);
  std::memset(h + kMask, 0xFF, 64);
  raster::put_le16(h + kRecord1, 24);
  h[kRecord1 + 2] = 1;
  uint8_t* r = h + kImage;
  raster::put_le16(r, 128);
  r[2] = 3;
  std::memset(r + 4, ' ', 30);
  raster::put_le16(r + 34, 32);
  PutDouble1(r + 36);
  raster::put_le16(r + 44, 8);
  raster::put_le16(r + 46, 1);
  raster::put_le16(r + 48, 0);
  raster::put_le16(r + 50, 1);
  raster::put_le32(r + 56, static_cast<uint32_t>(width));
  const uint32_t dpi = static_cast<uint32_t>(std::clamp(resolution, 0, 65535));
  raster::put_le16(r + 60, dpi);
  raster::put_le16(r + 62, dpi);
  raster::put_le16(r + 64, 32);
  raster::put_le16(r + 66, 32);
  raster::put_le16(r + 84, static_cast<uint32_t>(w.columns));
  raster::put_le32(r + 88, kTileWidth);
  raster::put_le32(r + 92, kTileLines);
  r[105] = 3;
}

uint8_t* PutCount(uint8_t* o, uint8_t shortBase, uint8_t longBase, int n) {
  if (n <= kShortCount) {
    *o++ = static_cast<uint8_t>(shortBase + n);
  } else {
    *o++ = static_cast<uint8_t>(longBase + ((n >> 8) & 0x1F));
    *o++ = static_cast<uint8_t>(n & 0xFF);
  }
  return o;
}

bool WriteAt(std::FILE* f, int64_t at, const void* p, size_t n) {
  return fseeko(f, at, SEEK_SET) == 0 && raster::write_exact(f, p, n);
}

void Release(Writer& w) {
  if (w.directory) ci_tmpclose(w.directory, w.directory_name);
  w.directory = nullptr;
}

// Writes the pending tile row (its lines at `rows`, padded to 320 lines)
// and notes every tile's offset in the directory file.
int WriteRow(Writer& w, std::FILE* f, const uint8_t* rows, uint8_t* coded) {
  for (int c = 0; c < w.columns; ++c) {
    const int64_t at = ftello(f);
    if (at < 0) return ci_err(CI_E_DISK_FULL);
    uint8_t* o = coded + kRecordHead;
    for (int y = 0; y < kTileLines; ++y) {
      o += hrf_encode(rows + int64_t{y} * w.stride + int64_t{c} * kTileBytes, kTileBytes, o);
    }
    const int64_t length = o - coded;
    if (at - w.start + length > kMaxOffset) return ci_err(CI_E_COMPLEX);
    raster::put_le16(coded, static_cast<uint32_t>(length));
    coded[2] = kTypeTile;
    coded[3] = 0;
    uint8_t entry[kEntryBytes] = {};
    raster::put_le32(entry, static_cast<uint32_t>(at - w.start));
    if (!raster::write_exact(w.directory, entry, sizeof entry)) return ci_err(CI_E_DISK_FULL);
    if (!raster::write_exact(f, coded, static_cast<size_t>(length))) return ci_err(CI_E_DISK_FULL);
  }
  w.rows += 1;
  w.pending = 0;
  return 0;
}

// A tile record's coded size at most: 320 lines of at most 2 + 50 bytes.
constexpr int64_t kTileRoom = kRecordHead + int64_t{kTileLines} * (kTileBytes + 2);

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  if (!w.directory) return 0;
  ci_buf& buf = io->chan->slot_b.buf;
  uint8_t* rows = buf.data;
  uint8_t* coded = rows + int64_t{w.stride} * kTileLines;
  int result = 0;
  if (w.pending > 0) {
    // The last tile row: lines of 0x00, white right of the image.
    const int imageBytes = static_cast<int>(raster::le32(w.header + kImageWidth) / 8);
    for (int y = w.pending; y < kTileLines; ++y) {
      uint8_t* line = rows + int64_t{y} * w.stride;
      std::memset(line, 0x00, static_cast<size_t>(imageBytes));
      std::memset(line + imageBytes, 0xFF, static_cast<size_t>(w.stride - imageBytes));
    }
    result = WriteRow(w, f, rows, coded);
  }
  int64_t at = result < 0 ? -1 : raster::file_end(f);
  if (result == 0 && at < 0) result = ci_err(CI_E_DISK_FULL);
  const int64_t tiles = int64_t{w.rows} * w.columns;
  const int64_t directoryBytes = kRecordHead + tiles * kEntryBytes;
  if (result == 0 && at - w.start + directoryBytes + kRecordHead > kMaxOffset) result = ci_err(CI_E_COMPLEX);
  if (result == 0) {
    // The directory record: its head, then the entries kept so far.
    uint8_t head[kRecordHead] = {0, 0, kTypeDirectory, 0};
    raster::put_le16(head, static_cast<uint32_t>(directoryBytes));
    bool ok = raster::write_exact(f, head, sizeof head) && std::fflush(w.directory) == 0 &&
              fseeko(w.directory, 0, SEEK_SET) == 0;
    for (int64_t left = tiles * kEntryBytes; ok && left > 0;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(left, int64_t{w.stride} * kTileLines));
      ok = raster::read_exact(w.directory, rows, n) && raster::write_exact(f, rows, n);
      left -= static_cast<int64_t>(n);
    }
    const uint8_t end[kRecordHead] = {kRecordHead, 0, kTypeEnd, 0};
    ok = ok && raster::write_exact(f, end, sizeof end);
    const int64_t length = at - w.start + directoryBytes + kRecordHead;
    raster::put_le32(w.header + kFileLengthWord, static_cast<uint32_t>(length));
    raster::put_le32(w.header + kImageLines, static_cast<uint32_t>(w.lines));
    raster::put_le16(w.header + kImageRows, static_cast<uint32_t>(w.rows));
    raster::put_le32(w.header + kImageDirectory, static_cast<uint32_t>(at - w.start));
    ok = ok && WriteAt(f, w.start, w.header, sizeof w.header) && raster::file_end(f) >= 0 && std::fflush(f) == 0;
    if (!ok) result = ci_err(CI_E_DISK_FULL);
  }
  Release(w);
  return result;
}

}  // namespace

int hrf_encode(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    const uint8_t b = in[i];
    if (b == 0x00 || b == 0xFF) {
      int n = 1;
      while (i + n < count && in[i + n] == b) ++n;
      o = b == 0xFF ? PutCount(o, kOnesCode, kOnesLong, n) : PutCount(o, kZeroCode, kZeroLong, n);
      i += n;
      continue;
    }
    // A literal stretch ends where a pair of equal 0x00 or 0xFF bytes begins.
    int n = 1;
    while (i + n < count &&
           !((in[i + n] == 0x00 || in[i + n] == 0xFF) && i + n + 1 < count && in[i + n + 1] == in[i + n]))
      ++n;
    o = PutCount(o, kLiteralCode, kLiteralLong, n);
    std::memcpy(o, in + i, static_cast<size_t>(n));
    o += n;
    i += n;
  }
  return static_cast<int>(o - out);
}

int hrf_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  ci_buf& buf = chan->slot_b.buf;

  if (chan->lines_done <= 0) {
    Release(w);
    const int64_t width = int64_t{line.length} * 8;
    const int64_t columns = (width + kTileWidth - 1) / kTileWidth;
    if (columns > kMaxTiles) return ci_err(CI_E_COMPLEX);
    w.columns = static_cast<int>(columns);
    w.stride = w.columns * kTileBytes;
    w.rows = 0;
    w.pending = 0;
    w.lines = 0;
    // The pending tile row, and behind it one tile's record as coded.
    const int64_t room = int64_t{w.stride} * kTileLines + kTileRoom;
    if (!ci_buf_reserve(buf, static_cast<size_t>(room))) return ci_err(CI_E_MEMORY);
    w.directory = ci_tmpfile(w.directory_name, sizeof w.directory_name);
    if (!w.directory) return ci_err(CI_E_TMPFILE);
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    FillHeader(w, line.resolution, width);
    if (!WriteAt(f, w.start, w.header, sizeof w.header)) {
      Release(w);
      return ci_err(CI_E_DISK_FULL);
    }
  }
  if (!w.directory) return ci_err(CI_E_FORMAT);
  if (w.lines >= kMaxOffset) return ci_err(CI_E_MAX_LINES);
  // A line that starts a tile row past what the directory can list.
  if (w.pending == 0 && int64_t{w.rows + 1} * w.columns > kMaxTiles) return ci_err(CI_E_COMPLEX);
  uint8_t* rows = buf.data;
  uint8_t* kept = rows + int64_t{w.pending} * w.stride;
  const int n = std::min(line.length, w.stride);
  std::memcpy(kept, line.buffer, static_cast<size_t>(n));
  std::memset(kept + n, 0xFF, static_cast<size_t>(w.stride - n));
  w.pending += 1;
  w.lines += 1;
  if (w.pending == kTileLines) {
    const int written = WriteRow(w, f, rows, rows + int64_t{w.stride} * kTileLines);
    if (written < 0) return written;
  }
  return line.length;
}
