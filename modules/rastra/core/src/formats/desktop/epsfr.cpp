// Encapsulated PostScript reader for files of our writer's layout: 14
// header lines (see eps.cpp), then one line of hexadecimal digits per row.
//
// The header is read as words, never scanned into fixed buffers: lines 1 to
// 4 must begin as the writer's do, line 6 must be "/picstr <B> string def",
// line 11 three numbers (width, height, bits per sample) and line 14 either
// "image" (1 bit) or "<word> <components> <word>". A row is B bytes, and B
// must be what the width, bits and components need; a data line is exactly
// 2B hexadecimal digits, so nothing is written past the row. Data that end
// before the header's last line, or a line that is anything else, are core
// error 8 at that line, never a shorter image; after the last row the
// lines "grestore" and "showpage" must follow (else error 8 at the read
// after it: the file was cut or holds more rows than it states).
#include "formats/desktop/epsfr.h"

#include <string>

#include "formats/text_lines.h"

CI_MODULE_ID("epsfr.cpp 1.03");

namespace {

constexpr size_t kMostLine = 255;
constexpr int kHeaderLines = 14;
constexpr int kResolution = 300;

// Module state: one image is read at a time.
struct Reader {
  bool valid;
  int64_t width;
  int64_t height;
  int bits;
  int components;
  int64_t row_bytes;
  int64_t lines;
  bool damaged;
  bool ended;  // the trailer was read after the last row
};

Reader g_reader;

void Describe(const Reader& r, ci_pixdesc& d) {
  d.palkind = CI_PAL_NONE;
  if (r.bits == 1) {
    d.kind = CI_KIND_BILEVEL;
    d.form = CI_FORM_PACKED;
  } else if (r.components == 3) {
    d.kind = CI_KIND_COLOUR;
    d.form = CI_FORM_RGB;
  } else {
    d.kind = CI_KIND_GREY;
    d.form = 0;
  }
}

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one data line into `out` (null: skips); 0, or core error 8.
int ReadRow(const Reader& r, std::FILE* f, uint8_t* out) {
  for (int64_t i = 0; i < r.row_bytes; ++i) {
    const int hi = HexValue(std::getc(f));
    const int lo = hi < 0 ? -1 : HexValue(std::getc(f));
    if (lo < 0) return ci_err(CI_E_CORRUPT);
    if (out) out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  int c = std::getc(f);
  if (c == '\r') c = std::getc(f);
  // The last row may end the file without its line end.
  return c == '\n' || c == EOF ? 0 : ci_err(CI_E_CORRUPT);
}

// Reads one line that must be `word`, then CR LF or LF.
bool ReadWord(std::FILE* f, const char* word) {
  for (const char* p = word; *p; ++p)
    if (std::getc(f) != *p) return false;
  int c = std::getc(f);
  if (c == '\r') c = std::getc(f);
  return c == '\n';
}

int NextRow(Reader& r, std::FILE* f, uint8_t* out) {
  if (r.damaged) return ci_err(CI_E_CORRUPT);
  if (r.ended) return -1;
  if (r.lines >= r.height) {
    // The rows end with the trailer: a file cut before its end, or one that
    // holds more rows than its header states, is damaged.
    r.damaged = !ReadWord(f, "grestore") || !ReadWord(f, "showpage");
    r.ended = !r.damaged;
    return r.damaged ? ci_err(CI_E_CORRUPT) : -1;
  }
  const int result = ReadRow(r, f, out);
  if (result < 0) {
    r.damaged = true;
    return result;
  }
  ++r.lines;
  return 0;
}

}  // namespace

int epsfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  std::string text;
  int64_t read = 0;
  long long picstr = -1, width = 0, height = -1, bits = 0, components = 0;
  bool marks = true;
  for (int n = 1; n <= kHeaderLines && marks; ++n) {
    if (text_lines::Read(stream, text, kMostLine) != text_lines::Got::kLine) return 0;
    read += static_cast<int64_t>(text.size()) + 2;
    size_t at = 0;
    switch (n) {
      case 1: marks = text_lines::BeginsWith(text, "%!PS-Adobe-2.0 EPSF-1.2"); break;
      case 2: marks = text_lines::BeginsWith(text, "%%BoundingBox"); break;
      case 3: marks = text_lines::BeginsWith(text, "%%Creator"); break;
      case 4: marks = text_lines::BeginsWith(text, "%%EndComments"); break;
      case 6:
        marks = text_lines::Word(text, at) == "/picstr" && text_lines::Number(text_lines::Word(text, at), picstr) &&
                text_lines::Word(text, at) == "string" && text_lines::Word(text, at) == "def";
        break;
      case 11:
        marks = text_lines::Number(text_lines::Word(text, at), width) &&
                text_lines::Number(text_lines::Word(text, at), height) &&
                text_lines::Number(text_lines::Word(text, at), bits);
        break;
      case 14:
        if (text_lines::BeginsWith(text, "image")) {
          components = 1;
        } else {
          marks = !text_lines::Word(text, at).empty() && text_lines::Number(text_lines::Word(text, at), components) &&
                  !text_lines::Word(text, at).empty();
        }
        break;
      default: break;
    }
  }
  // 1 bit only with `image`; 8 bits with one or three components.
  r.valid = marks && ((bits == 1 && components == 1) || (bits == 8 && (components == 1 || components == 3)));
  if (!r.valid) return 0;
  r.bits = static_cast<int>(bits);
  r.components = static_cast<int>(components);
  if (width <= 0 || height < 0) return ci_err(CI_E_CORRUPT);
  r.width = width;
  r.height = height;
  r.row_bytes = bits == 1 ? (width + 7) / 8 : width * components;
  if (picstr != r.row_bytes || r.row_bytes > INT32_MAX) return ci_err(CI_E_CORRUPT);
  return static_cast<int>(read);
}

int epsfr_valid() { return g_reader.valid ? 1 : 0; }

void epsfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.height);
  request->resolution = kResolution;
  request->res_known = 0;
  request->image_class = r.bits == 1 ? CI_CLASS_BILEVEL : r.components == 3 ? CI_CLASS_COLOUR : CI_CLASS_GREY;
  Describe(r, request->pixdesc);
}

int epsfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (!skip && r.row_bytes > line->capacity) return ci_err(CI_E_COMPLEX);
  const int result = NextRow(r, io->chan->stream, skip ? nullptr : line->buffer);
  if (result < 0) return result;
  if (skip) return static_cast<int>(r.row_bytes);
  if (r.bits == 1 && r.width % 8) line->buffer[r.row_bytes - 1] |= static_cast<uint8_t>(0xFF >> (r.width % 8));
  Describe(r, line->pixdesc);
  line->length = static_cast<int32_t>(r.row_bytes);
  return static_cast<int>(r.row_bytes);
}

int epsfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  Reader& r = g_reader;
  while (r.lines < target) {
    const int result = NextRow(r, io->chan->stream, nullptr);
    if (result < 0) return result;
  }
  return 0;
}

void epsfr_free() {}
