// Versatec raster writer: the lines go through the common print scale into
// one pending row (black = 1), written as rows of bytes per line: input line
// n goes to row ci_print_row(n); lines that reach one row are combined by
// OR, and a row the scale skips repeats the one before.
//
// The pending row holds bytes per line or the first line's scaled bytes,
// whichever is more; a later, longer line is cut to the first one's bytes.
// Everything goes through the sink, or into a temporary file that is copied
// to it at the close.
#include "printers/versatec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "printers/plotter_entry.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("versatec.cpp 1.0");

namespace {

// Option words.
constexpr int kWordBytesPerLine = 1;
constexpr int kWordSpool = 2;
constexpr int kWordResolution = 3;
constexpr int kWordFormat = 4;
constexpr int kFormatRecords = 1;

constexpr int kUnscaled = 10000;
// rlc_scale_packed flags: keep the row's contents, set black pixels.
constexpr int kMergeBlackOne = 1;
constexpr int64_t kCopyBlock = 128 * 1024;

// The byte the plotter takes as the end of a file, and what is sent instead.
constexpr uint8_t kEofByte = 0x1A;
constexpr uint8_t kEofStand = 0x18;
// Records hold bytes per line and the record length in 16 bits: the record
// length is bytes per line + 2 and can grow by 258 and 2 more, which 65532
// bytes per line never need.
constexpr int64_t kMostRecordBytes = 65532;
constexpr int64_t kMostResolution = 0xFFFF;

constexpr uint8_t kHeader[44] = {
    0x18, 0x01, 0x00, 0x00, 0x18, 0x02, 0x00, 0x00, 0x18, 0x02, 0x00, 0x20, 0xC0, 0x18,
    'I',  'D',  'V',  'E',  'R',  'S',  'A',  'T',  'E',  'C',  ' ',  'R',  'A',  'S',
    'T',  'E',  'R',  ' ',  'F',  'O',  'R',  'M',  'A',  'T',  0x82, 0x00, 0,    0,  // resolution
    0,    0,                                                                          // bytes per line
};
constexpr int kHeaderResolution = 40;
constexpr int kHeaderBytesPerLine = 42;
constexpr uint8_t kTrailer[12] = {0x18, 0x02, 0x00, 0x04, 0xFF, 0xFF, 0xC2, 0x00, 0x18, 0x03, 0x00, 0x00};
// Record head: 0x18 0x02, the record length, bytes per line.
constexpr uint8_t kRecordMark[2] = {0x18, 0x02};
// Record fillers: 0xC0 0xFF and 256 spaces when the record length's high
// byte would be 0x1A; 0xC0 0x00 when its low byte would be.
constexpr int kLongFiller = 258;
constexpr int kShortFiller = 2;
constexpr uint8_t kShortFillerBytes[kShortFiller] = {0xC0, 0x00};

struct Writer {
  bool active = false;
  bool raw = false;
  bool records = true;
  std::FILE* out = nullptr;  // the channel's stream (none for a printer)
  std::FILE* spool = nullptr;
  char spool_name[4096] = {};
  int32_t scale = kUnscaled;
  int64_t len = 0;       // bytes per line
  uint8_t head[6] = {};  // record head
  bool long_filler = false;
  bool short_filler = false;
  int32_t first_length = 0;  // bytes a line is cut to
  int64_t rows_written = 0;
  int lines_in_row = 0;
  int64_t used = 0;  // bytes of the pending row painted so far
  int64_t room = 0;  // bytes the pending row holds
  ci_buf row;
};

Writer g_ver;

const uint8_t* LongFiller() {
  static const auto bytes = [] {
    struct Filler {
      uint8_t b[kLongFiller];
    } f;
    f.b[0] = 0xC0;
    f.b[1] = 0xFF;
    std::memset(f.b + 2, ' ', kLongFiller - 2);
    return f;
  }();
  return bytes.b;
}

void Release() {
  Writer& w = g_ver;
  if (w.spool) ci_tmpclose(w.spool, w.spool_name);
  ci_buf_free(w.row);
  w = Writer{};
}

int Put(const void* bytes, int64_t count) {
  Writer& w = g_ver;
  if (count <= 0) return 0;
  const bool whole = w.spool ? std::fwrite(bytes, 1, static_cast<size_t>(count), w.spool) == static_cast<size_t>(count)
                             : ci_fwrite(bytes, 1, count, w.out) == count;
  return whole ? 0 : ci_err(CI_E_DISK_FULL);
}

// Record length and fillers of bytes per line.
void SetRecord(Writer& w) {
  int64_t n = w.len + 2;
  w.long_filler = ((n >> 8) & 0xFF) == kEofByte;
  if (w.long_filler) n += kLongFiller;
  w.short_filler = (n & 0xFF) == kEofByte;
  if (w.short_filler) n += kShortFiller;
  w.head[0] = kRecordMark[0];
  w.head[1] = kRecordMark[1];
  raster::put_be16(w.head + 2, static_cast<uint32_t>(n));
  raster::put_be16(w.head + 4, static_cast<uint32_t>(w.len));
}

int Start(ci_io* io) {
  Writer& w = g_ver;
  const ci_line* line = io->line;
  w.out = io->chan->stream;
  w.raw = line->pixdesc.kind == CI_KIND_RAW;
  if (w.raw) {
    w.active = true;
    return 0;
  }
  int32_t* words = ci_options(CI_TYPE_VERSATEC);
  if (words[kWordBytesPerLine] < 0) return -EINVAL;
  w.records = words[kWordFormat] == kFormatRecords;
  // An odd bytes per line is raised by one, in the words too.
  w.len = int64_t{words[kWordBytesPerLine]} + (words[kWordBytesPerLine] & 1);
  if (w.len > INT32_MAX) return ci_err(CI_E_COMPLEX);
  words[kWordBytesPerLine] = static_cast<int32_t>(w.len);
  const int32_t resolution = words[kWordResolution];
  if (w.records && (w.len > kMostRecordBytes || resolution < 0 || resolution > kMostResolution))
    return ci_err(CI_E_COMPLEX);
  w.scale = ci_print_scale();
  w.first_length = std::max(line->length, 0);
  const int64_t scaled =
      w.scale == kUnscaled ? w.first_length : (ci_print_row(int64_t{w.first_length} * 8, w.scale) + 7) / 8;
  w.room = std::max(w.len, scaled) + 1;
  if (w.room > INT32_MAX) return ci_err(CI_E_COMPLEX);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(w.room))) return ci_err(CI_E_MEMORY);
  std::memset(w.row.data, 0, static_cast<size_t>(w.room));
  SetRecord(w);
  if (words[kWordSpool] == 1) {
    w.spool = ci_tmpfile(w.spool_name, sizeof w.spool_name);
    if (!w.spool) return ci_err(CI_E_TMPFILE);
  }
  w.active = true;
  if (!w.records) return 0;
  uint8_t header[sizeof kHeader];
  std::memcpy(header, kHeader, sizeof header);
  raster::put_be16(header + kHeaderResolution, static_cast<uint32_t>(resolution));
  raster::put_be16(header + kHeaderBytesPerLine, static_cast<uint32_t>(w.len));
  return Put(header, sizeof header);
}

int PutRow() {
  Writer& w = g_ver;
  if (!w.records) return Put(w.row.data, w.len);
  int put = Put(w.head, sizeof w.head);
  if (put == 0) put = Put(w.row.data, w.len);
  if (put == 0 && w.long_filler) put = Put(LongFiller(), kLongFiller);
  if (put == 0 && w.short_filler) put = Put(kShortFillerBytes, kShortFiller);
  return put;
}

// Writes the pending row, padded with the zero bytes behind what was
// painted and with 0x1A sent as 0x18, until `target` rows are done.
int Emit(int64_t target) {
  Writer& w = g_ver;
  if (target <= w.rows_written) return 0;
  uint8_t* row = w.row.data;
  const int64_t painted = std::min(w.used, w.len);
  for (int64_t i = 0; i < painted; ++i)
    if (row[i] == kEofByte) row[i] = kEofStand;
  for (; w.rows_written < target; ++w.rows_written) {
    const int put = PutRow();
    if (put < 0) return put;
  }
  return 0;
}

int Merge(ci_io* io) {
  Writer& w = g_ver;
  const ci_line* line = io->line;
  const int64_t target = ci_print_row(io->chan->lines_done, w.scale);
  if (target > w.rows_written) {
    w.lines_in_row = 0;
    const int emitted = Emit(target);
    if (emitted < 0) return emitted;
  }
  if (w.lines_in_row == 0) {
    std::memset(w.row.data, 0, static_cast<size_t>(w.used));
    w.used = 0;
    w.rows_written = target;
  }
  ++w.lines_in_row;
  const int n = rlc_scale_packed(w.row.data, static_cast<int>(w.room), line->buffer,
                                 std::min(line->length, w.first_length), w.scale, kMergeBlackOne);
  if (n < 0) return n;
  w.used = std::max<int64_t>(w.used, n);
  return 1;
}

int CopySpool() {
  Writer& w = g_ver;
  if (std::fflush(w.spool) != 0 || fseeko(w.spool, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  if (!ci_buf_reserve(w.row, static_cast<size_t>(kCopyBlock))) return ci_err(CI_E_MEMORY);
  for (;;) {
    const size_t n = std::fread(w.row.data, 1, static_cast<size_t>(kCopyBlock), w.spool);
    if (n > 0 && ci_fwrite(w.row.data, 1, static_cast<int64_t>(n), w.out) != static_cast<int64_t>(n))
      return ci_err(CI_E_DISK_FULL);
    if (n < static_cast<size_t>(kCopyBlock)) break;
  }
  return std::ferror(w.spool) ? ci_err(CI_E_DISK_FULL) : 0;
}

int Close() {
  Writer& w = g_ver;
  int result = 0;
  if (!w.raw) {
    if (w.lines_in_row > 0) result = Emit(w.rows_written + 1);
    // The trailer ends the job even after a failed row.
    if (w.records) {
      const int put = Put(kTrailer, sizeof kTrailer);
      if (result == 0) result = put;
    }
    if (result == 0 && w.spool) result = CopySpool();
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int versatec_write(ci_io* io) {
  return plotter::write_call(
      g_ver, io, [] { Release(); }, [&] { return Start(io); }, [&] { return Close(); }, [&] { return Merge(io); });
}
