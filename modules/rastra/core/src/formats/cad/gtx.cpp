// GTX raster writer: run records, Group 3 and Group 4 variants.
#include "formats/cad/gtx.h"

#include <cstring>

#include "channel/ci_dispatch.h"
#include "codecs/grp4.h"
#include "rastra_im.h"

// Encodes bilevel run-length lines as one GTX image, and converts its 128-byte header to and from
// bytes. The first line puts out a provisional header and starts the coder; each line is then
// turned into run records, Group 3 or Group 4 bits and written at once. The closing call ends the
// data and rewrites the header with the line count and data length. All state lies in one static
// writer, so images must be written one after another, each with the same variant throughout.
CI_MODULE_ID("gtx 01.00");

namespace {

// Big-endian numbers of `bytes` bytes.
void putBig(uint8_t* p, uint32_t value, int bytes) {
  // Fills from the last byte backwards, so 1000 in two bytes becomes 03 E8; bits that do not fit
  // are dropped.
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) p[i] = uint8_t(value);
}
uint32_t getBig(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void gtx_header_write(uint8_t out[gtx_header_size], const gtx_header& h) {
  // Clearing first keeps the bytes between the fields zero. The offsets below must stay in step
  // with gtx_header_read.
  std::memset(out, 0, gtx_header_size);
  std::memcpy(out, "GTX ", 4);
  out[4] = h.variant;
  out[5] = h.byte5;
  out[6] = h.byte6;
  out[7] = h.byte7;
  putBig(out + 10, h.data_offset, 4);
  putBig(out + 14, h.data_length, 4);
  putBig(out + 18, h.xres10, 4);
  putBig(out + 22, h.yres10, 4);
  putBig(out + 26, h.lines, 4);
  putBig(out + 30, h.width, 4);
  putBig(out + 36, h.word36, 2);
  out[41] = h.byte41;
  putBig(out + 50, h.word50, 2);
  out[53] = h.align;
  out[54] = h.bitorder;
}

gtx_header gtx_header_read(const uint8_t in[gtx_header_size]) {
  gtx_header h;
  h.variant = in[4];
  h.byte5 = in[5];
  h.byte6 = in[6];
  h.byte7 = in[7];
  h.data_offset = getBig(in + 10, 4);
  h.data_length = getBig(in + 14, 4);
  h.xres10 = getBig(in + 18, 4);
  h.yres10 = getBig(in + 22, 4);
  h.lines = getBig(in + 26, 4);
  h.width = getBig(in + 30, 4);
  h.word36 = uint16_t(getBig(in + 36, 2));
  h.byte41 = in[41];
  h.word50 = uint16_t(getBig(in + 50, 2));
  h.align = in[53];
  h.bitorder = in[54];
  return h;
}

namespace {

constexpr int kMaxLines = 65535;
// A run record holds the end position of a black run in bits 16 to 30 and its length in bits 0 to
// 14, which leaves bits 31 and 15 for these two flags.
constexpr uint32_t kEndOfImage = 0x80000000u;
constexpr uint32_t kEndOfLine = 0x8000u;

struct GtxWriter {
  int variant = 0;
  int64_t start = 0;  // file offset of the header
  gtx_header header;
  g4_coder coder;  // variant 2; variant 1 codes into coder.bits
  g4_line line;
  uint32_t lastRecord = 0;
  bool lsb = false;
} g_gtx;

// Hands over the whole coded bytes, in the selected bit order.
int writeBits(std::FILE* f) {
  g4_bits& bits = g_gtx.coder.bits;
  g4_bits_drain(bits);
  if (g_gtx.lsb) g4_bits_reverse(bits, 0);
  return g4_write_all(f, bits.data, g4_bits_take(bits));
}

int writeRecord(std::FILE* f, uint32_t record) {
  uint8_t bytes[4];
  putBig(bytes, record, 4);
  // Kept so that finish can write the same record again with the end-of-image bit added.
  g_gtx.lastRecord = record;
  return g4_write_all(f, bytes, 4);
}

// Variant 0: a record for every black stretch; the end of line on the one
// that ends the line, or on a record of its own at width - 1.
int writeRecords(std::FILE* f, const g4_line& line) {
  // Black runs lie between pos[k - 1] and pos[k] for odd k. At width 100, black from 10 to 30
  // gives 0x001E0014 and then the closing record 0x00638000; black from 90 to 100 gives 0x0064800A
  // alone.
  const int width = line.width;
  for (int k = 1; k < line.count; k += 2) {
    const uint32_t end = uint32_t(line.pos[k]), length = uint32_t(line.pos[k] - line.pos[k - 1]);
    const bool last = line.pos[k] == width;
    const int result = writeRecord(f, (end << 16) | (last ? kEndOfLine : 0) | length);
    if (result != 0) return result;
    if (last) return 0;
  }
  // A length of 0 adds no black. Width 0 is caught because -1 would spill into the end-of-image
  // bit.
  return writeRecord(f, (uint32_t(width > 0 ? width - 1 : 0) << 16) | kEndOfLine);
}

// Variant 1: one byte-aligned line: the runs, the end of line, zero fill.
int writeGroup3(std::FILE* f, const g4_line& line) {
  g4_bits& bits = g_gtx.coder.bits;
  if (!g4_encode_1d(bits, line, G4_LONG_2560) || !g4_bits_reserve(bits, 4)) return ci_err(CI_E_MEMORY);
  g4_put(bits, ci_eol);
  // The fill makes the next line start on a byte boundary, as the header's align value of 1
  // states.
  g4_bits_align(bits);
  return writeBits(f);
}

// Writes the header again where the image began.
int headerAtStart(std::FILE* f) {
  uint8_t bytes[gtx_header_size];
  gtx_header_write(bytes, g_gtx.header);
  if (fseeko(f, g_gtx.start, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  return g4_write_all(f, bytes, sizeof bytes);
}

int finish(std::FILE* f, int linesDone) {
  GtxWriter& w = g_gtx;
  int result = 0;
  switch (w.variant) {
    // There is a record to change because finish runs only after at least one line, and each line
    // writes one or more.
    case 0:
      // The file's last record gets the end-of-image bit.
      if (std::fseek(f, -4, SEEK_END) != 0) return ci_err(CI_E_DISK_FULL);
      result = writeRecord(f, w.lastRecord | kEndOfImage);
      break;
    case 1:
      if (!g4_bits_reserve(w.coder.bits, 8)) return ci_err(CI_E_MEMORY);
      g4_put(w.coder.bits, ci_eol);
      g4_put(w.coder.bits, ci_eol);
      g4_bits_align(w.coder.bits);
      result = writeBits(f);
      break;
    default:
      result = g4_encode_eofb(w.coder.bits) ? writeBits(f) : ci_err(CI_E_MEMORY);
      break;
  }
  if (result != 0) return result;
  if (fseeko(f, 0, SEEK_END) != 0) return ci_err(CI_E_DISK_FULL);
  // The data length counts the image's bytes only, from its start.
  const int64_t length = int64_t{ftello(f)} - w.start;
  // Also catches a failed ftello, whose -1 gives a negative length.
  if (length < gtx_header_size) return ci_err(CI_E_DISK_FULL);
  if (length - gtx_header_size > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  w.header.data_length = uint32_t(length - gtx_header_size);
  w.header.lines = uint32_t(linesDone);
  // Comes last: it needs the final length and leaves the file position just behind the header.
  result = headerAtStart(f);
  if (result == 0 && (std::fflush(f) != 0 || std::ferror(f))) result = ci_err(CI_E_DISK_FULL);
  return result;
}

}  // namespace

int gtx_write(ci_io* io, int variant) {
  if (variant < 0 || variant > 2) return ci_err(CI_E_FORMAT);
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  GtxWriter& w = g_gtx;

  if (line->length <= 0 || !line->buffer) {
    // Without any line no header was written, so there is nothing to end; the buffers are freed
    // whether or not finish succeeds.
    const int result = chan->lines_done > 0 ? finish(f, chan->lines_done) : 0;
    g4_coder_free(w.coder);
    g4_line_free(w.line);
    return result;
  }
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);

  if (chan->lines_done <= 0) {
    const int width = im_width_line(line);
    // Run records hold 15-bit positions.
    if (variant == 0 && width > 32767) return ci_err(CI_E_COMPLEX);
    const int32_t* options = ci_options(CI_TYPE_RNL);
    w.variant = variant;
    // Run records ignore the bit order option, as they are written as whole big-endian numbers.
    w.lsb = variant != 0 && options && options[0] != 0;
    w.header = gtx_header{};
    w.header.variant = uint8_t(variant);
    w.header.xres10 = w.header.yres10 = uint32_t(line->resolution) * 10;
    w.header.width = uint32_t(width);
    w.header.bitorder = w.lsb ? 1 : 0;
    w.lastRecord = 0;
    w.start = g4_image_start(f);
    // Run records need this too: their lines are unpacked to the width kept in the coder.
    if (!g4_coder_start(w.coder, width)) return ci_err(CI_E_MEMORY);
    uint8_t bytes[gtx_header_size];
    gtx_header_write(bytes, w.header);
    const int result = g4_write_all(f, bytes, sizeof bytes);
    if (result != 0) return result;
  }

  int result;
  if (variant == 2) {
    result = g4_coder_line(w.coder, line->buffer, line->length, G4_LONG_2496);
    if (result == 0) result = writeBits(f);
  } else if (!g4_line_from_runs(w.line, line->buffer, line->length, w.coder.width)) {
    result = ci_err(CI_E_MEMORY);
  } else {
    result = variant == 0 ? writeRecords(f, w.line) : writeGroup3(f, w.line);
  }
  return result != 0 ? result : line->length;
}
