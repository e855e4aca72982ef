// Overlay RLC run-pair reader: a 4-byte big-endian head (lines, width), the
// records as VIF's but big-endian (see run_pairs.h), and at the end a
// description block and a directory (see rlc_overlay.h).
//
// The directory is optional: a file without one reads at 300 dpi, not
// known. When it is there its image entry bounds the records, so that a
// record never runs into the trailer. Data that end before the head's last
// line are core error 8 at the first line that cannot be read.
#include "formats/runlength/rlcfr.h"

#include <algorithm>
#include <cmath>

#include "formats/runlength/rlc_overlay.h"
#include "formats/runlength/run_pairs.h"

CI_MODULE_ID("rlcfr.cpp 01.02");

namespace {

using namespace rlc_overlay;

constexpr int kDefaultResolution = 300;
constexpr double kMostResolution = 100000.0;

run_pairs::Reader g_reader;

// Reads the directory when the file ends in one: 0 when there is none or it
// was taken, core error 8 when its entries point outside the file.
int ReadDirectory(std::FILE* stream, run_pairs::Reader& r) {
  if (fseeko(stream, 0, SEEK_END) != 0) return ci_err(CI_E_CORRUPT);
  const off_t size = ftello(stream);
  if (size < kHead + kDirectory) return 0;
  uint8_t dir[kDirectory];
  if (fseeko(stream, size - kDirectory, SEEK_SET) != 0 || !raster::read_exact(stream, dir, sizeof dir))
    return ci_err(CI_E_CORRUPT);
  if (std::memcmp(dir, kSignature, sizeof kSignature) != 0 || raster::le16(dir + 16) != kByteOrder ||
      raster::le16(dir + 20) < kVersion || raster::le16(dir + 22) < kUsedEntries)
    return 0;
  const uint8_t* image = dir + kEntryAt;
  const uint8_t* description = dir + kEntryAt + kEntryBytes;
  const int64_t dataEnd = raster::le32(image + 12);
  const int64_t blockAt = raster::le32(description + 8);
  const int64_t blockLength = raster::le32(description + 12);
  const int64_t trailer = size - kDirectory;
  if (dataEnd < kHead || dataEnd > trailer || blockAt > trailer) return ci_err(CI_E_CORRUPT);
  r.data_end = dataEnd;
  uint8_t block[kDescription] = {};
  const int64_t take = std::min<int64_t>({blockLength, kDescription, trailer - blockAt});
  if (take > 0 && (fseeko(stream, blockAt, SEEK_SET) != 0 || !raster::read_exact(stream, block, size_t(take))))
    return ci_err(CI_E_CORRUPT);
  if (take >= kResolutionAt + 8) {
    const double dpi = GetDouble(block + kResolutionAt);
    if (std::isfinite(dpi) && dpi >= 0.5 && dpi <= kMostResolution) {
      r.resolution = static_cast<int>(std::lround(dpi));
      r.res_known = true;
    }
  }
  return 0;
}

}  // namespace

int rlcfr_open(std::FILE* stream) {
  run_pairs::Reader& r = g_reader;
  r = run_pairs::Reader{};
  r.layout = {true, true};
  r.resolution = kDefaultResolution;
  r.res_known = false;
  const int directory = ReadDirectory(stream, r);
  if (directory < 0) return directory;
  uint8_t head[kHead];
  if (fseeko(stream, 0, SEEK_SET) != 0 || !raster::read_exact(stream, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  r.height = raster::be16(head);
  r.width = raster::be16(head + 2);
  if (r.width <= 0) return ci_err(CI_E_CORRUPT);
  const int prepared = run_pairs::Prepare(r);
  return prepared < 0 ? prepared : kHead;
}

int rlcfr_valid() { return 1; }

void rlcfr_info(o_i* request) { run_pairs::Info(g_reader, request); }

int rlcfr_line(ci_io* io, int skip) { return run_pairs::ReadLine(g_reader, io, skip); }

int rlcfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  return run_pairs::SeekLine(g_reader, io, target);
}

void rlcfr_free() { g_reader = run_pairs::Reader{}; }
