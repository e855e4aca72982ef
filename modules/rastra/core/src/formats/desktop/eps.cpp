// Encapsulated PostScript writer. The file is text with CR LF line ends: 14
// header lines that set up the `image` (bilevel) or `colorimage` (grey, RGB)
// operator, one line of upper-case hexadecimal digits per image line, and
// "grestore" "showpage". Every number of the header is at least five
// characters wide, right-aligned, so that the header can be rewritten in
// place once the number of lines is known.
//
// The rewrite keeps each number in the width it was first written in (the
// line count, its negation in the image matrix and the height in points
// depend on the lines written): the line that would need a wider one is
// refused with core error 7, so the header that closes the file always fits
// and states the lines that were written. On a printer sink nothing can be
// rewritten: the header states the announced height, lines past it are
// dropped and missing ones are written white.
//
// The header states the image's own width W (ci_image_width: the open
// request's width when the first line holds it, else the line's pixels),
// and every row is B bytes, what the interpreter takes for a row of W
// pixels: (W + 7) / 8 bilevel, W grey, 3W RGB. The string read per row and
// the data's lines so coincide; a row padded to an even length would shift
// every later row. A bilevel row's bits past W are white. A resolution of 0
// is taken as 300.
#include "formats/desktop/eps.h"

#include <algorithm>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "rastra_im.h"

CI_MODULE_ID("eps.cpp 2.05");

namespace {

constexpr int kDefaultResolution = 300;
constexpr int kPointsPerInch = 72;
constexpr int kFieldWidth = 5;
constexpr char kTrailer[] = "grestore\r\nshowpage\r\n";
constexpr char kHex[] = "0123456789ABCDEF";

// The widths of the numbers that depend on the line count.
struct Widths {
  int h72 = kFieldWidth;  // the height in points (bounding box, moveto, scale)
  int h = kFieldWidth;    // the line count
  int neg_h = kFieldWidth;  // its negation in the image matrix
};

std::string Field(int64_t value, int width) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
  return std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

int FieldLength(int64_t value) { return static_cast<int>(Field(value, kFieldWidth).size()); }

int64_t Points(int64_t pixels, int64_t resolution) { return pixels * kPointsPerInch / resolution; }

std::string Header(int64_t width, int64_t height, int bits, int components, int64_t rowBytes, int64_t resolution,
                   const Widths& wd) {
  const std::string w72 = Field(Points(width, resolution), kFieldWidth);
  const std::string h72 = Field(Points(height, resolution), wd.h72);
  const std::string w = Field(width, kFieldWidth);
  const std::string h = Field(height, wd.h);
  const std::string zero = Field(0, kFieldWidth);
  std::string t = "%!PS-Adobe-2.0 EPSF-1.2\r\n%%BoundingBox: 0 0 " + w72 + " " + h72 + "\r\n";
  t += "%%Creator: Velmora Imaging\r\n%%EndComments\r\n";
  t += "gsave\r\n/picstr " + Field(rowBytes, kFieldWidth) + " string def\r\n";
  t += "0 " + h72 + " moveto\r\n" + w72 + " " + h72 + " scale\r\n0 -1 rmoveto\r\ncurrentpoint translate\r\n";
  t += w + " " + h + " " + Field(bits, kFieldWidth) + "\r\n";
  t += "[" + w + " " + zero + " " + zero + " " + Field(-height, wd.neg_h) + " " + zero + " " + h + " ]\r\n";
  t += "{ currentfile picstr readhexstring pop }\r\n";
  if (bits == 1) t += "image\r\n";
  else t += components == 3 ? "false 3 colorimage\r\n" : "false 1 colorimage\r\n";
  return t;
}

// Module state: one image is written at a time.
struct Writer {
  ci_pixdesc desc;     // the rows' kind: packed bilevel, grey or RGB, no palette
  int bits;
  int components;
  int64_t width;       // pixels
  int64_t row_bytes;   // B
  int64_t resolution;
  int64_t announced;   // the height the first header states
  int64_t written;     // rows written
  int64_t start;       // where the header begins
  bool printer;        // a printer sink: one pass, nothing rewritten
  Widths widths;
};

Writer g_writer;

bool Put(std::FILE* f, const void* bytes, int64_t n) { return n <= 0 || ci_fwrite(bytes, 1, n, f) == n; }

// The lines count `lines` fits every field the first header gave it.
bool Fits(const Writer& w, int64_t lines) {
  return FieldLength(lines) <= w.widths.h && FieldLength(-lines) <= w.widths.neg_h &&
         FieldLength(Points(lines, w.resolution)) <= w.widths.h72;
}

// Writes one row (B bytes) as a text line, through `text` (2B + 2 bytes).
bool PutRow(std::FILE* f, const uint8_t* row, int64_t n, uint8_t* text) {
  for (int64_t i = 0; i < n; ++i) {
    text[2 * i] = static_cast<uint8_t>(kHex[row[i] >> 4]);
    text[2 * i + 1] = static_cast<uint8_t>(kHex[row[i] & 15]);
  }
  text[2 * n] = '\r';
  text[2 * n + 1] = '\n';
  return Put(f, text, 2 * n + 2);
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = ci_output_state().stream;
  if (w.printer) {
    // The white lines the header promised.
    ci_buf& buf = io->chan->slot_b.buf;
    if (!ci_buf_reserve(buf, static_cast<size_t>(3 * w.row_bytes + 2))) return ci_err(CI_E_MEMORY);
    std::memset(buf.data, 0xFF, static_cast<size_t>(w.row_bytes));
    for (; w.written < w.announced; ++w.written)
      if (!PutRow(f, buf.data, w.row_bytes, buf.data + w.row_bytes)) return ci_err(CI_E_DISK_FULL);
  }
  if (!Put(f, kTrailer, sizeof kTrailer - 1)) return ci_err(CI_E_DISK_FULL);
  if (w.printer) return 0;
  const std::string header =
      Header(w.width, w.written, w.bits, w.components, w.row_bytes, w.resolution, w.widths);
  if (ci_fseek(f, w.start, SEEK_SET) != 0 || !Put(f, header.data(), static_cast<int64_t>(header.size())) ||
      ci_fseek(f, 0, SEEK_END) != 0 || std::fflush(f) != 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

// Sets the writer up from the first line (already in its row kind).
int Begin(Writer& w, const ci_io* io, int64_t length, int height) {
  const ci_pixdesc& d = w.desc;
  w.bits = d.kind == CI_KIND_BILEVEL ? 1 : 8;
  w.components = d.kind == CI_KIND_COLOUR ? 3 : 1;
  if (d.kind == CI_KIND_BILEVEL) {
    w.width = ci_image_width(io, 8 * length);
    w.row_bytes = (w.width + 7) / 8;
  } else {
    w.width = length / w.components;
    w.row_bytes = w.width * w.components;
  }
  if (w.width <= 0) return ci_err(CI_E_COMPLEX);
  if (w.row_bytes > INT32_MAX / 4) return ci_err(CI_E_COMPLEX);
  w.resolution = io->line->resolution > 0 ? io->line->resolution : kDefaultResolution;
  w.announced = std::max(height, 0);
  w.written = 0;
  w.printer = ci_printer_sink != 0;
  w.widths.h72 = FieldLength(Points(w.announced, w.resolution));
  w.widths.h = FieldLength(w.announced);
  w.widths.neg_h = FieldLength(-w.announced);
  std::FILE* f = ci_output_state().stream;
  w.start = w.printer ? 0 : ci_ftell(f);
  if (w.start < 0) w.start = 0;
  const std::string header =
      Header(w.width, w.announced, w.bits, w.components, w.row_bytes, w.resolution, Widths{});
  return Put(f, header.data(), static_cast<int64_t>(header.size())) ? 0 : ci_err(CI_E_DISK_FULL);
}

}  // namespace

std::string eps_header(int64_t width, int64_t height, int bits, int components, int64_t rowBytes,
                       int64_t resolution) {
  return Header(width, height, bits, components, rowBytes, resolution > 0 ? resolution : kDefaultResolution,
                Widths{});
}

int eps_write(ci_io* io, int height) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return Complete(io);
  const bool first = chan->lines_done <= 0;
  if (first) {
    w.desc = ci_pixdesc{};
    w.desc.kind = line.pixdesc.kind == CI_KIND_BILEVEL ? CI_KIND_BILEVEL
                  : line.pixdesc.kind == CI_KIND_GREY ? CI_KIND_GREY
                                                       : CI_KIND_COLOUR;
    w.desc.form = w.desc.kind == CI_KIND_BILEVEL ? CI_FORM_PACKED : w.desc.kind == CI_KIND_COLOUR ? CI_FORM_RGB : 0;
    w.desc.palkind = CI_PAL_NONE;
  }

  // The row in the image's kind (a palette expanded, another kind
  // converted), then its text.
  ci_buf& buf = chan->slot_b.buf;
  const uint8_t* bytes = line.buffer;
  int64_t length = line.length;
  const ci_pixdesc& d = line.pixdesc;
  const bool same = d.kind == w.desc.kind && d.palkind == CI_PAL_NONE &&
                    (d.kind != CI_KIND_BILEVEL || d.form == CI_FORM_PACKED) &&
                    (d.kind != CI_KIND_COLOUR || d.form == CI_FORM_RGB);
  int64_t converted = 0;
  if (!same) {
    const int need = im_convert_size(&w.desc, line.buffer, line.length, &line.pixdesc);
    if (need < 0) return need;
    converted = need;
    if (!ci_buf_reserve(buf, static_cast<size_t>(converted))) return ci_err(CI_E_MEMORY);
    ci_pixdesc target = w.desc;
    const int n = im_convert(buf.data, need, &target, line.buffer, line.length, &line.pixdesc);
    if (n <= 0) return n < 0 ? n : ci_err(CI_E_FORMAT);
    bytes = buf.data;
    length = n;
  }
  if (first) {
    const int begun = Begin(w, io, length, height);
    if (begun < 0) return begun;
  }
  if (w.printer && w.written >= w.announced) return line.length;  // past the announced height: dropped
  if (!w.printer && !Fits(w, w.written + 1)) return ci_err(CI_E_MAX_LINES);
  // Behind the converted line: the row (B bytes), then its text (2B + 2).
  const int64_t rowAt = converted;
  if (!ci_buf_reserve(buf, static_cast<size_t>(rowAt + 3 * w.row_bytes + 2))) return ci_err(CI_E_MEMORY);
  if (!same) bytes = buf.data;  // the reserve may have moved it
  uint8_t* row = buf.data + rowAt;
  const int64_t take = std::min(length, w.row_bytes);
  std::memmove(row, bytes, static_cast<size_t>(take));
  std::memset(row + take, 0xFF, static_cast<size_t>(w.row_bytes - take));
  if (w.bits == 1 && w.width % 8) row[(w.width - 1) / 8] |= static_cast<uint8_t>(0xFF >> (w.width % 8));
  if (!PutRow(ci_output_state().stream, row, w.row_bytes, row + w.row_bytes)) return ci_err(CI_E_DISK_FULL);
  ++w.written;
  return line.length;
}
