// Intergraph CIT reader: the shared Group 4 decoder (grp4fr.h) over the file,
// bits taken least significant first, with checkpoints every 256 lines for
// the forward seeks.
//
// The decoder stops for want of a code both at an end-of-line code (which
// ends a CIT image early: the end of the image) and where the data runs out
// inside a code (a damaged file: core error 8, never a shorter image). The
// two are told apart by decoding the line once more over a copy of its bytes
// followed by zero bits: zero bits never complete an end-of-line code, so
// only an end of line that lies in the file stops that decoding too.
#include "formats/cad/citfr.h"

#include <vector>

#include "codecs/grp4fr.h"
#include "formats/cad/intergraph_header.h"

CI_MODULE_ID("citfr 01.02");

namespace {

// Zero bytes after the copy of a line's bytes: more than a code's bits, so
// that no lookup runs out of data.
constexpr int kZeroTail = 16;
// Bytes past the stop the decoder may have loaded and not used: the bits it
// holds (up to 64) and a byte.
constexpr int64_t kHeldBytes = 9;

// Module state: one CIT file is read at a time.
struct Reader {
  intergraph::header header;
  g4_decoder dec;
  g4_checkpoints checkpoints;
  std::FILE* file = nullptr;
  int32_t lines = 0;   // lines decoded
  int failed = 0;      // the error every further line gives, once one failed
  bool ready = false;  // the decoder stands at line `lines`
  bool ended = false;  // an end-of-line code ended the image
};
Reader g_reader;

bool SameHeader(const intergraph::header& a, const intergraph::header& b) {
  return a.data_type == b.data_type && a.data_start == b.data_start && a.width == b.width && a.lines == b.lines;
}

int Start(Reader& r) {
  if (r.ready) return 0;
  if (!r.file || !g4_source_file(r.dec.src, r.file, r.header.data_start, -1, true) ||
      !g4_decoder_start(r.dec, r.header.width))
    return ci_err(CI_E_MEMORY);
  r.lines = 0;
  g4_checkpoints_store(r.checkpoints, 0, r.dec);
  r.ready = true;
  return 0;
}

// Whether the decoding of the line that began at bit `from` and stopped at
// bit `stop` for want of a code stopped at an end-of-line code (true) or
// because the data ran out (false).
bool StoppedAtEndOfLine(Reader& r, int64_t from, int64_t stop) {
  const int64_t size = g4_stream_size(r.file);
  const int64_t first = from / 8;
  int64_t last = stop / 8 + kHeldBytes;
  if (size >= 0 && last > size) last = size;
  if (last < first) return false;
  std::vector<uint8_t> copy(static_cast<size_t>(last - first) + kZeroTail, 0);
  if (fseeko(r.file, first, SEEK_SET) != 0) return false;
  const size_t got = std::fread(copy.data(), 1, static_cast<size_t>(last - first), r.file);
  std::fill(copy.begin() + static_cast<std::ptrdiff_t>(got), copy.end(), 0);
  g4_source src;
  g4_source_memory(src, copy.data(), static_cast<int64_t>(copy.size()), true);
  g4_line line;
  const bool endOfLine = g4_source_seek(src, from % 8) && g4_decode_2d(src, r.dec.reference, line, r.dec.width) == -1;
  g4_line_free(line);
  return endOfLine;
}

// Decodes the next line into the decoder's reference line.
int Next(Reader& r) {
  if (r.failed != 0) return r.failed;
  if (r.ended || r.lines >= r.header.lines) return -1;
  const int64_t from = g4_source_tell(r.dec.src);
  int result = g4_decoder_line(r.dec);
  if (result == -1) {
    if (StoppedAtEndOfLine(r, from, g4_source_tell(r.dec.src))) {
      r.ended = true;
      return -1;
    }
    result = ci_err(CI_E_CORRUPT);
  }
  if (result != 0) {
    if (result != ci_err(CI_E_MEMORY)) r.failed = result;
    return result;
  }
  if (++r.lines % 256 == 0) g4_checkpoints_store(r.checkpoints, r.lines, r.dec);
  return 0;
}

}  // namespace

int citfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  const intergraph::header before = r.header;
  const std::FILE* file = r.file;
  const int read = intergraph::read_header(stream, r.header);
  // The checkpoints of a rewind stay; another file's go.
  if (read != 0 || stream != file || !SameHeader(before, r.header)) g4_checkpoints_free(r.checkpoints);
  r.file = stream;
  r.lines = 0;
  r.failed = 0;
  r.ready = false;
  r.ended = false;
  if (read != 0) return read;
  if (fseeko(stream, r.header.data_start, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  return static_cast<int>(r.header.data_start);
}

int citfr_valid() { return intergraph::header_valid(g_reader.header, intergraph::kTypeCit) ? 1 : 0; }

void citfr_info(o_i* request) { intergraph::header_info(g_reader.header, request); }

int citfr_line(ci_io* io) {
  Reader& r = g_reader;
  if (r.header.width <= 0) return -1;  // an image without pixels has no lines
  int result = Start(r);
  if (result == 0) result = Next(r);
  if (result != 0) return result;
  return g4_hand_out_line(r.dec, io->rline);
}

int citfr_seek(ci_io* /*io*/, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  if (r.header.width <= 0) return target <= 0 ? 0 : -1;
  int result = Start(r);
  if (result != 0) return result;
  const int block = target / 256 * 256;
  if (r.lines < block && r.failed == 0 && !r.ended && g4_checkpoints_restore(r.checkpoints, block, r.dec))
    r.lines = block;
  while (r.lines < target) {
    result = Next(r);
    if (result != 0) return result;
  }
  return 0;
}

void citfr_free() {
  Reader& r = g_reader;
  g4_decoder_free(r.dec);
  g4_checkpoints_free(r.checkpoints);
  r = Reader{};
}
