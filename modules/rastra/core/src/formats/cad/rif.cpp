// Tiled CALS writer.
#include "formats/cad/rif.h"

#include <cstring>
#include <utility>
#include <new>

#include "channel/ci_dispatch.h"
#include "codecs/grp4.h"
#include "rastra_im.h"

// Turns run-coded lines arriving one at a time into a stream of separately coded tiles. The first
// line fixes the width and writes a provisional header and kProfile; each line is then cut into
// 512-pixel pieces, one coder per column. The coded bits stay in memory until 512 lines are in,
// when writeRow puts the tiles out from left to right. The closing call writes a last short row
// and goes back to fill in the lengths and line count, so the file must be seekable. All calls
// share g_rif, so one image is written at a time.
CI_MODULE_ID("rif 01.00");

namespace {

// The stream between the header and the first tile, up to the length bytes
// of the content element and the tile sequence, which are filled in at the
// close (offsets relative to the end of the header).
const uint8_t kProfile[] = {
    0xA0, 0x5E,                                      // document profile
    0x81, 0x01, 0x31,                                //   [1]
    0xA2, 0x40,                                      //   [2] profile characteristics
    0x81, 0x01, 0x00,                                //     [1] 0
    0x84, 0x06, 0x2B, 0x0E, 0x0B, 0x00, 0x01, 0x01,  //     [4]
    0xA5, 0x06, 0x06, 0x04, 0x58, 0x02, 0x07, 0x02,  //     [5] object identifier 2 8 2 7 2
    0x86, 0x01, 0x01,                                //     [6] 1
    0xA8, 0x16, 0x43, 0x08, 'I', 'S', 'O', ' ', '8', '6', '1', '3',
    0x44, 0x0A, '1', '9', '8', '9', '-', '0', '7', '-', '0', '4',  //     [8]
    0xAA, 0x10, 0xA0, 0x0E, 0x80, 0x04, 0x58, 0x02, 0x07, 0x02,
    0xAA, 0x06, 0x86, 0x04, 0x58, 0x03, 0x07, 0x05,  //     [10]
    0xA3, 0x17, 0xA7, 0x15, 0xA5, 0x13, 0x43, 0x11, 't', 'i', 'l', 'i', 'n', 'g', ' ',
    't', 'e', 's', 't', ' ', 'i', 'm', 'a', 'g', 'e',  //   [3] title
    0xA2, 0x0D, 0x02, 0x01, 0x00, 0x31, 0x08, 0x41, 0x01, 0x31, 0xA0, 0x03, 0x12, 0x01, 0x30,
    0xA2, 0x0F, 0x02, 0x01, 0x02, 0x31, 0x0A, 0x41, 0x03, '1', ' ', '0', 0xA1, 0x03, 0x12, 0x01, 0x30,
    0xA3, 0x84, 0x7F, 0xFF, 0xFF, 0xFF,  // content element, L1
    0x31, 0x1B, 0x40, 0x05, '1', ' ', '0', ' ', '0', 0x86, 0x04, 0x58, 0x03, 0x07, 0x05,
    0xA2, 0x0C, 0x80, 0x04, 0x7F, 0xFF, 0xFF, 0xFF,  // [0] width
    0x81, 0x04, 0x7F, 0xFF, 0xFF, 0xFF,              // [1] lines
    0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xFF,              // tile sequence, L2
};
static_assert(sizeof kProfile == 169, "the tiles begin 169 bytes after the header");
// Positions within kProfile: kL1, kWidth, kLines and kL2 are four-byte fields holding 7F FF FF FF
// until finish overwrites them, while kContent and kTiles are where the bytes counted by L1 and L2
// begin. An edit that shifts bytes in the table must shift these too; the assertion checks only
// the total size.
constexpr long kL1 = 130, kContent = 134, kWidth = 153, kLines = 159, kL2 = 165, kTiles = 169;

struct Column {
  g4_coder coder;
};

struct RifWriter {
  int type = 2;
  int orientation = 0;
  int resolution = 0;
  int width = 0;
  int64_t start = 0;  // file offset of the header
  Column* columns = nullptr;
  int columnCount = 0;
  g4_line line;
  g4_line piece;
} g_rif;

// Also runs at the start of an image, so columns left by one that broke off are released. The null
// pointer and zero count make a second call harmless.
void freeColumns() {
  RifWriter& w = g_rif;
  for (int c = 0; c < w.columnCount; ++c) g4_coder_free(w.columns[c].coder);
  delete[] w.columns;
  w.columns = nullptr;
  w.columnCount = 0;
  g4_line_free(w.line);
  g4_line_free(w.piece);
}

// The last column takes what is left: a width of 1300 gives columns of 512, 512 and 276 pixels.
int columnWidth(int c) {
  const int rest = g_rif.width - c * rif_tile;
  return rest < rif_tile ? rest : rif_tile;
}

// Most significant byte first, the order BER uses for lengths and numbers.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) p[i] = uint8_t(v);
}

// A BER length: one byte up to 127, 0x81 and one byte up to 255, 0x82 and
// two bytes up to 32767, else 0x84 and four bytes.
int berLength(uint8_t* p, uint32_t n) {
  if (n <= 127) {
    p[0] = uint8_t(n);
    return 1;
  }
  if (n <= 255) {
    p[0] = 0x81;
    p[1] = uint8_t(n);
    return 2;
  }
  if (n <= 32767) {
    p[0] = 0x82;
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n);
    return 3;
  }
  // The four-byte form starts at 32768, which keeps the top bit of the two-byte form clear. A
  // length of 300 becomes 82 01 2C.
  p[0] = 0x84;
  put32(p + 1, n);
  return 5;
}

// Ends every column's tile and writes the row of tiles as elements (tag 4),
// left to right; the columns start again on white.
int writeRow(std::FILE* f) {
  RifWriter& w = g_rif;
  for (int c = 0; c < w.columnCount; ++c) {
    g4_coder& coder = w.columns[c].coder;
    if (!g4_encode_eofb(coder.bits)) return ci_err(CI_E_MEMORY);
    const size_t n = g4_bits_take(coder.bits);
    if (n > UINT32_MAX) return ci_err(CI_E_COMPLEX);
    // Room for the tag and the longest length form, 1 + 5 bytes.
    uint8_t head[6] = {0x04};
    const int h = 1 + berLength(head + 1, uint32_t(n));
    int result = g4_write_all(f, head, size_t(h));
    if (result == 0) result = g4_write_all(f, coder.bits.data, n);
    if (result != 0) return result;
    // The restart comes after the write because the coder's bytes are needed until then. Each tile
    // is coded without reference to the one above it.
    if (!g4_coder_start(coder, columnWidth(c))) return ci_err(CI_E_MEMORY);
  }
  return 0;
}

int writeHeader(std::FILE* f, int lines) {
  uint8_t header[cals_header_size];
  cals_header(header, 2, g_rif.orientation, g_rif.width, lines, g_rif.resolution);
  return g4_write_all(f, header, sizeof header);
}

int start(std::FILE* f, const ci_line* line) {
  RifWriter& w = g_rif;
  freeColumns();
  w.resolution = line->resolution;
  w.width = im_width_line(line);
  w.start = g4_image_start(f);
  w.columnCount = (w.width + rif_tile - 1) / rif_tile;
  w.columns = new (std::nothrow) Column[size_t(w.columnCount)];
  if (!w.columns) {
    // The count must not outlive a failed allocation, or freeColumns would walk a null array.
    w.columnCount = 0;
    return ci_err(CI_E_MEMORY);
  }
  for (int c = 0; c < w.columnCount; ++c)
    if (!g4_coder_start(w.columns[c].coder, columnWidth(c))) return ci_err(CI_E_MEMORY);
  // The line count is not known yet; 0 holds the place until finish rewrites the header.
  const int result = writeHeader(f, 0);
  return result != 0 ? result : g4_write_all(f, kProfile, sizeof kProfile);
}

int finish(std::FILE* f, int lines) {
  RifWriter& w = g_rif;
  // With 1000 lines the first 512 are already out and the other 488 go here; with 1024 nothing is
  // pending.
  int result = lines % rif_tile != 0 ? writeRow(f) : 0;
  if (result != 0) return result;
  if (fseeko(f, 0, SEEK_END) != 0) return ci_err(CI_E_DISK_FULL);
  // Offsets and lengths count from the image's start.
  const int64_t end = int64_t{ftello(f)} - w.start;
  if (end < cals_header_size + kTiles) return ci_err(CI_E_DISK_FULL);
  // L1 is the largest of the lengths, 35 more than L2, so this one check covers both. Tiles of
  // 1000 bytes in all give L2 = 1000 and L1 = 1035.
  if (end - cals_header_size - kContent > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  // Each length counts the bytes after its own four.
  const struct {
    long at;
    uint32_t value;
  } fields[] = {
      {kL1, uint32_t(end - cals_header_size - kContent)},
      {kWidth, uint32_t(w.width)},
      {kLines, uint32_t(lines)},
      {kL2, uint32_t(end - cals_header_size - kTiles)},
  };
  for (const auto& field : fields) {
    uint8_t bytes[4];
    put32(bytes, field.value);
    if (fseeko(f, w.start + cals_header_size + field.at, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
    result = g4_write_all(f, bytes, 4);
    if (result != 0) return result;
  }
  if (fseeko(f, w.start, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  result = writeHeader(f, lines);
  // Flushing here brings out errors of buffered writes while they can still be returned.
  if (result == 0 && (std::fflush(f) != 0 || std::ferror(f))) result = ci_err(CI_E_DISK_FULL);
  return result;
}

}  // namespace

int rif_write(ci_io* io) {
  const int32_t* options = ci_options(CI_TYPE_RIF);
  RifWriter& w = g_rif;
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  const bool closing = line->length <= 0 || !line->buffer;
  // Options are read at the first line only, so a change midway cannot switch the format of an
  // image already begun.
  if (chan->lines_done <= 0 && !closing) {
    w.orientation = options ? options[0] : 0;
    w.type = options && options[1] == 1 ? 1 : 2;
  }
  if (w.type == 1) return cals1_write(io, w.orientation);

  std::FILE* f = chan->stream;
  if (closing) {
    const int result = chan->lines_done > 0 ? finish(f, chan->lines_done) : 0;
    freeColumns();
    return result;
  }
  // Keeps lines_done + 1 below from overflowing.
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  int result = chan->lines_done <= 0 ? start(f, line) : 0;
  if (result != 0) return result;
  if (!g4_line_from_runs(w.line, line->buffer, line->length, w.width)) return ci_err(CI_E_MEMORY);
  for (int c = 0; c < w.columnCount; ++c) {
    g4_coder& coder = w.columns[c].coder;
    if (!g4_line_slice(w.piece, w.line, c * rif_tile, coder.width) ||
        !g4_encode_2d(coder.bits, coder.reference, w.piece, G4_LONG_2496))
      return ci_err(CI_E_MEMORY);
    // The piece just coded becomes the reference for this column's next line, and the old
    // reference's storage serves the next slice. Swapping before the encode would code the line
    // against the wrong one.
    std::swap(coder.reference, w.piece);
  }
  // lines_done does not yet count this line: at 511 the row is complete and is written.
  if ((chan->lines_done + 1) % rif_tile == 0) result = writeRow(f);
  return result != 0 ? result : line->length;
}
