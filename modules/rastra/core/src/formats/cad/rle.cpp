// Intergraph RLE writer: a record of run words a line behind the shared
// Intergraph header.
#include "formats/cad/rle.h"

#include <algorithm>

#include "formats/cad/intergraph_header.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("rle 01.03");

namespace {

constexpr uint8_t kFlag = 1;
constexpr uint32_t kRecordType = 0x5900;
constexpr int kHeadWords = 4;    // type, words to follow, line number, offset
constexpr int kCountedHead = 2;  // the words to follow count line number and offset
constexpr int64_t kLongestRun = 65535;
constexpr int64_t kMostWords = 65535;  // the 16-bit words to follow

// Module state: one RLE image is written at a time.
struct Writer {
  int64_t start = 0;
  uint32_t width = 0;
  int dpi = 0;
  bool started = false;
};
Writer g_writer;

int WriteHeader(std::FILE* f, const Writer& w, uint32_t lines) {
  return intergraph::put_header(f, w.start, intergraph::kTypeRle, kFlag, w.width, lines, w.dpi);
}

}  // namespace

int64_t rle_record_bound(int length, uint32_t width) {
  // A run word per run byte, a leading white run of 0 and the closing white
  // run, and two words for every split of a run longer than a word holds.
  const int64_t words = kHeadWords + (length > 0 ? length : 0) + 2 + 2 * (int64_t{width} / kLongestRun + 1);
  return 2 * words;
}

int rle_record(const uint8_t* runs, int length, uint32_t width, uint16_t number, uint8_t* out) {
  uint8_t* w = out + 2 * kHeadWords;
  auto put = [&](int64_t run) {
    while (run > kLongestRun) {
      raster::put_le16(w, static_cast<uint32_t>(kLongestRun));
      raster::put_le16(w + 2, 0);
      w += 4;
      run -= kLongestRun;
    }
    raster::put_le16(w, static_cast<uint32_t>(run));
    w += 2;
  };
  // The run being gathered: its colour and pixels; the first is white.
  bool white = true;
  int64_t pending = 0;
  int64_t left = width;  // pixels the width still takes
  for (int i = 0; i < length && runs[i] != 0 && left > 0; ++i) {
    const bool runWhite = (runs[i] & 0x80) != 0;
    const int64_t pixels = std::min<int64_t>(runs[i] & 0x7F, left);
    left -= pixels;
    if (runWhite != white) {
      put(pending);  // a line that starts black puts a white run of 0 first
      white = runWhite;
      pending = 0;
    }
    pending += pixels;
  }
  if (left > 0 && !white) {
    put(pending);
    pending = 0;
  }
  put(pending + left);
  const int64_t runWords = (w - out) / 2 - kHeadWords;
  if (runWords + kCountedHead > kMostWords) return ci_err(CI_E_COMPLEX);
  raster::put_le16(out, kRecordType);
  raster::put_le16(out + 2, static_cast<uint32_t>(runWords + kCountedHead));
  raster::put_le16(out + 4, number);
  raster::put_le16(out + 6, 0);
  return static_cast<int>(w - out);
}

int rle_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;

  if (line->length <= 0 || !line->buffer) {
    if (!w.started) return 0;  // no line was taken: nothing to complete
    w.started = false;
    const int64_t lines = chan->lines_done < intergraph::kMostLines ? chan->lines_done : intergraph::kMostLines;
    int r = WriteHeader(f, w, static_cast<uint32_t>(lines));
    if (r == 0 && std::fflush(f) != 0) r = ci_err(CI_E_DISK_FULL);
    return r;
  }
  if (chan->lines_done >= intergraph::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0 || !w.started) {
    w.started = false;
    if (line->resolution > intergraph::kMostDpi) return ci_err(CI_E_COMPLEX);
    const int64_t width = ci_image_width(io, im_width_line(line));
    if (width < 0 || width > INT32_MAX) return ci_err(CI_E_COMPLEX);
    w.width = static_cast<uint32_t>(width);
    w.dpi = line->resolution;
    const off_t at = ftello(f);
    w.start = at < 0 ? 0 : at;
    const int r = WriteHeader(f, w, 0);
    if (r != 0) return r;
    w.started = true;
  }
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, static_cast<size_t>(rle_record_bound(line->length, w.width)))) return ci_err(CI_E_MEMORY);
  const int n = rle_record(line->buffer, line->length, w.width, static_cast<uint16_t>(chan->lines_done + 1), buf.data);
  if (n < 0) return n;
  if (!raster::write_exact(f, buf.data, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  return line->length;
}
