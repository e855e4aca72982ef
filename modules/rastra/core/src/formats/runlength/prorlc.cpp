// Pro Scan RLC writer: the big-endian header (see prorlc_format.h) and per
// line the black runs as start and end pixels, left to right (run_pairs.h).
#include "formats/runlength/prorlc.h"

#include <cstring>

#include "formats/runlength/prorlc_format.h"
#include "formats/runlength/run_pairs.h"

CI_MODULE_ID("prorlc.cpp 01.02");

namespace {

using namespace prorlc_format;

// The longest record the format's readers take.
constexpr int64_t kMostRecord = 131066;

run_pairs::Writer g_writer;

void Header(uint8_t* h, uint32_t lines, const run_pairs::Writer& w) {
  std::memset(h, 0, kHeader);
  std::memcpy(h, kMagic, sizeof kMagic);
  raster::put_be32(h + kVersionAt, kVersion);
  raster::put_be16(h + kLinesAt, lines);
  raster::put_be16(h + kWidthAt, static_cast<uint32_t>(w.width));
  raster::put_be32(h + kResolutionAt, static_cast<uint32_t>(w.resolution > 0 ? w.resolution : 0));
}

}  // namespace

int prorlc_write(ci_io* io) {
  return run_pairs::WriteLine<kHeader>(g_writer, io, {true, false}, kMostRecord, Header);
}
