// Wicks & Wilson WPF reader: the 20 header lines (see wpf.cpp), then the
// rows, 1 for black, inverted to the core's packed bits.
//
// The header's numbers are parsed as whole decimal words: a width of 0 or
// less, a negative line count or data offset is core error 8. A resolution
// of 0 (or one that is not a number) is taken as 300 and reported as not
// known. A row holds (W + 7) / 8 bytes, so that it carries every pixel and a
// width below 8 is not a row of 0 bytes; the bits past the width are
// delivered white. Data that end before the header's last line are core
// error 8 at the first row that cannot be read, never a shorter image.
#include "formats/cad/wpffr.h"

#include <algorithm>
#include <string>

#include "formats/text_lines.h"

CI_MODULE_ID("wpffr.cpp 1.03");

namespace {

constexpr size_t kMostLine = 255;
constexpr int kEndLine = 20;        // the line that begins "W&WEOH"
constexpr int kResolutionLine = 7;
constexpr int kWidthLine = 10;
constexpr int kHeightLine = 11;
constexpr int kOffsetLine = 19;
constexpr int kDefaultResolution = 300;

// Module state: one image is read at a time.
struct Reader {
  bool valid;
  int64_t width;
  int64_t height;
  int resolution;
  bool res_known;
  int64_t row_bytes;
  int64_t data_start;
  int64_t lines;
};

Reader g_reader;

// The first word of a header line as a number; false when there is none.
bool LineNumber(const std::string& line, long long& value) {
  size_t at = 0;
  return text_lines::Number(text_lines::Word(line, at), value);
}

}  // namespace

int wpffr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  std::string text;
  long long resolution = 0, width = 0, height = 0, offset = 0;
  bool haveWidth = false, haveHeight = false, haveOffset = false;
  bool marks = true;
  for (int n = 1; n < kEndLine; ++n) {
    if (text_lines::Read(stream, text, kMostLine) != text_lines::Got::kLine) return 0;
    switch (n) {
      case 1: marks = marks && text_lines::BeginsWith(text, "W&WSOH"); break;
      case 2: marks = marks && text_lines::BeginsWith(text, "RB1"); break;
      case 8: marks = marks && text_lines::BeginsWith(text, "*"); break;
      case kResolutionLine:
        if (!LineNumber(text, resolution)) resolution = 0;
        break;
      case kWidthLine: haveWidth = LineNumber(text, width); break;
      case kHeightLine: haveHeight = LineNumber(text, height); break;
      case kOffsetLine: haveOffset = LineNumber(text, offset); break;
      default: break;
    }
    // Another file is not read to its end looking for the end line.
    if (!marks) return 0;
  }
  // The end line: lines up to one that begins "W&WEOH" are skipped.
  for (;;) {
    if (text_lines::Read(stream, text, kMostLine) != text_lines::Got::kLine) return 0;
    if (text_lines::BeginsWith(text, "W&WEOH")) break;
  }
  r.valid = true;
  if (!haveWidth || !haveHeight || width <= 0 || height < 0 || (haveOffset && offset < 0))
    return ci_err(CI_E_CORRUPT);
  r.width = width;
  r.height = height;
  r.res_known = resolution > 0;
  r.resolution = resolution > 0 ? static_cast<int>(resolution) : kDefaultResolution;
  r.row_bytes = (r.width + 7) / 8;
  const off_t end = ftello(stream);
  if (end < 0) return ci_err(CI_E_CORRUPT);
  r.data_start = end + (haveOffset ? offset : 0);
  if (fseeko(stream, r.data_start, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  return static_cast<int>(std::min<int64_t>(r.data_start, INT32_MAX));
}

int wpffr_valid() { return g_reader.valid ? 1 : 0; }

void wpffr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.height);
  request->resolution = r.resolution;
  request->res_known = r.res_known ? 1 : 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int wpffr_line(ci_io* io, int skip) {
  (void)skip;
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.lines >= r.height) return -1;
  if (r.row_bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  uint8_t* out = line->buffer;
  const size_t n = std::fread(out, 1, static_cast<size_t>(r.row_bytes), io->chan->stream);
  if (n != static_cast<size_t>(r.row_bytes)) return ci_err(CI_E_CORRUPT);
  for (int64_t i = 0; i < r.row_bytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  if (r.width % 8) out[r.row_bytes - 1] |= static_cast<uint8_t>(0xFF >> (r.width % 8));
  ++r.lines;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = static_cast<int32_t>(r.row_bytes);
  return static_cast<int>(r.row_bytes);
}

int wpffr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  Reader& r = g_reader;
  if (target > r.height) return -1;
  if (fseeko(io->chan->stream, r.data_start + target * r.row_bytes, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  r.lines = target;
  return 0;
}

void wpffr_free() {}
