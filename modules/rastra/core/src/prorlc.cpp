// Pro Scan RLC writer: the big-endian header (see prorlc_format.h) and per
// line the black runs as start and end pixels, left to right (run_pairs.h).
#include "prorlc.h"

#include <cstring>

#include "prorlc_format.h"
#include "run_pairs.h"

// Streams a bilevel image to the channel's file one line per call, with g_writer holding the
// image's state between calls, so one image is written at a time. The first line resets that state
// and puts down a header with a line count of 0, and each line then adds its record. A call with
// an empty line ends the image by rewriting the header with the final count.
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
  // A resolution of 0 or less is stored as 0; cast unchecked, -1 would become 0xFFFFFFFF.
  raster::put_be32(h + kResolutionAt, static_cast<uint32_t>(w.resolution > 0 ? w.resolution : 0));
}

int Complete(ci_io* io) {
  const run_pairs::Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  uint8_t h[kHeader];
  Header(h, static_cast<uint32_t>(io->chan->lines_done), w);
  if (raster::file_end(f) < 0 || fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, h, sizeof h) ||
      raster::file_end(f) < 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int prorlc_write(ci_io* io) {
  run_pairs::Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  // With no lines done, g_writer may still describe an earlier image, so nothing is rewritten.
  if (line.length <= 0) return chan->lines_done > 0 ? Complete(io) : 0;
  if (chan->lines_done >= run_pairs::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    w = run_pairs::Writer{};
    w.layout = {true, false};
    w.most_record = kMostRecord;
    const int begun = run_pairs::Begin(w, io);
    if (begun < 0) return begun;
  }
  // Built before the header goes out, so a first line that fails here leaves the header unwritten.
  const int64_t bytes = run_pairs::BuildRecord(w, line);
  if (bytes < 0) return static_cast<int>(bytes);
  if (chan->lines_done <= 0) {
    uint8_t h[kHeader];
    Header(h, 0, w);
    if (!raster::write_exact(chan->stream, h, sizeof h)) return ci_err(CI_E_DISK_FULL);
  }
  const int written = run_pairs::WriteRecord(w, chan->stream, bytes);
  // Success reports the input bytes taken, not the record's size.
  return written < 0 ? written : line.length;
}
