// VIF run-pair reader: a 4-byte little-endian header (lines, width), then per
// line the number of black runs and their pairs, counted from the right edge
// (see run_pairs.h). Data that end before the header's last line are core
// error 8 at the first line that cannot be read, never a shorter image.
#include "formats/runlength/viffr.h"

#include "formats/runlength/run_pairs.h"

CI_MODULE_ID("viffr.cpp 01.02");

namespace {

constexpr int kHeader = 4;
constexpr int kDefaultResolution = 300;

run_pairs::Reader g_reader;

}  // namespace

int viffr_open(std::FILE* stream) {
  run_pairs::Reader& r = g_reader;
  r = run_pairs::Reader{};
  r.layout = {false, true};
  uint8_t head[kHeader];
  if (!raster::read_exact(stream, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  r.height = raster::le16(head);
  r.width = raster::le16(head + 2);
  if (r.width <= 0) return ci_err(CI_E_CORRUPT);
  r.resolution = kDefaultResolution;
  r.res_known = false;
  const int prepared = run_pairs::Prepare(r);
  return prepared < 0 ? prepared : kHeader;
}

int viffr_valid() { return 1; }

void viffr_info(o_i* request) { run_pairs::Info(g_reader, request); }

int viffr_line(ci_io* io, int skip) { return run_pairs::ReadLine(g_reader, io, skip); }

int viffr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  return run_pairs::SeekLine(g_reader, io, target);
}

void viffr_free() { g_reader = run_pairs::Reader{}; }
