// Debug dump reader. The open walks the records once (reading only the
// run-length lines, to measure them); each line is then read straight into
// the caller's buffer from the record's offset, so that a record's length is
// never trusted beyond the file: one that runs past its end is the end of
// the data.
#include "formats/internal/bxldffr.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "formats/internal/bxldf.h"
#include "channel/ci_dispatch.h"
#include "channel/im_internal.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("bxldffr.cpp 1.0");

namespace {

using namespace bxldf_format;

constexpr int kDefaultResolution = 300;
// The widest line the reader takes (pixels): a line widened to it, three
// bytes a pixel, keeps its length in an int.
constexpr int64_t kMostPixels = INT32_MAX / 4;
constexpr size_t kChunk = 65536;

// Module state: one dump is read at a time.
struct Reader {
  bool complete = false;  // the scan went through every record
  int64_t file_size = 0;
  int64_t lines = 0;   // line records that hold bytes
  int64_t widest = 0;  // pixels
  int64_t width_record = 0;
  char last_tag = kPacked;
  int32_t resolution = kDefaultResolution;
  bool res_known = false;
  int64_t next = 0;  // file offset of the next record to read
  int64_t done = 0;  // lines delivered or passed over
  bool damaged = false;
  ci_buf chunk;  // run-length records are measured through it
};

Reader g_r;

bool IsLine(int tag) { return tag == kPacked || tag == kRuns || tag == kGrey || tag == kColour; }

ci_pixdesc DescOf(int tag) {
  ci_pixdesc d{};
  switch (tag) {
    case kRuns: d.kind = CI_KIND_BILEVEL, d.form = CI_FORM_RUNS; break;
    case kGrey: d.kind = CI_KIND_GREY; break;
    case kColour: d.kind = CI_KIND_COLOUR, d.form = CI_FORM_RGB; break;
    default: d.kind = CI_KIND_BILEVEL, d.form = CI_FORM_PACKED; break;
  }
  return d;
}

struct Head {
  int tag = 0;
  int64_t length = 0;
  int64_t data = 0;  // file offset of the data
};

// The record head at `at`; false when fewer than its 5 bytes are left.
bool ReadHead(std::FILE* f, int64_t at, Head& head) {
  uint8_t h[kRecordHead];
  if (g_r.file_size - at < kRecordHead || fseeko(f, at, SEEK_SET) != 0 || std::fread(h, 1, sizeof h, f) != sizeof h)
    return false;
  head.tag = h[0];
  head.length = raster::le32(h + 1);
  head.data = at + kRecordHead;
  return true;
}

// The pixels of run bytes read from the stream, up to a 0 byte or `length`
// bytes; -1 when the stream ends before.
int64_t RunPixels(std::FILE* f, int64_t length, uint8_t* chunk) {
  int64_t pixels = 0;
  while (length > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(length, kChunk));
    if (std::fread(chunk, 1, want, f) != want) return -1;
    for (size_t i = 0; i < want; ++i) {
      if (chunk[i] == 0) return pixels;
      pixels += chunk[i] & 0x7F;
    }
    length -= static_cast<int64_t>(want);
  }
  return pixels;
}

// A number record's value: its first 4 bytes, signed; 0 when it holds fewer.
int64_t Number(std::FILE* f, const Head& head) {
  uint8_t b[kWordBytes];
  if (head.length < kWordBytes || std::fread(b, 1, sizeof b, f) != sizeof b) return 0;
  return static_cast<int32_t>(raster::le32(b));
}

// The pixels of a line record that lies wholly in the file (its data next
// in the stream).
int64_t PixelsOf(std::FILE* f, const Head& head) {
  switch (head.tag) {
    case kPacked: return head.length * 8;
    case kGrey: return head.length;
    case kColour: return head.length / 3;
    default: return std::max<int64_t>(RunPixels(f, head.length, g_r.chunk.data), 0);
  }
}

int Scan(std::FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return ci_err(CI_E_CORRUPT);
  g_r.file_size = ftello(f);
  if (!ci_buf_reserve(g_r.chunk, kChunk)) return ci_err(CI_E_MEMORY);
  int64_t at = 0;
  Head head;
  bool known = true;
  while (ReadHead(f, at, head)) {
    const bool cut = head.length > g_r.file_size - head.data;
    if (IsLine(head.tag)) {
      // A record without a pixel is no line; one cut short is a line that
      // is not measured: reading it fails.
      const int64_t pixels = cut ? 0 : PixelsOf(f, head);
      if (pixels > 0 || (cut && head.length > 0)) {
        if (g_r.lines >= INT32_MAX) {
          known = false;
          break;
        }
        ++g_r.lines;
        g_r.last_tag = static_cast<char>(head.tag);
        g_r.widest = std::max(g_r.widest, pixels);
      }
    } else if (head.tag == kResolution || head.tag == kPlainResolution) {
      const int64_t dpi = cut ? 0 : Number(f, head);
      if (dpi > 0) {
        g_r.resolution = static_cast<int32_t>(dpi);
        g_r.res_known = head.tag == kResolution;
      }
    } else if (head.tag == kWidth) {
      const int64_t w = cut ? 0 : Number(f, head);
      if (w > 0) g_r.width_record = w;
    } else if (head.tag != kHeader) {
      known = false;  // a tag the format does not have
      break;
    }
    if (cut) break;
    at = head.data + head.length;
  }
  g_r.complete = known && g_r.widest <= kMostPixels && g_r.width_record <= kMostPixels;
  return 0;
}

// The next line record from g_r.next on, past the other records and the
// line records without a pixel: true with its head and the stream at its
// data; false where the data end (a record cut short, a head cut short, or
// a tag the format does not have).
bool NextLine(std::FILE* f, Head& head) {
  for (;;) {
    if (!ReadHead(f, g_r.next, head)) return false;
    if (!IsLine(head.tag) && head.tag != kResolution && head.tag != kPlainResolution && head.tag != kWidth &&
        head.tag != kHeader)
      return false;
    if (head.length > g_r.file_size - head.data) return false;
    // A run-length record is measured through the stream: it goes back to
    // the record's data.
    if (IsLine(head.tag) && PixelsOf(f, head) > 0) return head.tag != kRuns || fseeko(f, head.data, SEEK_SET) == 0;
    g_r.next = head.data + head.length;
  }
}

// The bytes that widen a line of `pixels` pixels (kind of `tag`) to the
// widest line, on line `y`, written at `out`; their count. Null `out`: only
// counted.
int64_t Widen(int tag, int64_t pixels, int64_t y, uint8_t* out) {
  const int64_t from = pixels, to = g_r.widest;
  if (to <= from) return 0;
  auto white = [&](int64_t x) { return ((x + y) & 1) == 0; };
  switch (tag) {
    case kPacked: {
      // A packed line ends on a whole byte: its pad bytes start on one too.
      const int64_t bytes = (to + 7) / 8 - from / 8;
      if (out) std::memset(out, white(from) ? 0xAA : 0x55, static_cast<size_t>(bytes));
      return bytes;
    }
    case kRuns:
      if (out)
        for (int64_t x = from; x < to; ++x) out[x - from] = static_cast<uint8_t>(white(x) ? 0x81 : 0x01);
      return to - from;
    case kGrey:
      if (out)
        for (int64_t x = from; x < to; ++x) out[x - from] = white(x) ? 255 : 0;
      return to - from;
    default:
      if (out)
        for (int64_t x = from; x < to; ++x) std::memset(out + 3 * (x - from), white(x) ? 255 : 0, 3);
      return 3 * (to - from);
  }
}

}  // namespace

int bxldffr_open(std::FILE* stream) {
  ci_buf chunk = g_r.chunk;
  g_r = Reader{};
  g_r.chunk = chunk;
  const int scanned = Scan(stream);
  fseeko(stream, 0, SEEK_SET);
  return scanned;
}

int bxldffr_valid() { return g_r.complete ? 1 : 0; }

void bxldffr_info(o_i* request) {
  const int64_t width = g_r.widest > 0 ? g_r.widest : g_r.width_record;
  request->width = static_cast<int32_t>(width);
  request->height = static_cast<int32_t>(g_r.lines);
  request->resolution = g_r.resolution;
  request->res_known = g_r.res_known ? 1 : 0;
  const ci_pixdesc d = DescOf(g_r.last_tag);
  request->image_class = d.kind == CI_KIND_BILEVEL ? CI_CLASS_BILEVEL
                         : d.kind == CI_KIND_GREY  ? CI_CLASS_GREY
                                                   : CI_CLASS_COLOUR;
  request->pixdesc.kind = d.kind;
  request->pixdesc.form = d.form;
  request->pixdesc.palkind = d.palkind;
}

int bxldffr_line(ci_io* io, int skip) {
  ci_rline* line = io->rline;
  std::FILE* f = io->chan->stream;
  if (g_r.damaged) return ci_err(CI_E_CORRUPT);
  if (g_r.done >= g_r.lines) return -1;
  Head head;
  if (!NextLine(f, head)) {
    g_r.damaged = true;
    return ci_err(CI_E_CORRUPT);
  }
  if (skip) {
    g_r.next = head.data + head.length;
    ++g_r.done;
    return 1;
  }
  // The record's bytes, and a run-length line's terminator.
  if (!line->buffer || head.length + 1 > line->capacity) return ci_err(CI_E_COMPLEX);
  if (std::fread(line->buffer, 1, static_cast<size_t>(head.length), f) != static_cast<size_t>(head.length)) {
    g_r.damaged = true;
    return ci_err(CI_E_CORRUPT);
  }
  int64_t length = head.length;
  int64_t pixels = 0;
  switch (head.tag) {
    case kPacked: pixels = length * 8; break;
    case kGrey: pixels = length; break;
    case kColour:
      length = length / 3 * 3;  // whole pixels only
      pixels = length / 3;
      break;
    default:
      length = ci_lines::RunBytes(line->buffer, static_cast<int>(length));
      pixels = ci_lines::RunWidth(line->buffer, static_cast<int>(length));
      break;
  }
  if (ci_options(CI_TYPE_BXL_DEBUG)[0] != 0) {
    const int64_t added = Widen(head.tag, pixels, g_r.done, nullptr);
    if (length + added + 1 > line->capacity) return ci_err(CI_E_COMPLEX);
    Widen(head.tag, pixels, g_r.done, line->buffer + length);
    length += added;
  }
  if (head.tag == kRuns) line->buffer[length] = 0;
  const ci_pixdesc d = DescOf(head.tag);
  line->pixdesc.kind = d.kind;
  line->pixdesc.form = d.form;
  line->pixdesc.palkind = d.palkind;
  line->length = static_cast<int32_t>(length);
  g_r.next = head.data + head.length;
  ++g_r.done;
  return static_cast<int>(length);
}

int bxldffr_seek(ci_io* io, int /*linesDone*/, int target) {
  while (g_r.done < target) {
    if (g_r.done >= g_r.lines) return -1;
    const int result = bxldffr_line(io, 1);
    if (result < 0) return result;
  }
  return 0;
}

void bxldffr_free() {
  ci_buf_free(g_r.chunk);
  g_r.damaged = false;
}
