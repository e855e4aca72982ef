// VIF run-pair writer: the header (lines, width; 16 bits each, little-endian)
// and per line the black runs as pairs counted from the right edge, the
// rightmost first (see run_pairs.h).
#include "formats/runlength/vif.h"

#include "formats/runlength/run_pairs.h"

CI_MODULE_ID("vif.cpp 01.03");

namespace {

constexpr int kHeader = 4;
// The longest record the format's readers take.
constexpr int64_t kMostRecord = 128 * 1024;

run_pairs::Writer g_writer;

void Header(uint8_t* head, uint32_t lines, const run_pairs::Writer& w) {
  raster::put_le16(head, lines);
  raster::put_le16(head + 2, static_cast<uint32_t>(w.width));
}

}  // namespace

int vif_write(ci_io* io) {
  return run_pairs::WriteLine<kHeader>(g_writer, io, {false, true}, kMostRecord, Header);
}
