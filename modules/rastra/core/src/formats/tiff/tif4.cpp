/*
 * Writes a bilevel image line by line as Group 4 strips, keeping its state in one global Writer
 * between calls. The first line triggers Begin, which writes a provisional directory; each line is
 * then coded and written at once, and EndStrip closes a strip before the next one starts. The
 * closing call ends the last strip and has fixed_tiff::Finish append the strip arrays and
 * overwrite the directory with the final values.
 */
#include "formats/tiff/tif4.h"

#include <vector>

#include "channel/ci_dispatch.h"
#include "formats/tiff/fixed_tiff.h"
#include "codecs/grp4.h"
#include "rastra_im.h"
#include "formats/tiff/tiff.h"

CI_MODULE_ID("tif4 01.04");

namespace {

using fixed_tiff::Entry;

// Offset of the first rational: 8 header bytes + 2 for the entry count + 20 entries of 12 + 4 for
// the next directory = 254. Adding or removing an entry in Block moves it.
constexpr uint32_t kRationals = 254;
static_assert(kRationals + 16 == tif4_data_offset);

struct Writer {
  fixed_tiff::Strips strips;
  g4_coder coder;
  int64_t start = 0;
  int64_t strip_start = 0;
  int width = 0;
  int resolution = 0;
  bool started = false;
};
Writer g_writer;

// With one strip, `offsets` and `counts` are the strip's own offset and length; with more, they
// are the places of the arrays. The entry list must stay the same between the two writes, or the
// second would overrun the image data.
std::vector<uint8_t> Block(const Writer& w, int64_t lines, uint32_t strips, uint32_t offsets, uint32_t counts) {
  const std::vector<Entry> entries = {
      {TIFF_NEW_SUBFILE_TYPE, fixed_tiff::kLong, 1, 0},
      {TIFF_SUBFILE_TYPE, fixed_tiff::kShort, 1, 1},
      {TIFF_IMAGE_WIDTH, fixed_tiff::SizeType(w.width), 1, uint32_t(w.width)},
      {TIFF_IMAGE_LENGTH, fixed_tiff::SizeType(lines), 1, uint32_t(lines)},
      {TIFF_BITS_PER_SAMPLE, fixed_tiff::kShort, 1, 1},
      {TIFF_COMPRESSION, fixed_tiff::kShort, 1, 4},
      {TIFF_PHOTOMETRIC, fixed_tiff::kShort, 1, 0},
      {TIFF_THRESHHOLDING, fixed_tiff::kShort, 1, 1},
      {TIFF_FILL_ORDER, fixed_tiff::kShort, 1, 1},
      {TIFF_STRIP_OFFSETS, fixed_tiff::kLong, strips, offsets},
      {TIFF_ORIENTATION, fixed_tiff::kShort, 1, 1},
      {TIFF_SAMPLES_PER_PIXEL, fixed_tiff::kShort, 1, 1},
      {TIFF_ROWS_PER_STRIP, fixed_tiff::kLong, 1, tif4_strip_lines},
      {TIFF_STRIP_BYTE_COUNTS, fixed_tiff::kLong, strips, counts},
      {TIFF_MIN_SAMPLE_VALUE, fixed_tiff::kShort, 1, 0},
      {TIFF_MAX_SAMPLE_VALUE, fixed_tiff::kShort, 1, 1},
      {TIFF_X_RESOLUTION, fixed_tiff::kRational, 1, kRationals},
      {TIFF_Y_RESOLUTION, fixed_tiff::kRational, 1, kRationals + 8},
      {TIFF_PLANAR_CONFIG, fixed_tiff::kShort, 1, 1},
      {TIFF_RESOLUTION_UNIT, fixed_tiff::kShort, 1, 2},
  };
  std::vector<uint8_t> tail;
  fixed_tiff::PutRational(tail, uint32_t(w.resolution), 1);
  fixed_tiff::PutRational(tail, uint32_t(w.resolution), 1);
  return fixed_tiff::Block(entries, tail);
}

int Begin(Writer& w, std::FILE* f, const ci_io* io) {
  const ci_line* line = io->line;
  w.resolution = line->resolution;
  // A closing call without any line before it has no width to take, so the image gets width 0.
  w.width = (line->length > 0 && line->buffer) ? int(ci_image_width(io, im_width_line(line))) : 0;
  w.start = g4_image_start(f);
  int r = w.strips.Begin(f, w.start);
  if (r == 0 && !g4_coder_start(w.coder, w.width)) r = ci_err(CI_E_MEMORY);
  // The length 0 and byte count 0 are placeholders until the close. This write also leaves the
  // stream at the data offset.
  if (r == 0) r = fixed_tiff::WriteHeader(f, w.start, Block(w, 0, 1, tif4_data_offset, 0));
  if (r != 0) {
    w.strips.Drop();
    g4_coder_free(w.coder);
    return r;
  }
  w.strip_start = tif4_data_offset;
  w.started = true;
  return 0;
}

// Ends the T.6 stream of the current strip and records the strip.
int EndStrip(Writer& w, std::FILE* f) {
  if (!g4_encode_eofb(w.coder.bits)) return ci_err(CI_E_MEMORY);
  const int r = g4_write_all(f, w.coder.bits.data, g4_bits_take(w.coder.bits));
  // Add takes the strip's end from the stream position, so it must follow the write.
  return r != 0 ? r : w.strips.Add(w.strip_start);
}

}  // namespace

int tif4_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  Writer& w = g_writer;
  const int64_t lines = chan->lines_done;

  if (line->length <= 0 || !line->buffer) {
    // An image closed without lines still becomes a file, with one strip that holds just the end
    // code.
    if (!w.started) {
      const int r = Begin(w, f, io);
      if (r != 0) return r;
    }
    w.started = false;
    const int r = EndStrip(w, f);
    g4_coder_free(w.coder);
    // An error in `r` is passed on rather than returned here, so that Finish still deletes the
    // temporary files.
    return fixed_tiff::Finish(f, w.start, w.strips, r, [&](uint32_t strips, uint32_t offsets, uint32_t counts) {
      return Block(w, lines, strips, offsets, counts);
    });
  }
  if (lines >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  // `lines` counts the lines before this one: 0 starts an image, even if an earlier one was never
  // closed, and 512 starts the second strip.
  if (lines <= 0 || !w.started) {
    const int r = Begin(w, f, io);
    if (r != 0) return r;
  } else if (lines % tif4_strip_lines == 0) {
    // A new strip is a new T.6 stream from a white reference line.
    int r = EndStrip(w, f);
    if (r == 0 && !g4_coder_start(w.coder, w.width)) r = ci_err(CI_E_MEMORY);
    if (r != 0) return r;
    w.strip_start = w.strips.Here();
  }
  int r = g4_coder_line(w.coder, line->buffer, line->length, G4_LONG_2560);
  if (r == 0) r = g4_write_all(f, w.coder.bits.data, g4_bits_take(w.coder.bits));
  // Success reports the input line's length, not the number of coded bytes.
  return r != 0 ? r : line->length;
}
