// Pro Scan RLC reader: a big-endian header (see prorlc_format.h), then per
// line the number of black runs and their start and end pixels, left to
// right (see run_pairs.h). Data that end before the header's last line are
// core error 8 at the first line that cannot be read, never a shorter image.
#include "formats/runlength/prorlcfr.h"

#include <cstring>

#include "formats/runlength/prorlc_format.h"
#include "formats/runlength/run_pairs.h"

CI_MODULE_ID("prorlcfr.cpp 01.02");

namespace {

using namespace prorlc_format;

constexpr int kDefaultResolution = 300;
constexpr uint32_t kMostResolution = 100000;

struct ProReader {
  run_pairs::Reader pairs;
  bool valid = false;
};

ProReader g_reader;

}  // namespace

int prorlcfr_open(std::FILE* stream) {
  ProReader& p = g_reader;
  p = ProReader{};
  run_pairs::Reader& r = p.pairs;
  r.layout = {true, false};
  uint8_t head[kHead];
  uint8_t count[kCountBytes];
  if (!raster::read_exact(stream, head, sizeof head) || !raster::read_exact(stream, count, sizeof count))
    return ci_err(CI_E_CORRUPT);
  const int64_t extensions = raster::be32(count);
  // The extension records are passed over; there are no more than the file holds.
  const off_t here = ftello(stream);
  if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) return ci_err(CI_E_CORRUPT);
  const off_t size = ftello(stream);
  if (size < 0 || extensions > (size - here) / kExtension) return ci_err(CI_E_CORRUPT);
  uint8_t last[kLastBytes];
  if (fseeko(stream, here + kExtension * extensions, SEEK_SET) != 0 || !raster::read_exact(stream, last, sizeof last))
    return ci_err(CI_E_CORRUPT);
  r.height = raster::be16(head + kLinesAt);
  r.width = raster::be16(head + kWidthAt);
  const uint32_t dpi = raster::be32(head + kResolutionAt);
  r.res_known = dpi > 0 && dpi <= kMostResolution;
  r.resolution = r.res_known ? static_cast<int>(dpi) : kDefaultResolution;
  p.valid = std::memcmp(head, kMagic, sizeof kMagic) == 0 && raster::be32(head + kVersionAt) == kVersion &&
            extensions == 0 && raster::be32(last) == 0;
  if (r.width <= 0) return ci_err(CI_E_CORRUPT);
  const int prepared = run_pairs::Prepare(r);
  if (prepared < 0) return prepared;
  return static_cast<int>(kHeader + kExtension * extensions);
}

int prorlcfr_valid() { return g_reader.valid ? 1 : 0; }

void prorlcfr_info(o_i* request) { run_pairs::Info(g_reader.pairs, request); }

int prorlcfr_line(ci_io* io, int skip) { return run_pairs::ReadLine(g_reader.pairs, io, skip); }

int prorlcfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  return run_pairs::SeekLine(g_reader.pairs, io, target);
}

void prorlcfr_free() { g_reader = ProReader{}; }
