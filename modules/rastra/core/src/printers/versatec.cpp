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
#include <climits>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "printers/pending_row.h"
#include "printers/plotter_entry.h"
#include "printers/plotter_spool.h"

CI_MODULE_ID("versatec.cpp 1.0");

namespace {

// Option words.
constexpr int kWordBytesPerLine = 1;
constexpr int kWordSpool = 2;
constexpr int kWordResolution = 3;
constexpr int kWordFormat = 4;
constexpr int kFormatRecords = 1;

constexpr int64_t kCopyBlock = 128 * 1024;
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

struct Writer : plotter::Job {
  bool records = true;
  plotter::Spool spool;
  int64_t len = 0;       // bytes per line
  uint8_t head[6] = {};  // record head
  bool long_filler = false;
  bool short_filler = false;
  plotter::PackedRow row;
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
  w.spool.Close();
  w.row.Free();
  w = Writer{};
}

int Put(const void* bytes, int64_t count) { return g_ver.spool.Put(g_ver.out, bytes, count); }

// Record length and fillers of bytes per line.
void SetRecord(Writer& w) {
  int64_t n = w.len + 2;
  w.long_filler = ((n >> 8) & 0xFF) == plotter::kEndOfFileByte;
  if (w.long_filler) n += kLongFiller;
  w.short_filler = (n & 0xFF) == plotter::kEndOfFileByte;
  if (w.short_filler) n += kShortFiller;
  w.head[0] = kRecordMark[0];
  w.head[1] = kRecordMark[1];
  raster::put_be16(w.head + 2, static_cast<uint32_t>(n));
  raster::put_be16(w.head + 4, static_cast<uint32_t>(w.len));
}

int Start(ci_io* io) {
  Writer& w = g_ver;
  if (w.StartRaw(io)) return 0;
  const ci_line* line = io->line;
  int32_t* words = ci_options(CI_TYPE_VERSATEC);
  if (words[kWordBytesPerLine] < 0) return ci_err(CI_E_CORRUPT);
  w.records = words[kWordFormat] == kFormatRecords;
  // An odd bytes per line is raised by one, in the words too.
  w.len = int64_t{words[kWordBytesPerLine]} + (words[kWordBytesPerLine] & 1);
  if (w.len > INT32_MAX) return ci_err(CI_E_COMPLEX);
  words[kWordBytesPerLine] = static_cast<int32_t>(w.len);
  const int32_t resolution = words[kWordResolution];
  if (w.records && (w.len > kMostRecordBytes || resolution < 0 || resolution > kMostResolution))
    return ci_err(CI_E_COMPLEX);
  const int sized = w.row.Start(ci_print_scale(), line->length, w.len);
  if (sized < 0) return sized;
  SetRecord(w);
  if (words[kWordSpool] == 1 && !w.spool.Open()) return ci_err(CI_E_TMPFILE);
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
  if (!w.records) return Put(w.row.bytes(), w.len);
  int put = Put(w.head, sizeof w.head);
  if (put == 0) put = Put(w.row.bytes(), w.len);
  if (put == 0 && w.long_filler) put = Put(LongFiller(), kLongFiller);
  if (put == 0 && w.short_filler) put = Put(kShortFillerBytes, kShortFiller);
  return put;
}

// Writes the pending row, padded with the zero bytes behind what was
// painted and with 0x1A sent as 0x18, until `target` rows are done.
int Emit(int64_t target) {
  Writer& w = g_ver;
  if (!w.row.Behind(target)) return 0;
  w.row.AvoidEndOfFile(std::min(w.row.used(), w.len));
  return w.row.Repeat(target, PutRow);
}

int Close() {
  Writer& w = g_ver;
  int result = 0;
  if (!w.raw) {
    result = w.row.Last(Emit);
    // The trailer ends the job even after a failed row.
    if (w.records) {
      const int put = Put(kTrailer, sizeof kTrailer);
      if (result == 0) result = put;
    }
    if (result == 0 && w.spool.is_open()) result = w.spool.CopyTo(w.out, w.row.buffer(), kCopyBlock);
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int versatec_write(ci_io* io) {
  return plotter::write_call(
      g_ver, io, [] { Release(); }, [&] { return Start(io); }, [&] { return Close(); },
      [&] { return g_ver.row.Merge(*io->line, io->chan->lines_done, Emit); });
}
