// Run-pair line records shared by the VIF, overlay RLC and Pro Scan RLC
// readers and writers: each line is a 16-bit count of black runs followed by
// one pair of 16-bit positions per run.
//
// VIF and overlay RLC count positions from the right edge and store the
// rightmost run first (a run over pixels a to b - 1 is the pair W - b, W - a);
// Pro Scan counts from the left and stores the leftmost run first. Either
// way the stored pairs rise: a pair's first value is below its second, and
// not below the second value of the pair before it (touching runs join).
//
// Widths are 16-bit fields: an image wider than 65535 pixels is refused by
// the writers before anything is written, and a record never holds more runs
// than its line has pixels, so every buffer is sized from the width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "channel/ci_channel.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

namespace run_pairs {

constexpr int64_t kMostWidth = 65535;
constexpr int kMostLines = 65534;
constexpr int kCountBytes = 2;
constexpr int kPairBytes = 4;
constexpr int kLongestRun = 127;

// Black pixels a to b - 1, counted from the left.
struct Run {
  int64_t a;
  int64_t b;
};

// How a format stores its records.
struct Layout {
  bool big_endian;
  bool from_right;  // positions counted from the right edge, rightmost run first
};

inline uint16_t Get16(const uint8_t* p, bool bigEndian) { return bigEndian ? raster::be16(p) : raster::le16(p); }
inline void Put16(uint8_t* p, uint32_t v, bool bigEndian) {
  if (bigEndian)
    raster::put_be16(p, v);
  else
    raster::put_le16(p, v);
}

// The most black runs a line of `width` pixels holds once runs of one colour
// are joined: every black run but the last is followed by a white pixel.
inline int64_t MostRuns(int64_t width) { return (width + 1) / 2; }

// The black runs of the run-length line `runs` (`length` bytes, or up to its
// 0 byte), left to right, joined where they touch and cut at `width`: a run
// from `width` on is dropped. `out` holds MostRuns(width) runs; the count.
inline int64_t Collect(const uint8_t* runs, int length, int64_t width, Run* out) {
  int64_t n = 0;
  int64_t x = 0;
  for (int i = 0; i < length && runs[i] != 0 && x < width; ++i) {
    const int64_t count = runs[i] & 0x7F;
    if (count == 0) continue;
    if (!(runs[i] & 0x80)) {
      const int64_t end = x + count < width ? x + count : width;
      if (n > 0 && out[n - 1].b == x)
        out[n - 1].b = end;
      else if (n < MostRuns(width))
        out[n++] = {x, end};
    }
    x += count;
  }
  return n;
}

// Builds the record of `n` runs of a line of `width` pixels into `record`
// (room for kCountBytes + kPairBytes * n); its byte count.
inline int64_t Encode(const Run* runs, int64_t n, int64_t width, const Layout& layout, uint8_t* record) {
  Put16(record, static_cast<uint32_t>(n), layout.big_endian);
  uint8_t* p = record + kCountBytes;
  for (int64_t k = 0; k < n; ++k) {
    const Run& r = runs[layout.from_right ? n - 1 - k : k];
    const int64_t first = layout.from_right ? width - r.b : r.a;
    const int64_t second = layout.from_right ? width - r.a : r.b;
    Put16(p, static_cast<uint32_t>(first), layout.big_endian);
    Put16(p + 2, static_cast<uint32_t>(second), layout.big_endian);
    p += kPairBytes;
  }
  return p - record;
}

// Checks the `n` stored pairs at `pairs` of a line of `width` pixels and
// turns them into left-based runs, left to right, into `out` (room for n).
// A pair's second value past the width is cut at the width; a first value
// at or past the width, a pair that does not rise or one that falls back
// into the run before it is corrupt: false.
inline bool Decode(const uint8_t* pairs, int64_t n, int64_t width, const Layout& layout, Run* out) {
  int64_t previous = 0;
  for (int64_t k = 0; k < n; ++k) {
    const int64_t first = Get16(pairs + kPairBytes * k, layout.big_endian);
    int64_t second = Get16(pairs + kPairBytes * k + 2, layout.big_endian);
    if (first >= width || first >= second || first < previous) return false;
    if (second > width) second = width;
    previous = second;
    if (layout.from_right)
      out[n - 1 - k] = {width - second, width - first};
    else
      out[k] = {first, second};
  }
  return true;
}

// Appends a run of `count` pixels to a run-length line, split at 127,
// keeping room for the 0 byte; false when the line is full.
inline bool PutRun(uint8_t* out, int capacity, int& length, bool white, int64_t count) {
  while (count > 0) {
    if (length + 1 >= capacity) return false;
    const int64_t r = count < kLongestRun ? count : kLongestRun;
    out[length++] = static_cast<uint8_t>((white ? 0x80 : 0) | r);
    count -= r;
  }
  return true;
}

// Delivers the runs as a run-length line of `width` pixels, white up to the
// next multiple of 8; the line's byte count, or core error CI_E_COMPLEX (19) when it does
// not fit the caller's buffer.
inline int Deliver(ci_rline* line, const Run* runs, int64_t n, int64_t width) {
  uint8_t* out = line->buffer;
  const int capacity = line->capacity;
  if (!out || capacity <= 0) return ci_err(CI_E_COMPLEX);
  int length = 0;
  int64_t x = 0;
  bool room = true;
  for (int64_t k = 0; k < n && room; ++k) {
    room = PutRun(out, capacity, length, true, runs[k].a - x) &&
           PutRun(out, capacity, length, false, runs[k].b - runs[k].a);
    x = runs[k].b;
  }
  room = room && PutRun(out, capacity, length, true, (width + 7) / 8 * 8 - x);
  if (!room) return ci_err(CI_E_COMPLEX);
  out[length] = 0;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_RUNS;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = length;
  return length;
}

// Reading state of one run-pair file: one image is read at a time.
struct Reader {
  Layout layout{};
  int64_t width = 0;
  int64_t height = 0;
  int resolution = 300;
  bool res_known = false;
  int64_t lines = 0;     // records read
  int64_t data_end = -1; // the offset the records end at, -1 when not known
  std::vector<uint8_t> pairs;
  std::vector<Run> runs;
};

// Sizes the reader's buffers from its checked width: a record holds at most
// one run per pixel. Core error CI_E_MEMORY (17) when memory is short.
inline int Prepare(Reader& r) {
  try {
    r.pairs.resize(static_cast<size_t>(kPairBytes * r.width));
    r.runs.resize(static_cast<size_t>(r.width));
  } catch (const std::bad_alloc&) {
    return ci_err(CI_E_MEMORY);
  }
  return 0;
}

// Reads the next record: -1 after the header's last line; core error CI_E_CORRUPT (8) when
// the record is cut, holds more runs than pixels, reaches past the data or
// breaks the pair order (the stream is then left at the record's start, so
// that reading it again fails alike). With `skip` returns the packed byte
// count of the line without building it.
inline int ReadLine(Reader& r, ci_io* io, int skip) {
  if (r.lines >= r.height) return -1;
  std::FILE* f = io->chan->stream;
  const off_t start = ftello(f);
  auto corrupt = [&] {
    if (start >= 0) fseeko(f, start, SEEK_SET);
    return ci_err(CI_E_CORRUPT);
  };
  uint8_t head[kCountBytes];
  if (!raster::read_exact(f, head, sizeof head)) return corrupt();
  const int64_t n = Get16(head, r.layout.big_endian);
  if (n > r.width) return corrupt();
  const int64_t bytes = kPairBytes * n;
  if (r.data_end >= 0 && start >= 0 && start + kCountBytes + bytes > r.data_end) return corrupt();
  if (!raster::read_exact(f, r.pairs.data(), static_cast<size_t>(bytes))) return corrupt();
  if (!Decode(r.pairs.data(), n, r.width, r.layout, r.runs.data())) return corrupt();
  if (skip) {
    ++r.lines;
    return static_cast<int>((r.width + 7) / 8);
  }
  const int delivered = Deliver(io->rline, r.runs.data(), n, r.width);
  if (delivered < 0) {
    if (start >= 0) fseeko(f, start, SEEK_SET);
    return delivered;
  }
  ++r.lines;
  return delivered;
}

// Reads records forward up to line `target`: 0, -1 when the image ends
// first, or the error of the record that failed.
inline int SeekLine(Reader& r, ci_io* io, int target) {
  if (target > r.height) return -1;
  while (r.lines < target) {
    const int got = ReadLine(r, io, 1);
    if (got < 0) return got;
  }
  return 0;
}

inline void Info(const Reader& r, o_i* request) {
  request->width = static_cast<int32_t>(r.width);
  request->height = static_cast<int32_t>(r.height);
  request->resolution = r.resolution;
  request->res_known = r.res_known ? 1 : 0;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_RUNS;
  request->pixdesc.palkind = CI_PAL_NONE;
}

// Writing state of one run-pair file: one image is written at a time.
struct Writer {
  Layout layout{};
  int64_t width = 0;
  int64_t start = 0;         // file offset of the header
  int64_t most_record = 0;   // the longest record the format takes
  int resolution = 0;
  std::vector<Run> runs;
  std::vector<uint8_t> record;
};

// First line: the image's width from the line (core error CI_E_COMPLEX (19) above 65535
// pixels or for a line of no pixels), the buffers sized from it (core error
// CI_E_MEMORY (17) when memory is short).
inline int Begin(Writer& w, ci_io* io) {
  const ci_line& line = *io->line;
  const int64_t pixels = im_width(line.buffer, line.length, &line.pixdesc);
  const int64_t width = ci_image_width(io, pixels);
  if (width <= 0 || width > kMostWidth) return ci_err(CI_E_COMPLEX);
  w.width = width;
  w.resolution = line.resolution;
  w.start = ftello(io->chan->stream);
  if (w.start < 0) w.start = 0;
  try {
    w.runs.resize(static_cast<size_t>(MostRuns(width)));
    w.record.resize(static_cast<size_t>(kCountBytes + kPairBytes * MostRuns(width)));
  } catch (const std::bad_alloc&) {
    return ci_err(CI_E_MEMORY);
  }
  return 0;
}

// Builds one line's record in the writer's buffer: its byte count, or core
// error CI_E_COMPLEX (19) when it is longer than the format takes. Nothing is written, so
// that a first line refused here leaves no header behind.
inline int64_t BuildRecord(Writer& w, const ci_line& line) {
  const int64_t n = Collect(line.buffer, line.length, w.width, w.runs.data());
  const int64_t bytes = Encode(w.runs.data(), n, w.width, w.layout, w.record.data());
  return bytes > w.most_record ? ci_err(CI_E_COMPLEX) : bytes;
}

// Writes the record BuildRecord made: core error CI_E_COMPLEX (19) when it would end past
// the 32-bit offsets of the file, CI_E_DISK_FULL (23) on a short write.
inline int WriteRecord(const Writer& w, std::FILE* f, int64_t bytes) {
  const off_t at = ftello(f);
  if (at >= 0 && at + bytes > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  if (!raster::write_exact(f, w.record.data(), static_cast<size_t>(bytes))) return ci_err(CI_E_DISK_FULL);
  return 0;
}

// Writes one line of a run-pair file whose header of `HeaderBytes` bytes
// holds the line count and is written again when the image ends:
// `fill(h, lines, w)` makes the header. The first line starts a new image
// (the header goes out once its record is known to fit, with 0 lines); a
// line of no pixels completes the image, rewriting the header with the
// lines written. The line's length, 0 on completion, or a core error.
template <size_t HeaderBytes, class FillHeader>
inline int WriteLine(Writer& w, ci_io* io, const Layout& layout, int64_t mostRecord, FillHeader fill) {
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  uint8_t h[HeaderBytes];
  if (line.length <= 0) {
    if (chan->lines_done <= 0) return 0;
    std::FILE* f = chan->stream;
    fill(h, static_cast<uint32_t>(chan->lines_done), static_cast<const Writer&>(w));
    if (raster::file_end(f) < 0 || fseeko(f, w.start, SEEK_SET) != 0 || !raster::write_exact(f, h, sizeof h) ||
        raster::file_end(f) < 0)
      return ci_err(CI_E_DISK_FULL);
    return 0;
  }
  if (chan->lines_done >= kMostLines) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    w = Writer{};
    w.layout = layout;
    w.most_record = mostRecord;
    const int begun = Begin(w, io);
    if (begun < 0) return begun;
  }
  const int64_t bytes = BuildRecord(w, line);
  if (bytes < 0) return static_cast<int>(bytes);
  if (chan->lines_done <= 0) {
    fill(h, 0, static_cast<const Writer&>(w));
    if (!raster::write_exact(chan->stream, h, sizeof h)) return ci_err(CI_E_DISK_FULL);
  }
  const int written = WriteRecord(w, chan->stream, bytes);
  return written < 0 ? written : line.length;
}

}  // namespace run_pairs
