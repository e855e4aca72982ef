// Sun raster reader: 1-, 8-, 24- and 32-bit files, uncompressed (types 0,
// 1 and 3) or byte-encoded (type 2, at every depth), with or without a
// colour map.
//
// Rows are stored padded to a multiple of 16 bits; the pad bytes are
// skipped, in byte-encoded files too, where they are part of the decoded
// row and a run may also go on into the next row. A 1-bit file with a
// colour map is delivered as packed bits, white where the map's entry is the
// lighter one; a 32-bit file's first byte of each pixel is the pad (or
// alpha) byte and is dropped.
//
// Data that ends before the image does is an error (core error 8) at the
// first line it cannot deliver: a row past the file's end, coded data past
// the length the header states (or the file's end when it states none). A
// failed line still counts, so that the next read goes on with the next
// line. When the header states a data length past the file's end, the file
// is damaged even if every row could be read: the read after the last line
// then reports the damage instead of the end of the image.
#include "formats/desktop/sunrasfr.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("sunrasfr.cpp 1.0");

namespace {

constexpr int kHeader = 32;
constexpr uint32_t kMagic = 0x59A66A95;

// Module state: one Sun raster file is read at a time.
struct Reader {
  int header_read;
  uint32_t magic, width, height, depth, type, map_type, map_length;
  int entries;
  uint8_t palette[256][3];  // red, green, blue
  uint8_t grey_table[256];
  bool colour;         // the map has a colour that is not grey
  bool invert;         // 1 bit: a set bit is black
  uint32_t length;     // of the data, as stated (0: not stated)
  int64_t row_file;    // bytes of a row in the file, padding included
  int64_t row_out;     // bytes of a delivered line
  int64_t data_offset;
  int64_t file_size;
  bool stated_past_end;  // the stated data length goes past the file's end
  uint32_t lines;      // delivered or failed
  bool resync;         // uncompressed: the stream is not at row `lines`
  int64_t coded_left;  // byte-encoded: coded bytes still to read
  int run_left;        // byte-encoded: copies of run_value still to come
  uint8_t run_value;
};

Reader g_reader;

bool Valid(const Reader& r) {
  if (r.header_read < kHeader || r.magic != kMagic) return false;
  if (r.depth != 1 && r.depth != 8 && r.depth != 24 && r.depth != 32) return false;
  if (r.type > 3) return false;
  if (!(r.map_type == 0 || (r.map_type == 1 && r.depth <= 8))) return false;
  if (r.type == 3 && r.depth < 24) return false;
  return true;
}

bool HasMap(const Reader& r) { return r.map_type == 1 && r.entries > 0; }

void Describe(ci_pixdesc& d, const Reader& r, int32_t* imageClass) {
  int cls;
  if (r.depth == 1) {
    d.kind = CI_KIND_BILEVEL;
    d.form = CI_FORM_PACKED;
    d.palkind = CI_PAL_NONE;
    cls = CI_CLASS_BILEVEL;
  } else if (HasMap(r) && !r.colour) {
    d.kind = CI_KIND_GREY;
    d.form = 0;
    d.palkind = CI_PAL_256;
    std::memcpy(&d.palette[0][0], r.grey_table, sizeof r.grey_table);
    cls = CI_CLASS_GREY;
  } else if (HasMap(r)) {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
    d.palkind = CI_PAL_256;
    std::memcpy(d.palette, r.palette, sizeof r.palette);
    cls = CI_CLASS_COLOUR;
  } else if (r.depth >= 24) {
    d.kind = CI_KIND_COLOUR;
    d.form = r.type == 3 ? CI_FORM_RGB : CI_FORM_BGR;
    d.palkind = CI_PAL_NONE;
    cls = CI_CLASS_COLOUR;
  } else {
    d.kind = CI_KIND_GREY;
    d.form = 0;
    d.palkind = CI_PAL_NONE;
    cls = CI_CLASS_GREY;
  }
  if (imageClass) *imageClass = cls;
}

// The next coded byte, or EOF past the coded data.
int NextCoded(Reader& r, std::FILE* f) {
  if (r.coded_left <= 0) return EOF;
  --r.coded_left;
  return std::fgetc(f);
}

// Row `lines` of the file (row_file bytes, padding included) into `row`; 0
// or core error 8.
int ReadRow(Reader& r, std::FILE* f, uint8_t* row) {
  if (r.type != 2) {
    if (r.resync && fseeko(f, r.data_offset + int64_t{r.lines} * r.row_file, SEEK_SET) != 0)
      return ci_err(CI_E_CORRUPT);
    r.resync = false;
    if (raster::read_exact(f, row, static_cast<size_t>(r.row_file))) return 0;
    r.resync = true;
    return ci_err(CI_E_CORRUPT);
  }
  int64_t p = 0;
  while (p < r.row_file) {
    if (r.run_left > 0) {
      const int64_t take = std::min<int64_t>(r.run_left, r.row_file - p);
      std::memset(row + p, r.run_value, static_cast<size_t>(take));
      p += take;
      r.run_left -= static_cast<int>(take);
      continue;
    }
    const int b = NextCoded(r, f);
    if (b == EOF) return ci_err(CI_E_CORRUPT);
    if (b != 0x80) {
      row[p++] = static_cast<uint8_t>(b);
      continue;
    }
    const int n = NextCoded(r, f);
    if (n == EOF) return ci_err(CI_E_CORRUPT);
    if (n == 0) {
      row[p++] = 0x80;
      continue;
    }
    const int v = NextCoded(r, f);
    if (v == EOF) return ci_err(CI_E_CORRUPT);
    r.run_left = n + 1;
    r.run_value = static_cast<uint8_t>(v);
  }
  return 0;
}

// The delivered line of one file row.
void Deliver(const Reader& r, const uint8_t* row, uint8_t* out) {
  if (r.depth == 32) {
    for (uint32_t x = 0; x < r.width; ++x) std::memcpy(out + 3 * x, row + 4 * x + 1, 3);
  } else if (r.depth == 1 && r.invert) {
    for (int64_t i = 0; i < r.row_out; ++i) out[i] = static_cast<uint8_t>(~row[i]);
  } else {
    std::memcpy(out, row, static_cast<size_t>(r.row_out));
  }
}

}  // namespace

int sunrasfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kHeader] = {};
  r.header_read = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  r.magic = raster::be32(h);
  r.width = raster::be32(h + 4);
  r.height = raster::be32(h + 8);
  r.depth = raster::be32(h + 12);
  r.length = raster::be32(h + 16);
  r.type = raster::be32(h + 20);
  r.map_type = raster::be32(h + 24);
  r.map_length = raster::be32(h + 28);
  if (r.header_read < kHeader || r.magic != kMagic) return r.header_read;
  r.data_offset = int64_t{kHeader} + r.map_length;
  if (Valid(r)) {
    // Sizes the file must be able to hold.
    r.row_file = (int64_t{r.width} * r.depth + 15) / 16 * 2;
    r.row_out = r.depth == 1 ? (int64_t{r.width} + 7) / 8 : int64_t{r.width} * (r.depth == 8 ? 1 : 3);
    if (r.width == 0 || r.row_file > INT32_MAX / 2 || r.height > INT32_MAX) return ci_err(CI_E_CORRUPT);
    if (fseeko(stream, 0, SEEK_END) != 0) return ci_err(CI_E_CORRUPT);
    r.file_size = ftello(stream);
    if (r.file_size < r.data_offset) return ci_err(CI_E_CORRUPT);
    r.stated_past_end = r.length > 0 && r.data_offset + r.length > r.file_size;
    r.coded_left = r.length > 0 ? r.length : r.file_size - r.data_offset;
  }
  int consumed = kHeader;
  if ((r.map_type == 1 || r.map_type == 2) && r.map_length >= 3) {
    // Reds, greens and blues, each a third of the map.
    const int64_t third = r.map_length / 3;
    r.entries = static_cast<int>(std::min<int64_t>(third, 256));
    uint8_t part[256];
    for (int c = 0; c < 3; ++c) {
      if (fseeko(stream, kHeader + c * third, SEEK_SET) != 0 ||
          !raster::read_exact(stream, part, static_cast<size_t>(r.entries))) {
        r.entries = 0;
        break;
      }
      for (int i = 0; i < r.entries; ++i) r.palette[i][c] = part[i];
    }
    for (int i = 0; i < r.entries; ++i) {
      const uint8_t* e = r.palette[i];
      if (e[0] != e[1] || e[1] != e[2]) r.colour = true;
      r.grey_table[i] = static_cast<uint8_t>((e[0] + e[1] + e[2]) / 3);
    }
    consumed = static_cast<int>(std::min<int64_t>(r.data_offset, INT32_MAX));
  }
  // 1 bit: a set bit is black unless the map makes entry 1 the lighter.
  r.invert = true;
  if (r.depth == 1 && HasMap(r) && r.entries >= 2) {
    const int light0 = r.palette[0][0] + r.palette[0][1] + r.palette[0][2];
    const int light1 = r.palette[1][0] + r.palette[1][1] + r.palette[1][2];
    r.invert = !(light1 > light0);
  }
  fseeko(stream, r.data_offset, SEEK_SET);
  return consumed;
}

int sunrasfr_valid() { return Valid(g_reader) ? 1 : 0; }

void sunrasfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.height);
  request->resolution = 300;
  request->res_known = 0;
  Describe(request->pixdesc, r, &request->image_class);
}

int sunrasfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.lines >= r.height) return r.stated_past_end ? ci_err(CI_E_CORRUPT) : -1;
  if (r.row_out > line->capacity) return ci_err(CI_E_COMPLEX);
  ci_buf& work = io->chan->slot_a.buf;
  if (!ci_buf_reserve(work, static_cast<size_t>(r.row_file))) return ci_err(CI_E_MEMORY);
  const int read = ReadRow(r, io->chan->stream, work.data);
  ++r.lines;
  if (read < 0) return read;
  Deliver(r, work.data, line->buffer);
  Describe(line->pixdesc, r, nullptr);
  line->length = static_cast<int32_t>(r.row_out);
  return line->length;
}

int sunrasfr_seek(ci_io* io, int linesDone, int target) {
  Reader& r = g_reader;
  std::FILE* f = io->chan->stream;
  if (target < 0) return -1;
  if (r.type != 2) {
    // Uncompressed: straight to the row; a row past the data fails when it
    // is read.
    const uint32_t to = std::min<uint32_t>(static_cast<uint32_t>(target), r.height);
    if (fseeko(f, r.data_offset + int64_t{to} * r.row_file, SEEK_SET) != 0) return -1;
    r.lines = to;
    r.resync = false;
    return to == static_cast<uint32_t>(target) ? 0 : -1;
  }
  // Byte-encoded: decoded from the start of the data when the target lies
  // behind, then row by row.
  if (static_cast<uint32_t>(target) < r.lines) {
    if (fseeko(f, r.data_offset, SEEK_SET) != 0) return -1;
    r.lines = 0;
    r.run_left = 0;
    r.coded_left = r.length > 0 ? r.length : r.file_size - r.data_offset;
  }
  ci_buf& work = io->chan->slot_a.buf;
  if (!ci_buf_reserve(work, static_cast<size_t>(r.row_file))) return ci_err(CI_E_MEMORY);
  while (r.lines < static_cast<uint32_t>(target)) {
    if (r.lines >= r.height) return -1;
    const int read = ReadRow(r, f, work.data);
    ++r.lines;
    if (read < 0) return read;
  }
  return 0;
}

void sunrasfr_free() { g_reader.run_left = 0; }
