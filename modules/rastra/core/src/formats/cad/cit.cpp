// Intergraph CIT writer: the shared Group 4 coder (grp4.h) with its bytes
// mirrored for the file's least-significant-bit-first order.
#include "formats/cad/cit.h"

#include "codecs/grp4.h"
#include "formats/cad/intergraph_header.h"
#include "rastra_im.h"

CI_MODULE_ID("cit 01.03");

namespace {

constexpr uint8_t kFlag = 0;

// Module state: one CIT image is written at a time.
struct Writer {
  g4_coder coder;
  int64_t start = 0;  // where the header lies
  uint32_t width = 0;
  int dpi = 0;
  bool started = false;
};
Writer g_writer;

int WriteHeader(std::FILE* f, const Writer& w, uint32_t lines) {
  return intergraph::put_header(f, w.start, intergraph::kTypeCit, kFlag, w.width, lines, w.dpi);
}

// Writes the whole coded bytes, bit-mirrored; the partial last byte stays
// with the coder.
int WriteCoded(std::FILE* f, g4_bits& bits) {
  g4_bits_drain(bits);
  g4_bits_reverse(bits, 0);
  return g4_write_all(f, bits.data, g4_bits_take(bits));
}

int Begin(Writer& w, std::FILE* f, const ci_io* io) {
  const ci_line* line = io->line;
  if (line->resolution > intergraph::kMostDpi) return ci_err(CI_E_COMPLEX);
  const int64_t width = ci_image_width(io, im_width_line(line));
  if (width < 0 || width > INT32_MAX) return ci_err(CI_E_COMPLEX);
  w.width = static_cast<uint32_t>(width);
  w.dpi = line->resolution;
  w.start = g4_image_start(f);
  if (!g4_coder_start(w.coder, static_cast<int>(width))) return ci_err(CI_E_MEMORY);
  const int r = WriteHeader(f, w, 0);
  if (r != 0) return r;
  w.started = true;
  return 0;
}

}  // namespace

int cit_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;

  if (line->length <= 0 || !line->buffer) {
    if (!w.started) return 0;  // no line was taken: nothing to end
    w.started = false;
    int r = g4_encode_eofb(w.coder.bits) ? 0 : ci_err(CI_E_MEMORY);
    if (r == 0) r = WriteCoded(f, w.coder.bits);
    g4_coder_free(w.coder);
    if (r != 0) return r;
    const int64_t lines = chan->lines_done < intergraph::kMostLines ? chan->lines_done : intergraph::kMostLines;
    r = WriteHeader(f, w, static_cast<uint32_t>(lines));
    if (r == 0 && std::fflush(f) != 0) r = ci_err(CI_E_DISK_FULL);
    return r;
  }
  if (chan->lines_done >= intergraph::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0 || !w.started) {
    g4_coder_free(w.coder);
    w.started = false;
    const int r = Begin(w, f, io);
    if (r != 0) return r;
  }
  int r = g4_coder_line(w.coder, line->buffer, line->length, G4_LONG_2560);
  if (r == 0) r = WriteCoded(f, w.coder.bits);
  return r != 0 ? r : line->length;
}
