// Windows bitmap writer: BITMAPFILEHEADER, BITMAPINFOHEADER, a colour table
// of the entries the depth can use (2 for 1 bit, 16 for 4 bits, stated as
// the colours used; 256 for 8 bits), then the rows. Rows are written as they
// come, top first; unless the image is stored top-down the completing call
// turns the finished file's rows upside down in place, so that the file is
// the usual bottom-up bitmap. The writer works on the channel's file
// directly, so bitmaps are written to files only.
//
// The header states the image's own width (ci_image_width: the open
// request's width when the first line holds it, else the pixels that line
// holds). Every row has the size that width needs: a shorter line is filled
// with background, a longer one cut, so that the rows stay where the header
// says. Background is white for bilevel, grey and RGB images (1 bits, 0xFF
// bytes) and index 0 for palette images; the bits of a row's last byte past
// the width and the padding of the row to 4 bytes are background too.
#include "formats/desktop/bmp.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("bmp.cpp 1.0");

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr int kTableBytes = 1024;  // 256 entries
// The turn of the rows works through this much memory, or one row pair.
constexpr int64_t kTurnBuffer = 131072;

// Module state: one bitmap is written at a time.
struct Writer {
  int64_t start;       // file offset of the header
  int line_bytes;      // bytes of a row that hold the width's pixels
  int row_bytes;       // the same padded to a multiple of 4
  int width;
  int bits;
  int entries;         // colour table entries written, 0 for none
  uint8_t background;  // the padding's byte
  int offset;          // bfOffBits
  int resolution;
  bool top_down;
  bool swap_rgb;       // RGB lines are written blue first
  uint8_t table[kTableBytes];
};

Writer g_writer;

// The colour table and the pixel format of an image whose first line is
// this one; 0, or core error 19 for a line without a whole pixel or wider
// than the header holds.
int Setup(Writer& w, const ci_io* io, const ci_line& line) {
  const ci_pixdesc& d = line.pixdesc;
  const int b = line.length;
  std::memset(w.table, 0, sizeof w.table);
  w.entries = 256;
  w.background = 0xFF;
  w.swap_rgb = false;
  int64_t pixels = b;
  auto greyTable = [&](bool ramp) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t p = ramp ? static_cast<uint8_t>(i) : raster::grey_value(d, i);
      w.table[4 * i] = w.table[4 * i + 1] = w.table[4 * i + 2] = p;
    }
  };
  auto colourTable = [&] {
    for (int i = 0; i < 256; ++i) {
      uint8_t rgb[3];
      raster::palette_rgb(d, i, rgb);
      w.table[4 * i] = rgb[2];
      w.table[4 * i + 1] = rgb[1];
      w.table[4 * i + 2] = rgb[0];
    }
  };
  if (d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_PACKED) {
    // Entry 0 black, entry 1 white: the core's packed bits as they are.
    w.bits = 1;
    pixels = int64_t{b} * 8;
    w.table[4] = w.table[5] = w.table[6] = 255;
  } else if (d.kind == CI_KIND_GREY) {
    w.bits = d.palkind == CI_PAL_16 ? 4 : 8;
    pixels = d.palkind == CI_PAL_16 ? int64_t{b} * 2 : b;
    greyTable(d.palkind == CI_PAL_NONE);
  } else if (d.kind == CI_KIND_COLOUR && d.palkind == CI_PAL_NONE) {
    w.bits = 24;
    pixels = b / 3;
    w.swap_rgb = d.form == CI_FORM_RGB;
    w.entries = 0;
  } else if (d.kind == CI_KIND_COLOUR) {
    w.bits = d.palkind == CI_PAL_16 ? 4 : 8;
    pixels = d.palkind == CI_PAL_16 ? int64_t{b} * 2 : b;
    w.background = 0;
    colourTable();
  } else {
    // Raw bytes: stored as they come, as the bits of a 1-bit row.
    w.bits = 1;
    pixels = int64_t{b} * 8;
    w.table[4] = w.table[5] = w.table[6] = 255;
  }
  // The entries a depth can use: 2 or 16, 256 for 8 bits.
  if (w.entries > 0) w.entries = 1 << std::min(w.bits, 8);
  const int64_t width = ci_image_width(io, pixels);
  const int64_t lineBytes = (width * w.bits + 7) / 8;
  if (width <= 0 || width > INT32_MAX || lineBytes > INT32_MAX - 3) return ci_err(CI_E_COMPLEX);
  w.width = static_cast<int>(width);
  w.offset = kFileHeader + kInfoHeader + 4 * w.entries;
  w.line_bytes = static_cast<int>(lineBytes);
  w.row_bytes = static_cast<int>((lineBytes + 3) / 4 * 4);
  return 0;
}

bool WriteHeader(std::FILE* f, const Writer& w, int64_t fileLength, int lines) {
  uint8_t h[kFileHeader + kInfoHeader] = {};
  h[0] = 'B';
  h[1] = 'M';
  raster::put_le32(h + 2, static_cast<uint32_t>(fileLength));
  raster::put_le32(h + 10, static_cast<uint32_t>(w.offset));
  raster::put_le32(h + 14, kInfoHeader);
  raster::put_le32(h + 18, static_cast<uint32_t>(w.width));
  raster::put_le32(h + 22, static_cast<uint32_t>(w.top_down ? -lines : lines));
  raster::put_le16(h + 26, 1);
  raster::put_le16(h + 28, static_cast<uint32_t>(w.bits));
  // Compression 0 (rows as they are) and an image size of 0 with it.
  const uint32_t perMetre = static_cast<uint32_t>(int64_t{w.resolution} * 10000 / 254);
  raster::put_le32(h + 38, perMetre);
  raster::put_le32(h + 42, perMetre);
  // Colours used: the entries of a table of 2 or 16; 0 for 256 (the most
  // 8 bits can use) and for none.
  raster::put_le32(h + 46, static_cast<uint32_t>(w.entries < 256 ? w.entries : 0));
  if (fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, h, sizeof h)) return false;
  if (!raster::write_exact(f, w.table, static_cast<size_t>(4 * w.entries))) return false;
  return true;
}

// Reverses the order of `rows` rows of `size` bytes in place, a block of
// rows from the front and one from the back at a time.
int TurnRows(std::FILE* f, int64_t offset, int64_t rows, int64_t size, ci_buf& buf) {
  const int64_t block = std::max<int64_t>(1, kTurnBuffer / 2 / size);
  if (!ci_buf_reserve(buf, static_cast<size_t>(2 * block * size))) return ci_err(CI_E_MEMORY);
  uint8_t* front = buf.data;
  uint8_t* back = buf.data + block * size;
  auto reverse = [&](uint8_t* rowsData, int64_t count) {
    for (int64_t i = 0, j = count - 1; i < j; ++i, --j) {
      uint8_t* a = rowsData + i * size;
      uint8_t* b = rowsData + j * size;
      std::swap_ranges(a, a + size, b);
    }
  };
  int64_t first = 0, last = rows - 1;
  while (first < last) {
    const int64_t count = std::min(block, (last - first + 1) / 2);
    const int64_t frontAt = offset + first * size;
    const int64_t backAt = offset + (last - count + 1) * size;
    const size_t bytes = static_cast<size_t>(count * size);
    if (fseeko(f, frontAt, SEEK_SET) != 0 || !raster::read_exact(f, front, bytes)) return ci_err(CI_E_DISK_FULL);
    if (fseeko(f, backAt, SEEK_SET) != 0 || !raster::read_exact(f, back, bytes)) return ci_err(CI_E_DISK_FULL);
    reverse(front, count);
    reverse(back, count);
    if (fseeko(f, frontAt, SEEK_SET) != 0 || !raster::write_exact(f, back, bytes)) return ci_err(CI_E_DISK_FULL);
    if (fseeko(f, backAt, SEEK_SET) != 0 || !raster::write_exact(f, front, bytes)) return ci_err(CI_E_DISK_FULL);
    first += count;
    last -= count;
  }
  return 0;
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  const int lines = io->chan->lines_done;
  const int64_t end = raster::file_end(f);
  if (end < 0) return ci_err(CI_E_DISK_FULL);
  if (!WriteHeader(f, w, end - w.start, lines)) return ci_err(CI_E_DISK_FULL);
  if (!w.top_down && lines > 1) {
    const int turned = TurnRows(f, w.start + w.offset, lines, w.row_bytes, io->chan->slot_b.buf);
    if (turned < 0) return turned;
  }
  if (std::fflush(f) != 0) return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int bmp_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done >= 2147483647) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int32_t* words = ci_options(CI_TYPE_BMP);
    w.top_down = words && words[2] != 0;
    w.resolution = line.resolution;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    const int set = Setup(w, io, line);
    if (set < 0) return set;
    if (!WriteHeader(f, w, 0, 0)) return ci_err(CI_E_DISK_FULL);
  }
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, static_cast<size_t>(w.row_bytes))) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  const int n = std::min(line.length, w.line_bytes);
  if (w.swap_rgb) {
    const int whole = n - n % 3;
    for (int i = 0; i < whole; i += 3) {
      row[i] = line.buffer[i + 2];
      row[i + 1] = line.buffer[i + 1];
      row[i + 2] = line.buffer[i];
    }
    std::memset(row + whole, w.background, static_cast<size_t>(w.line_bytes - whole));
  } else {
    std::memcpy(row, line.buffer, static_cast<size_t>(n));
    std::memset(row + n, w.background, static_cast<size_t>(w.line_bytes - n));
  }
  // The bits of the last byte past the width, then the row's padding.
  const int used = static_cast<int>(int64_t{w.width} * w.bits % 8);
  if (used != 0 && w.bits < 8) {
    const uint8_t pad = static_cast<uint8_t>(0xFF >> used);
    uint8_t& last = row[w.line_bytes - 1];
    last = static_cast<uint8_t>((last & ~pad) | (w.background & pad));
  }
  std::memset(row + w.line_bytes, w.background, static_cast<size_t>(w.row_bytes - w.line_bytes));
  if (!raster::write_exact(f, row, static_cast<size_t>(w.row_bytes))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
