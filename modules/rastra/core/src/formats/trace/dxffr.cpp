// DXF trace reader: indexes the TRACE entities of a text drawing file and
// composes lines from them exactly as the DXB reader does. Coordinates are
// real numbers in inches or millimetres, as the DXF option block says;
// each becomes the nearest pixel at 300 dots per inch. The drawing ends at
// its "EOF" line: a file that ends before it, or inside a TRACE entity, is
// refused as damaged (core error 8).
#include "formats/trace/dxffr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "formats/trace/dxbfr.h"

CI_MODULE_ID("dxffr.cpp 1.0");

namespace {

constexpr int kLineMax = 255;

struct Reader {
  trace_reader index;
  double unit;  // inches or millimetres a pixel
};

Reader g_dxf;

int32_t ToPixels(const char* text) {
  const double v = std::strtod(text, nullptr) / g_dxf.unit;
  if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1000000000 : -1000000000;
  return static_cast<int32_t>(std::floor(v + 0.5));
}

// The four x values of the entity whose first x value line lies at
// `offset`: lines 0, 4, 8 and 12 from there.
bool FetchDxf(trace_reader& r, ci_chan* chan, int64_t offset, int32_t x[4]) {
  const uint8_t* bytes;
  const size_t n = trace_reader_bytes(r, chan, offset, 13 * kLineMax, &bytes);
  size_t at = 0;
  for (int line = 0; line <= 12; ++line) {
    if (at >= n) return false;
    const size_t begin = at;
    while (at < n && bytes[at] != '\n') ++at;
    if (line % 4 == 0) {
      char text[kLineMax + 1];
      const size_t len = std::min<size_t>(at - begin, kLineMax);
      std::memcpy(text, bytes + begin, len);
      text[len] = 0;
      x[line / 4] = ToPixels(text);
    }
    ++at;
  }
  return true;
}

bool Starts(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

double OptionUnit() {
  const int32_t* words = ci_options(CI_TYPE_DXF);
  return (words && words[1] == 1) ? 25.4 / 300 : 1.0 / 300;
}

int Index(std::FILE* f) {
  trace_reader& r = g_dxf.index;
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  const int begun = trace_reader_begin(r, f, FetchDxf);
  if (begun < 0) return begun;
  g_dxf.unit = OptionUnit();
  std::rewind(f);
  char line[kLineMax];
  bool ended = false;
  while (std::fgets(line, sizeof line, f)) {
    if (Starts(line, "TRACE")) {
      char code[kLineMax];
      if (!std::fgets(line, sizeof line, f) || !std::fgets(line, sizeof line, f) ||
          !std::fgets(code, sizeof code, f))
        return ci_err(CI_E_CORRUPT);
      if (std::atoi(code) == 62 && (!std::fgets(line, sizeof line, f) || !std::fgets(code, sizeof code, f)))
        return ci_err(CI_E_CORRUPT);
      const int64_t offset = ftello(f);
      int32_t v[8];
      bool whole = true;
      for (int i = 0; i < 8 && whole; ++i) {
        whole = std::fgets(line, sizeof line, f) != nullptr;
        if (whole) v[i] = ToPixels(line);
        if (whole && i < 7) whole = std::fgets(code, sizeof code, f) != nullptr;
      }
      if (!whole) return ci_err(CI_E_CORRUPT);
      const int32_t x[4] = {v[0], v[2], v[4], v[6]};
      const int32_t top = std::max(v[1], v[5]);
      if (!trace_reader_add(r, offset, x, v[1], v[5], top)) return ci_err(CI_E_TMPFILE);
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
      if (Starts(line, "EOF")) {
        ended = true;
        break;
      }
      if (!Starts(line, "SECTION") && !Starts(line, "HEADER") && !Starts(line, "ENDSEC") &&
          !Starts(line, "TABLES") && !Starts(line, "BLOCKS") && !Starts(line, "ENTITIES"))
        return ci_err(CI_E_HEADER);
    }
  }
  if (!ended) return ci_err(CI_E_CORRUPT);
  trace_reader_finish(r, f);
  return 0;
}

}  // namespace

int dxffr_open(std::FILE* stream) {
  if (g_dxf.unit == OptionUnit() && trace_reader_reuse(g_dxf.index, stream)) return 0;
  const int indexed = Index(stream);
  if (indexed < 0) trace_reader_free(g_dxf.index);
  return indexed;
}

int dxffr_valid() { return 1; }

void dxffr_info(o_i* request) { trace_reader_info(g_dxf.index, request); }

int dxffr_line(ci_io* io) { return trace_reader_line(g_dxf.index, io); }

int dxffr_seek(ci_io* io, int linesDone, int target) { return trace_reader_seek(g_dxf.index, linesDone, target); }

void dxffr_free() { trace_reader_free(g_dxf.index); }
