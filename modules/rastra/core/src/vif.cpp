// VIF run-pair writer: the header (lines, width; 16 bits each, little-endian)
// and per line the black runs as pairs counted from the right edge, the
// rightmost first (see run_pairs.h).
#include "vif.h"

#include "run_pairs.h"

CI_MODULE_ID("vif.cpp 01.03");

namespace {

constexpr int kHeader = 4;
// The longest record the format's readers take.
constexpr int64_t kMostRecord = 128 * 1024;

run_pairs::Writer g_writer;

int Complete(ci_io* io) {
  const run_pairs::Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  uint8_t head[kHeader];
  raster::put_le16(head, static_cast<uint32_t>(io->chan->lines_done));
  raster::put_le16(head + 2, static_cast<uint32_t>(w.width));
  if (raster::file_end(f) < 0 || fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, head, sizeof head) ||
      raster::file_end(f) < 0)
    return ci_err(CI_E_DISK_FULL);
  return 0;
}

}  // namespace

int vif_write(ci_io* io) {
  run_pairs::Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return chan->lines_done > 0 ? Complete(io) : 0;
  if (chan->lines_done >= run_pairs::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    w = run_pairs::Writer{};
    w.layout = {false, true};
    w.most_record = kMostRecord;
    const int begun = run_pairs::Begin(w, io);
    if (begun < 0) return begun;
  }
  const int64_t bytes = run_pairs::BuildRecord(w, line);
  if (bytes < 0) return static_cast<int>(bytes);
  if (chan->lines_done <= 0) {
    uint8_t head[kHeader];
    raster::put_le16(head, 0);
    raster::put_le16(head + 2, static_cast<uint32_t>(w.width));
    if (!raster::write_exact(chan->stream, head, sizeof head)) return ci_err(CI_E_DISK_FULL);
  }
  const int written = run_pairs::WriteRecord(w, chan->stream, bytes);
  return written < 0 ? written : line.length;
}
