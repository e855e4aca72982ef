/*
 * Splits a bilevel image into fax-wide vertical strips and pages of fax_page_lines lines, one
 * Group 3 one-dimensional file per strip and page, either raw or wrapped in a TIFF header. Lines
 * arrive one per call: the first sets up the shared writer and creates a page's files, each line
 * is cut and coded into every strip, and an empty call ends the page and resets the writer. Coded
 * bits pass from a strip's bit buffer to its gathered bytes and then to its file, which is open
 * only while being written. One image can be written at a time.
 */
#include "formats/tiff/fax.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "channel/ci_dispatch.h"
#include "codecs/data.h"
#include "formats/tiff/fixed_tiff.h"
#include "codecs/grp4.h"
#include "rastra_im.h"
#include "formats/tiff/tiff.h"

CI_MODULE_ID("fax 02.03");

namespace {

// Coded bytes a column gathers before they are appended to its file.
constexpr size_t kFlushBytes = 16384;
constexpr int kRtcEols = 6;
// File offset of the two resolution rationals: 8 header bytes, 2 for the entry count, 15 entries
// of 12 bytes, 4 for the next-directory offset and 2 of padding make 196. Another entry in
// FaxTiffHead moves it by 12.
constexpr uint32_t kFaxTiffRationals = 196;

struct Column {
  g4_bits bits;
  std::vector<uint8_t> out;
  std::string name;
};

struct Writer {
  std::vector<Column> columns;
  g4_line line;
  g4_line piece;
  std::string path;
  int64_t width = 0;
  // Runs on across pages: with 3 columns the first page takes 0 to 2 and the second 3 to 5.
  int counter = 0;
  int resolution = 0;
  bool tiff = false;
  bool started = false;
};
Writer g_writer;

// Must run directly after the failed open, before another call can change errno. Both results are
// negative.
int OpenError() { return errno > 0 ? -errno : ci_err(CI_E_DISK_FULL); }

std::vector<uint8_t> FaxTiffHead(int resolution, int64_t lines, int64_t dataBytes) {
  using fixed_tiff::Entry;
  const uint32_t n = uint32_t(lines);
  // TIFF wants the entries in ascending tag order. Fill order 2 matches the bit reversal in Take,
  // and T4 options 0 matches the one-dimensional coding without byte-aligned end-of-line codes in
  // CodeLine.
  const std::vector<Entry> entries = {
      {TIFF_IMAGE_WIDTH, fixed_tiff::kLong, 1, fax_columns_width},
      {TIFF_IMAGE_LENGTH, fixed_tiff::kLong, 1, n},
      {TIFF_BITS_PER_SAMPLE, fixed_tiff::kShort, 1, 1},
      {TIFF_COMPRESSION, fixed_tiff::kShort, 1, 3},
      {TIFF_PHOTOMETRIC, fixed_tiff::kShort, 1, 0},
      {TIFF_FILL_ORDER, fixed_tiff::kShort, 1, 2},
      {TIFF_STRIP_OFFSETS, fixed_tiff::kLong, 1, faxtif_data_offset},
      {TIFF_SAMPLES_PER_PIXEL, fixed_tiff::kShort, 1, 1},
      {TIFF_ROWS_PER_STRIP, fixed_tiff::kLong, 1, n},
      {TIFF_STRIP_BYTE_COUNTS, fixed_tiff::kLong, 1, uint32_t(dataBytes)},
      {TIFF_X_RESOLUTION, fixed_tiff::kRational, 1, kFaxTiffRationals},
      {TIFF_Y_RESOLUTION, fixed_tiff::kRational, 1, kFaxTiffRationals + 8},
      {TIFF_T4_OPTIONS, fixed_tiff::kLong, 1, 0},
      {TIFF_RESOLUTION_UNIT, fixed_tiff::kShort, 1, 2},
      // Page 1 of 1: two SHORTs in the value field.
      {297, fixed_tiff::kShort, 2, 0x00010001},
  };
  std::vector<uint8_t> tail = {0, 0};
  fixed_tiff::PutRational(tail, uint32_t(resolution), 1);
  fixed_tiff::PutRational(tail, uint32_t(resolution), 1);
  return fixed_tiff::Block(entries, tail);
}

// Appends a column's gathered bytes to its file.
int Flush(Column& c) {
  if (c.out.empty()) return 0;
  std::FILE* f = std::fopen(c.name.c_str(), "ab");
  if (!f) return OpenError();
  int r = g4_write_all(f, c.out.data(), c.out.size());
  // Buffered bytes may reach the disk only at the close, so its failure counts too, but an earlier
  // error is kept.
  if (std::fclose(f) != 0 && r == 0) r = ci_err(CI_E_DISK_FULL);
  c.out.clear();
  return r;
}

// Moves the whole coded bytes of a column, bit-reversed, to its gathered
// bytes, and appends them to the file when enough are pending.
int Take(Column& c) {
  // Bits short of a whole byte stay pending and lead the next line's codes; this happens only for
  // TIFF, as raw FAX lines are aligned first.
  g4_bits_drain(c.bits);
  g4_bits_reverse(c.bits, 0);
  const size_t n = g4_bits_take(c.bits);
  c.out.insert(c.out.end(), c.bits.data, c.bits.data + n);
  return c.out.size() >= kFlushBytes ? Flush(c) : 0;
}

// Creates the files of a new page, numbered on from the counter.
int OpenPage(Writer& w) {
  for (Column& c : w.columns) {
    if (w.counter > fax_most_files) return ci_err(CI_E_MAX_LINES);
    c.name = fax_file_name(w.path, w.counter, w.tiff);
    ++w.counter;
    std::FILE* f = std::fopen(c.name.c_str(), "wb");
    if (!f) return OpenError();
    int r = 0;
    // A placeholder with 0 lines and 0 bytes holds the space, so that Flush can append coded data
    // behind it.
    if (w.tiff) r = fixed_tiff::WriteHeader(f, 0, FaxTiffHead(w.resolution, 0, 0));
    if (std::fclose(f) != 0 && r == 0) r = ci_err(CI_E_DISK_FULL);
    if (r != 0) return r;
    c.bits.size = 0;
    c.bits.pending = 0;
    c.bits.acc = 0;
    c.out.clear();
  }
  return 0;
}

// Ends every file of the page: six end-of-line codes, zero bits to the byte;
// a FAX TIFF file gets its line count and data length.
int EndPage(Writer& w, int64_t lines) {
  for (Column& c : w.columns) {
    // Six 12-bit codes are 72 bits; with up to 7 pending bits they fit in 16 bytes.
    if (!g4_bits_reserve(c.bits, 16)) return ci_err(CI_E_MEMORY);
    for (int i = 0; i < kRtcEols; ++i) g4_put(c.bits, ci_eol);
    g4_bits_align(c.bits);
    int r = Take(c);
    if (r == 0) r = Flush(c);
    if (r != 0 || !w.tiff) {
      if (r != 0) return r;
      continue;
    }
    // "r+b" keeps the coded data, where "wb" would empty the file. The final header has the
    // placeholder's size and overwrites just that.
    std::FILE* f = std::fopen(c.name.c_str(), "r+b");
    if (!f) return OpenError();
    if (fseeko(f, 0, SEEK_END) != 0) r = ci_err(CI_E_DISK_FULL);
    const int64_t length = r == 0 ? int64_t(ftello(f)) : 0;
    // The strip byte count is a 32-bit field.
    if (r == 0 && length - faxtif_data_offset > int64_t(UINT32_MAX)) r = ci_err(CI_E_COMPLEX);
    if (r == 0) r = fixed_tiff::WriteHeader(f, 0, FaxTiffHead(w.resolution, lines, length - faxtif_data_offset));
    if (std::fclose(f) != 0 && r == 0) r = ci_err(CI_E_DISK_FULL);
    if (r != 0) return r;
  }
  return 0;
}

void Reset(Writer& w) {
  for (Column& c : w.columns) g4_bits_free(c.bits);
  w.columns.clear();
  g4_line_free(w.line);
  g4_line_free(w.piece);
  w.started = false;
}

int Begin(Writer& w, ci_io* io, bool tiff) {
  Reset(w);
  const ci_line* line = io->line;
  w.tiff = tiff;
  w.path = io->chan->path;
  w.resolution = line->resolution;
  w.width = ci_image_width(io, im_width_line(line));
  if (w.width <= 0) return ci_err(CI_E_CORRUPT);
  // Rounded up: an image one pixel wider than a column needs two. File numbers start at 0, hence
  // the limit of fax_most_files + 1.
  const int64_t columns = (w.width + fax_columns_width - 1) / fax_columns_width;
  if (columns > fax_most_files + 1) return ci_err(CI_E_MAX_LINES);
  w.counter = 0;
  w.columns.resize(size_t(columns));
  // FAX TIFF names never take the output path itself: that file goes.
  if (tiff) std::remove(w.path.c_str());
  const int r = OpenPage(w);
  if (r != 0) return r;
  w.started = true;
  return 0;
}

// Codes one line into every column: end of line, the runs, zero bits up to
// 192 bits counted from the start of the column's buffer (FAX: then to the
// byte).
int CodeLine(Writer& w, const ci_line* line) {
  // The line is widened to whole columns, so the last slice is as wide as the others.
  const int64_t padded = int64_t(w.columns.size()) * fax_columns_width;
  if (!g4_line_from_runs(w.line, line->buffer, line->length, int(padded))) return ci_err(CI_E_MEMORY);
  for (size_t k = 0; k < w.columns.size(); ++k) {
    Column& c = w.columns[k];
    if (!g4_line_slice(w.piece, w.line, int(k) * fax_columns_width, fax_columns_width)) return ci_err(CI_E_MEMORY);
    if (!g4_bits_reserve(c.bits, g4_line_bound(w.piece) + fax_min_line_bits / 8 + 8)) return ci_err(CI_E_MEMORY);
    g4_put(c.bits, ci_eol);
    if (!g4_encode_1d(c.bits, w.piece, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
    // A line of 170 bits gets 16 zero bits and then 6, reaching 192. For TIFF, bits left pending
    // from the line before count towards the minimum.
    for (int64_t bits = int64_t(c.bits.size) * 8 + c.bits.pending; bits < fax_min_line_bits;) {
      const int fill = int(std::min<int64_t>(16, fax_min_line_bits - bits));
      g4_put(c.bits, ci_code{fill, 0});
      bits += fill;
    }
    if (!w.tiff) g4_bits_align(c.bits);
    const int r = Take(c);
    if (r != 0) return r;
  }
  return 0;
}

}  // namespace

int fax_pages_write(ci_io* io, bool tiff) {
  const ci_line* line = io->line;
  Writer& w = g_writer;
  const int64_t lines = io->chan->lines_done;
  if (line->length <= 0 || !line->buffer) {
    if (!w.started) return 0;
    const int64_t rest = lines % fax_page_lines;
    // A new page opens only when its first line arrives, so a remainder of 0 at the close means a
    // full page, not an empty one.
    const int r = EndPage(w, rest == 0 ? fax_page_lines : rest);
    Reset(w);
    return r;
  }
  if (lines >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (lines <= 0 || !w.started) {
    // `tiff` matters only here; later calls use the value stored in the writer.
    const int r = Begin(w, io, tiff);
    if (r != 0) {
      Reset(w);
      return r;
    }
  } else if (lines % fax_page_lines == 0) {
    int r = EndPage(w, fax_page_lines);
    if (r == 0) r = OpenPage(w);
    if (r != 0) return r;
  }
  const int r = CodeLine(w, line);
  return r != 0 ? r : line->length;
}

// Cuts at the first dot of the last path component. With counter 7, "dir/drawing.fax" becomes
// "dir/drawing.007" for FAX, and "dir/drawi007.tif" for TIFF, which keeps at most 5 characters of
// the name. FAX replaces up to three characters after the dot, so "a.tiff" gives "a.007f".
std::string fax_file_name(const std::string& path, int counter, bool tiff) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", counter);
  const size_t slash = path.find_last_of('/');
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find('.', begin);
  if (tiff) {
    const size_t end = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, begin + std::min<size_t>(5, end - begin)) + digits + ".tif";
  }
  if (dot == std::string::npos) return path + "." + digits;
  const size_t after = std::min(path.size(), dot + 4);
  return path.substr(0, dot + 1) + digits + path.substr(after);
}

int fax_write(ci_io* io) { return fax_pages_write(io, false); }
