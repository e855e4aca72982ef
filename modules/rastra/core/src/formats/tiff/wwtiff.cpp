/*
 * Writes an uncompressed bilevel TIFF one packed line per call, with state kept between calls in
 * one global writer, so one file is written at a time. The first line puts down a provisional
 * header and directory, later lines are appended behind it, and every hundredth line closes a
 * strip. The closing call records the last strip and supplies the directory again with the final
 * line count and strip tables.
 */
#include "formats/tiff/wwtiff.h"

#include <cstring>
#include <vector>

#include "channel/ci_dispatch.h"
#include "formats/tiff/fixed_tiff.h"
#include "codecs/grp4.h"
#include "formats/tiff/tiff.h"

CI_MODULE_ID("wwtiff 01.04");

namespace {

using fixed_tiff::Entry;

constexpr char kDescription[] = "Brixal Image";
constexpr char kMake[] = "Brixal Ltd";
constexpr char kModel[] = "ZMK";
// Follows the 8-byte file header and a directory of 17 entries: 8 + 2 + 17 * 12 + 4 = 218. Adding
// or removing an entry in Block moves this and every offset after it.
constexpr uint32_t kRationals = 218;
// Four rationals of 8 bytes each come first: 218 + 32 = 250.
constexpr uint32_t kDescriptionAt = 250;
constexpr uint32_t kMakeAt = kDescriptionAt + sizeof kDescription;
constexpr uint32_t kModelAt = kMakeAt + sizeof kMake;
static_assert(kModelAt + sizeof kModel == wwtiff_data_offset);

struct Writer {
  fixed_tiff::Strips strips;
  int64_t start = 0;
  // Counted from the start of the image, like wwtiff_data_offset, not from the start of the file.
  int64_t strip_start = 0;
  int64_t width = 0;
  int resolution = 0;
  bool started = false;
};
Writer g_writer;

// The size does not depend on the arguments, so the provisional block and the final one both end
// where the image data begin.
std::vector<uint8_t> Block(const Writer& w, int64_t lines, uint32_t strips, uint32_t offsets, uint32_t counts) {
  const auto n = [](size_t s) { return uint32_t(s); };
  // TIFF wants directory entries in ascending tag order.
  const std::vector<Entry> entries = {
      {TIFF_SUBFILE_TYPE, fixed_tiff::kShort, 1, 1},
      {TIFF_IMAGE_WIDTH, fixed_tiff::SizeType(w.width), 1, uint32_t(w.width)},
      {TIFF_IMAGE_LENGTH, fixed_tiff::SizeType(lines), 1, uint32_t(lines)},
      {TIFF_COMPRESSION, fixed_tiff::kShort, 1, 1},
      {TIFF_PHOTOMETRIC, fixed_tiff::kShort, 1, 1},
      {TIFF_FILL_ORDER, fixed_tiff::kShort, 1, 1},
      {270, fixed_tiff::kAscii, n(sizeof kDescription), kDescriptionAt},
      {271, fixed_tiff::kAscii, n(sizeof kMake), kMakeAt},
      {272, fixed_tiff::kAscii, n(sizeof kModel), kModelAt},
      {TIFF_STRIP_OFFSETS, fixed_tiff::kLong, strips, offsets},
      {TIFF_ORIENTATION, fixed_tiff::kShort, 1, 1},
      {TIFF_ROWS_PER_STRIP, fixed_tiff::kLong, 1, wwtiff_strip_lines},
      {TIFF_STRIP_BYTE_COUNTS, fixed_tiff::kLong, strips, counts},
      {TIFF_X_RESOLUTION, fixed_tiff::kRational, 1, kRationals},
      {TIFF_Y_RESOLUTION, fixed_tiff::kRational, 1, kRationals + 8},
      {286, fixed_tiff::kRational, 1, kRationals + 16},
      {287, fixed_tiff::kRational, 1, kRationals + 24},
  };
  // The order and sizes here must match kRationals, kDescriptionAt, kMakeAt and kModelAt.
  std::vector<uint8_t> tail;
  fixed_tiff::PutRational(tail, uint32_t(w.resolution), 1);
  fixed_tiff::PutRational(tail, uint32_t(w.resolution), 1);
  fixed_tiff::PutRational(tail, 0, 1);
  fixed_tiff::PutRational(tail, 0, 1);
  for (const char* text : {kDescription, kMake, kModel}) tail.insert(tail.end(), text, text + std::strlen(text) + 1);
  return fixed_tiff::Block(entries, tail);
}

int Begin(Writer& w, std::FILE* f, const ci_line* line) {
  w.resolution = line->resolution;
  // Whole bytes count as pixels, padding included: a 10-byte line gives a width of 80.
  w.width = int64_t(line->length > 0 ? line->length : 0) * 8;
  w.start = g4_image_start(f);
  int r = w.strips.Begin(f, w.start);
  if (r == 0) r = fixed_tiff::WriteHeader(f, w.start, Block(w, 0, 1, wwtiff_data_offset, 0));
  if (r != 0) {
    w.strips.Drop();
    return r;
  }
  w.strip_start = wwtiff_data_offset;
  w.started = true;
  return 0;
}

}  // namespace

int wwtiff_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  Writer& w = g_writer;
  const int64_t lines = chan->lines_done;

  if (line->length <= 0 || !line->buffer) {
    // A close without any line before it still produces a header and one strip entry.
    if (!w.started) {
      const int r = Begin(w, f, line);
      if (r != 0) return r;
    }
    w.started = false;
    const int r = w.strips.Add(w.strip_start);
    return fixed_tiff::Finish(f, w.start, w.strips, r, [&](uint32_t strips, uint32_t offsets, uint32_t counts) {
      return Block(w, lines, strips, offsets, counts);
    });
  }
  if (lines >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (lines <= 0 || !w.started) {
    const int r = Begin(w, f, line);
    if (r != 0) return r;
  } else if (int64_t(line->length) * 8 != w.width) {
    // Strips of fixed-size rows: a line of another length would shift every
    // row after it.
    return ci_err(CI_E_WIDTH);
  } else if (lines % wwtiff_strip_lines == 0) {
    const int r = w.strips.Add(w.strip_start);
    if (r != 0) return r;
    w.strip_start = w.strips.Here();
  }
  const int r = g4_write_all(f, line->buffer, size_t(line->length));
  return r != 0 ? r : line->length;
}
