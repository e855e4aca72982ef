// GEM bit images: a 16-byte big-endian header (version, header words,
// planes, pattern length, pixel size in micrometres, width, height), then
// line codes over the file's bytes, where a set bit is black (the inverse of
// the core's packed lines):
//   00 nn + pattern   the pattern repeated nn times
//   00 00 FF nn       the next line stands for nn lines
//   80 nn + bytes     nn bytes as they are
//   other byte b      (b & 0x7F) bytes, all set when bit 7 is 1
//
// The reader checks every code against the line's (width + 7) / 8 bytes
// and the file: a code past the line or data that end before the height
// are errors (core error 8). The writer codes solid runs and bit strings,
// no patterns, and writes equal consecutive lines once behind replication
// records. Its header numbers have 16 bits: a first line wider than 65535
// pixels is refused (core error 19).
#include "formats/desktop/imggem.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("imggem.cpp 02.04");

namespace {

constexpr int kHeader = 16;
constexpr int kHeaderWords = 8;
constexpr int kMaxPattern = 8;
constexpr int kWriterPattern = 2;
constexpr int64_t kMaxWidth = 65535;
constexpr int kMaxLines = 65534;
constexpr uint8_t kBitString = 0x80;
constexpr uint8_t kReplicationMark = 0xFF;
constexpr int kLongestSolid = 127;
constexpr int kLongestString = 255;
constexpr int kLongestReplication = 255;

// ---- Reader.

struct Reader {
  int header_read;
  int version, header_words, planes, pattern, width, height;
  int lines;    // delivered or failed
  int repeats;  // deliveries of the kept line still due
};

Reader g_reader;

void PackedDesc(ci_pixdesc& d) {
  d.kind = CI_KIND_BILEVEL;
  d.form = CI_FORM_PACKED;
  d.palkind = CI_PAL_NONE;
}

// Decodes the next line's codes into `row` (`bytes` bytes, file bits); the
// replication count in `repeats` (1 without a record). 0 or core error 8.
int DecodeLine(const Reader& r, std::FILE* f, uint8_t* row, int bytes, int& repeats) {
  repeats = 1;
  int filled = 0;
  while (filled < bytes) {
    const int b = std::fgetc(f);
    if (b == EOF) return ci_err(CI_E_CORRUPT);
    if (b == 0) {
      const int n = std::fgetc(f);
      if (n == EOF) return ci_err(CI_E_CORRUPT);
      if (n == 0) {
        // Vertical replication: only before a line's first code.
        const int mark = std::fgetc(f);
        const int count = std::fgetc(f);
        if (count == EOF || mark != kReplicationMark || filled != 0) return ci_err(CI_E_CORRUPT);
        repeats = std::max(count, 1);
        continue;
      }
      uint8_t pattern[kMaxPattern];
      if (!raster::read_exact(f, pattern, static_cast<size_t>(r.pattern))) return ci_err(CI_E_CORRUPT);
      if (int64_t{n} * r.pattern > bytes - filled) return ci_err(CI_E_CORRUPT);
      for (int k = 0; k < n; ++k) {
        std::memcpy(row + filled, pattern, static_cast<size_t>(r.pattern));
        filled += r.pattern;
      }
    } else if (b == kBitString) {
      const int n = std::fgetc(f);
      if (n == EOF || n > bytes - filled) return ci_err(CI_E_CORRUPT);
      if (!raster::read_exact(f, row + filled, static_cast<size_t>(n))) return ci_err(CI_E_CORRUPT);
      filled += n;
    } else {
      const int n = b & 0x7F;
      if (n > bytes - filled) return ci_err(CI_E_CORRUPT);
      std::memset(row + filled, (b & 0x80) ? 0xFF : 0x00, static_cast<size_t>(n));
      filled += n;
    }
  }
  return 0;
}

// The next line into the channel's work buffer (file bits): 0, -1 after
// the height, or an error.
int NextLine(Reader& r, ci_io* io, ci_buf& work) {
  if (r.lines >= r.height) return -1;
  const int bytes = (r.width + 7) / 8;
  ++r.lines;
  if (r.repeats > 0) {
    --r.repeats;
    return 0;
  }
  if (!ci_buf_reserve(work, static_cast<size_t>(bytes))) return ci_err(CI_E_MEMORY);
  int repeats = 1;
  const int decoded = DecodeLine(r, io->chan->stream, work.data, bytes, repeats);
  if (decoded < 0) return decoded;
  r.repeats = repeats - 1;
  return 0;
}

// ---- Writer.

struct Writer {
  int64_t start;
  int row_bytes;
  int resolution;
  int pending_length;  // bytes of the pending coded line
  int pending_count;   // lines it stands for
};

Writer g_writer;

int PixelMicrons(int resolution) {
  switch (resolution) {
    case 300: return 85;
    case 200: return 127;
    case 150: return 170;
    case 75: return 339;
    default: return 64;
  }
}

bool WriteHeader(std::FILE* f, const Writer& w, int lines) {
  uint8_t h[kHeader];
  raster::put_be16(h, 1);
  raster::put_be16(h + 2, kHeaderWords);
  raster::put_be16(h + 4, 1);
  raster::put_be16(h + 6, kWriterPattern);
  raster::put_be16(h + 8, static_cast<uint32_t>(PixelMicrons(w.resolution)));
  raster::put_be16(h + 10, static_cast<uint32_t>(PixelMicrons(w.resolution)));
  raster::put_be16(h + 12, static_cast<uint32_t>(8 * w.row_bytes));
  raster::put_be16(h + 14, static_cast<uint32_t>(lines));
  return fseeko(f, w.start, SEEK_SET) == 0 && raster::write_exact(f, h, sizeof h);
}

// Writes the pending coded line (at `coded`) with its replication records.
bool FlushPending(std::FILE* f, Writer& w, const uint8_t* coded) {
  int left = w.pending_count;
  while (left > 0) {
    const int n = std::min(left, kLongestReplication);
    if (n > 1) {
      const uint8_t record[4] = {0, 0, kReplicationMark, static_cast<uint8_t>(n)};
      if (!raster::write_exact(f, record, sizeof record)) return false;
    }
    if (!raster::write_exact(f, coded, static_cast<size_t>(w.pending_length))) return false;
    left -= n;
  }
  w.pending_count = 0;
  return true;
}

bool Solid(uint8_t b) { return b == 0x00 || b == 0xFF; }

}  // namespace

int imggemfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  r = Reader{};
  uint8_t h[kHeader] = {};
  r.header_read = static_cast<int>(std::fread(h, 1, sizeof h, stream));
  r.version = raster::be16(h);
  r.header_words = raster::be16(h + 2);
  r.planes = raster::be16(h + 4);
  r.pattern = raster::be16(h + 6);
  r.width = raster::be16(h + 12);
  r.height = raster::be16(h + 14);
  return r.header_read;
}

int imggemfr_valid() {
  const Reader& r = g_reader;
  return r.header_read == kHeader && r.version == 1 && r.header_words == kHeaderWords && r.planes == 1 &&
                 r.pattern <= kMaxPattern && r.width > 0
             ? 1
             : 0;
}

void imggemfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = 300;
  request->res_known = 0;
  request->image_class = CI_CLASS_BILEVEL;
  PackedDesc(request->pixdesc);
}

int imggemfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  const int bytes = (r.width + 7) / 8;
  if (r.lines < r.height && (bytes > line->capacity || !line->buffer)) return ci_err(CI_E_COMPLEX);
  ci_buf& work = io->chan->slot_a.buf;
  const int next = NextLine(r, io, work);
  if (next < 0) return next;
  for (int i = 0; i < bytes; ++i) line->buffer[i] = static_cast<uint8_t>(~work.data[i]);
  PackedDesc(line->pixdesc);
  line->length = bytes;
  return bytes;
}

int imggemfr_seek(ci_io* io, int /*linesDone*/, int target) {
  Reader& r = g_reader;
  ci_buf& work = io->chan->slot_a.buf;
  while (r.lines < target) {
    const int next = NextLine(r, io, work);
    if (next < 0) return next;
  }
  return 0;
}

void imggemfr_free() { g_reader.repeats = 0; }

int imggem_code(const uint8_t* in, int count, uint8_t* out) {
  uint8_t* o = out;
  int i = 0;
  while (i < count) {
    if (Solid(in[i])) {
      int n = 1;
      while (i + n < count && n < kLongestSolid && in[i + n] == in[i]) ++n;
      *o++ = static_cast<uint8_t>((in[i] ? 0x80 : 0x00) | n);
      i += n;
      continue;
    }
    // A bit string ends where a pair of equal solid bytes begins.
    int end = i + 1;
    while (end < count && end - i < kLongestString && !(end + 1 < count && Solid(in[end]) && in[end + 1] == in[end]))
      ++end;
    *o++ = kBitString;
    *o++ = static_cast<uint8_t>(end - i);
    std::memcpy(o, in + i, static_cast<size_t>(end - i));
    o += end - i;
    i = end;
  }
  return static_cast<int>(o - out);
}

int imggem_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  std::FILE* f = chan->stream;
  ci_buf& buf = chan->slot_b.buf;
  const size_t codedRoom = 2 * static_cast<size_t>(w.row_bytes) + 2;
  if (line.length <= 0) {
    if (chan->lines_done <= 0) return 0;  // no image: nothing written
    if (raster::file_end(f) < 0 || !FlushPending(f, w, buf.data + w.row_bytes + codedRoom))
      return ci_err(CI_E_DISK_FULL);
    if (!WriteHeader(f, w, chan->lines_done) || std::fflush(f) != 0) return ci_err(CI_E_DISK_FULL);
    return 0;
  }
  if (chan->lines_done >= kMaxLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int64_t rowBytes = (int64_t{line.length} + 1) / 2 * 2;
    if (8 * rowBytes > kMaxWidth) return ci_err(CI_E_COMPLEX);
    w.row_bytes = static_cast<int>(rowBytes);
    w.resolution = line.resolution;
    w.pending_count = 0;
    w.pending_length = 0;
    w.start = ftello(f);
    if (w.start < 0) w.start = 0;
    if (!WriteHeader(f, w, 0)) return ci_err(CI_E_DISK_FULL);
  }
  // The work buffer: the file row, the line's codes, the pending codes.
  const int rb = w.row_bytes;
  const size_t room = 2 * static_cast<size_t>(rb) + 2;
  if (!ci_buf_reserve(buf, static_cast<size_t>(rb) + 2 * room)) return ci_err(CI_E_MEMORY);
  uint8_t* row = buf.data;
  uint8_t* coded = row + rb;
  uint8_t* pending = coded + room;
  const int have = std::min(line.length, rb);
  for (int i = 0; i < have; ++i) row[i] = static_cast<uint8_t>(~line.buffer[i]);
  std::memset(row + have, 0x00, static_cast<size_t>(rb - have));
  const int n = imggem_code(row, rb, coded);
  if (w.pending_count > 0 && n == w.pending_length && std::memcmp(coded, pending, static_cast<size_t>(n)) == 0) {
    ++w.pending_count;
    return line.length;
  }
  if (w.pending_count > 0 && !FlushPending(f, w, pending)) return ci_err(CI_E_DISK_FULL);
  std::memcpy(pending, coded, static_cast<size_t>(n));
  w.pending_length = n;
  w.pending_count = 1;
  return line.length;
}
