// Eyestar scanner image reader. A record's data is length x 8 - 12 coded
// bits and the final end-of-line code; a record too short to hold that code
// is damaged (core error 8), and so are codes that reach into it. Coded
// lines are decoded with the core's T.4 one-dimensional decoder (most
// significant bit first) into the image's width and delivered as run
// bytes, white up to the next multiple of 8 pixels; other records as packed
// bytes, (length x 8 - 12) / 8 of them, never past the width's bytes. A
// record missing or cut before the header's height is an error (core
// error 8) at the line it should hold.
#include "formats/cad/imgcmfr.h"

#include <cstring>

#include "codecs/grp4fr.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("imgcmfr.cpp 01.03");

namespace {

constexpr int kHeader = 256;
constexpr char kSignature[] = "MICROTEK";
constexpr int kResolutionAt = 16;
constexpr int kKindAt = 24;
constexpr int kLinesAt = 25;
constexpr int kWidthAt = 27;
constexpr uint8_t kCoded = 0x20;
constexpr int kEolBits = 12;

struct Reader {
  int header_read;
  uint8_t header[kHeader];
  int width, height, resolution;
  int lines;  // delivered or failed
  g4_line line;
};

Reader g_reader;

// The next record's flag and data (into `work`): the data's length, or
// core error 8 when the record is missing, cut or shorter than its end of
// line.
int ReadRecord(std::FILE* f, ci_buf& work, int& flag) {
  uint8_t head[3];
  if (!raster::read_exact(f, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  flag = head[0];
  const int length = raster::le16(head + 1);
  if (int64_t{length} * 8 < kEolBits) return ci_err(CI_E_CORRUPT);
  if (!ci_buf_reserve(work, static_cast<size_t>(length))) return ci_err(CI_E_MEMORY);
  if (!raster::read_exact(f, work.data, static_cast<size_t>(length))) return ci_err(CI_E_CORRUPT);
  return length;
}

}  // namespace

int imgcmfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r.header_read = static_cast<int>(std::fread(r.header, 1, sizeof r.header, stream));
  r.width = raster::le16(r.header + kWidthAt);
  r.height = raster::le16(r.header + kLinesAt);
  r.resolution = 0;
  r.lines = 0;
  bool digits = true;
  for (int i = 0; i < 3; ++i) {
    const int c = r.header[kResolutionAt + i];
    if (c < '0' || c > '9') digits = false;
    r.resolution = r.resolution * 10 + (c - '0');
  }
  if (!digits) r.resolution = 0;
  return r.header_read;
}

int imgcmfr_valid() {
  const Reader& r = g_reader;
  return r.header_read == kHeader && std::memcmp(r.header, kSignature, sizeof kSignature - 1) == 0 &&
                 r.header[kKindAt] == 1 && r.resolution > 0 && r.width > 0
             ? 1
             : 0;
}

void imgcmfr_info(o_i* request) {
  const Reader& r = g_reader;
  g4_runs_info(request, r.width, r.height, r.resolution);
}

int imgcmfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.lines >= r.height) return -1;
  if (!line->buffer || line->capacity <= 0) return ci_err(CI_E_COMPLEX);
  ++r.lines;
  ci_buf& work = io->chan->slot_a.buf;
  int flag = 0;
  const int length = ReadRecord(io->chan->stream, work, flag);
  if (length < 0) return length;
  const int64_t codedBits = int64_t{length} * 8 - kEolBits;
  if (flag != kCoded) {
    const int64_t bytes = codedBits / 8;
    if (bytes > (int64_t{r.width} + 7) / 8) return ci_err(CI_E_CORRUPT);
    if (bytes > line->capacity) return ci_err(CI_E_COMPLEX);
    std::memcpy(line->buffer, work.data, static_cast<size_t>(bytes));
    line->pixdesc.kind = CI_KIND_BILEVEL;
    line->pixdesc.form = CI_FORM_PACKED;
    line->pixdesc.palkind = CI_PAL_NONE;
    line->length = static_cast<int32_t>(bytes);
    return line->length > 0 ? line->length : ci_err(CI_E_CORRUPT);
  }
  g4_source src;
  g4_source_memory(src, work.data, length, false);
  const int decoded = g4_decode_1d(src, r.line, r.width, false);
  const int64_t used = g4_source_tell(src);
  g4_source_free(src);
  if (decoded == -1) return ci_err(CI_E_CORRUPT);
  if (decoded < 0) return decoded;
  if (used > codedBits) return ci_err(CI_E_CORRUPT);
  const int pad = static_cast<int>((int64_t{r.width} + 7) / 8 * 8 - r.width);
  const int n = g4_line_runs(r.line, pad, line->buffer, line->capacity);
  if (n < 0) return n;
  g4_runs_desc(line->pixdesc);
  line->length = n;
  return n;
}

int imgcmfr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  ci_buf& work = io->chan->slot_a.buf;
  while (r.lines < target) {
    if (r.lines >= r.height) return -1;
    ++r.lines;
    int flag = 0;
    const int length = ReadRecord(io->chan->stream, work, flag);
    if (length < 0) return length;
  }
  return 0;
}

void imgcmfr_free() { g4_line_free(g_reader.line); }
