// SCN raster writer. Every line is coded on its own from left to right:
// runs of 0x00 and of 0xFF as a count, bytes whose set bits form one block
// at the left or the right end ("edge" bytes) as one code byte, anything
// else as a literal stretch. Lines carry no end mark: the table at the end
// of the file gives where each begins, and where the last one ends.
//
// The header counts lines and bytes per line in 16 bits and the table
// holds 32-bit offsets: an image that does not fit them is refused (error
// 7 for the 65536th line, 19 for a first line that is too long or a file
// past 4 GiB) rather than written with numbers that wrapped.
#include "formats/cad/scn.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("scn.cpp 1.0");

namespace {

constexpr int kHeader = 128;
constexpr int kMaxLines = 65535;         // the 16-bit line count
constexpr int kMaxLineBytes = 65535;     // the 16-bit bytes per line
constexpr int64_t kMaxOffset = 0xFFFFFFFFll;
constexpr int kShortCount = 31;          // counts in the code byte itself
constexpr int kLongCount = 0x1FFF;       // 5 + 8 bits
constexpr uint8_t kZeroCode = 0x00, kZeroLong = 0x20;
constexpr uint8_t kLiteralCode = 0x80, kLiteralLong = 0xA0;
constexpr uint8_t kOnesCode = 0xC0, kOnesLong = 0xE0;
constexpr uint8_t kFill = 0xAA;          // unused header bytes

struct Writer {
  int64_t start;                 // file offset of the header
  uint8_t header[kHeader];
  std::vector<uint32_t> starts;  // offset of each line from the header
};

Writer g_writer;

// The code byte of an edge byte, or 0 for any other byte.
uint8_t EdgeCode(uint8_t b) {
  for (int k = 1; k < 8; ++k) {
    if (b == static_cast<uint8_t>(0xFF << k)) return static_cast<uint8_t>(0x40 | (k << 1));
    if (b == static_cast<uint8_t>((1 << k) - 1)) return static_cast<uint8_t>(0x60 | (k << 1));
  }
  return 0;
}

uint8_t* PutCount(uint8_t* o, uint8_t shortBase, uint8_t longBase, int n) {
  if (n <= kShortCount) {
    *o++ = static_cast<uint8_t>(shortBase + n);
  } else {
    *o++ = static_cast<uint8_t>(longBase + ((n >> 8) & 0x1F));
    *o++ = static_cast<uint8_t>(n & 0xFF);
  }
  return o;
}

bool WriteAt(std::FILE* f, int64_t at, const void* p, size_t n) {
  return fseeko(f, at, SEEK_SET) == 0 && raster::write_exact(f, p, n);
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  std::FILE* f = io->chan->stream;
  if (w.starts.empty()) return 0;
  const int64_t end = raster::file_end(f);
  if (end < 0) return ci_err(CI_E_DISK_FULL);
  if (end - w.start > kMaxOffset) return ci_err(CI_E_COMPLEX);
  // The table: every line's start, then the end of the last line.
  std::vector<uint8_t> table((w.starts.size() + 1) * 4);
  for (size_t i = 0; i < w.starts.size(); ++i) raster::put_le32(&table[4 * i], w.starts[i]);
  const uint32_t tableAt = static_cast<uint32_t>(end - w.start);
  raster::put_le32(&table[4 * w.starts.size()], tableAt);
  if (!raster::write_exact(f, table.data(), table.size())) return ci_err(CI_E_DISK_FULL);
  raster::put_le32(w.header, tableAt);
  raster::put_le16(w.header + 4, static_cast<uint32_t>(w.starts.size()));
  if (!WriteAt(f, w.start, w.header, sizeof w.header) || raster::file_end(f) < 0 || std::fflush(f) != 0)
    return ci_err(CI_E_DISK_FULL);
  w.starts.clear();
  return 0;
}

}  // namespace

int scn_encode(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    const uint8_t b = in[i];
    if (b == 0x00 || b == 0xFF) {
      int n = 1;
      while (n < kLongCount && i + n < count && in[i + n] == b) ++n;
      o = b == 0xFF ? PutCount(o, kOnesCode, kOnesLong, n) : PutCount(o, kZeroCode, kZeroLong, n);
      i += n;
    } else if (const uint8_t edge = EdgeCode(b); edge != 0) {
      *o++ = edge;
      ++i;
    } else {
      // A literal stretch ends before a byte that has a code of its own.
      int n = 1;
      while (n < kLongCount && i + n < count && in[i + n] != 0x00 && in[i + n] != 0xFF && EdgeCode(in[i + n]) == 0)
        ++n;
      o = PutCount(o, kLiteralCode, kLiteralLong, n);
      std::memcpy(o, in + i, static_cast<size_t>(n));
      o += n;
      i += n;
    }
  }
  return static_cast<int>(o - out);
}

int scn_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  if (line.length <= 0) return Complete(io);
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);

  if (chan->lines_done <= 0) {
    if (line.length > kMaxLineBytes) return ci_err(CI_E_COMPLEX);
    w.starts.clear();
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    std::memset(w.header, kFill, sizeof w.header);
    std::memset(w.header, 0, 6);
    raster::put_le16(w.header + 6, static_cast<uint32_t>(line.length));
    raster::put_le16(w.header + 122, 1);
    raster::put_le16(w.header + 124, static_cast<uint32_t>(std::clamp(line.resolution, 0, 65535)));
    if (!WriteAt(f, w.start, w.header, sizeof w.header)) return ci_err(CI_E_DISK_FULL);
  }
  const int64_t at = ftello(f);
  if (at < 0) return ci_err(CI_E_DISK_FULL);
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, 2 * static_cast<size_t>(line.length))) return ci_err(CI_E_MEMORY);
  const int n = scn_encode(line.buffer, line.length, buf.data);
  // The line and the table entry after it must stay within 32-bit offsets.
  if (at + n - w.start > kMaxOffset) return ci_err(CI_E_COMPLEX);
  w.starts.push_back(static_cast<uint32_t>(at - w.start));
  if (!raster::write_exact(f, buf.data, static_cast<size_t>(n))) return ci_err(CI_E_DISK_FULL);
  return line.length;
}
