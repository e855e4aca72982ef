// Turns of a line stream by 90, 180 and 270 degrees.
//
// 90 and 270 degrees: the output rows are the input's pixels. A band of
// output rows, as many as the memory budget holds, is kept in memory; every
// input line puts its pixels of the band's rows into the band as one column
// and appends the rest of itself to a temporary file as a record (a 4-byte
// little-endian length, then the bytes; bilevel rests as run-length lines).
// When the band's rows are out, the records are read back and split again
// for the next band, the rest going to the other file. Bilevel columns are
// placed a word at a time: 512 lines are staged, and each 64 x 64 block of
// their bits is transposed into eight bytes of 64 band rows, so that every
// band row is written in whole words. A bilevel band holds ink: a set bit
// is a black pixel, so that the zero-filled memory of a new band is white
// as it comes (no pass over it first, and the pages of white blocks are
// never touched), and a row is turned back to the line's own bits (a set
// bit white) as it is gathered from its tiles.
//
// 180 degrees: every line is mirrored and kept as a record in a buffer that
// fills from its end towards its start, so that reading it forward gives the
// lines last first; a buffer that is full is appended to a temporary file as
// a chunk followed by its length and record count (8 bytes each), and the
// chunks are read back from the end of the file.
//
// A quarter turn of an image that fits in one band places its lines on a
// worker thread of its own (rot90fil_worker.h): the caller's thread only
// copies each line, so that a scan's reading thread takes the lines as fast
// as the scanner sends them; the hand-out waits until every line is placed.
// A turn in bands places its lines on the caller's thread, where a failure
// of a temporary file is the result of the line that met it.
//
// Sizes, counts and file positions are 64-bit: an RGB image of 43200 x 60000
// pixels is 7.8 GB.
#include "filters/rot90fil.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <utility>

#include "channel/ci_channel.h"
#include "filters/rot90fil_worker.h"
#include "filters/rotfil_lines.h"
#include "pf/memory_status.h"

CI_MODULE_ID("rot90fil.cpp 1.0");

using rotfil::Block;
using rotfil::Form;
using rotfil::Layout;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
// Memory left to everything else when the budget comes from the machine's
// memory, and the smallest budget it gives.
constexpr int64_t kReserve = 8 * kMiB;
// The most memory the worker's copies of the lines may hold (within the
// budget): 32 chunks, over a second of a scanner's lines at 320 MB/s.
constexpr int64_t kMostQueued = 32 * rot90fil_worker::TurnWorker::kChunkBytes;
// The output width of a 90- or 270-degree turn whose line count is unknown,
// in percent of the input width.
constexpr int64_t kUnknownWidthPercent = 142;
// Lines placed into the band together: 64 bytes of columns of a bilevel band
// (each band row is then written a cache line at a time, once per 512
// lines), 64 columns of a band of grey, palette or colour pixels (each band
// row gets 64 or 192 bytes at once).
constexpr int kBlocks = 64;
constexpr int kBitGroup = 8 * kBlocks;
constexpr int kByteGroup = 64;
// A record's header: the length of its bytes, 4 bytes little-endian.
constexpr int kRecordHeader = 4;
// The trailer of a 180-degree chunk: its length and its record count, 8 bytes
// each, little-endian.
constexpr int kChunkTrailer = 16;
constexpr size_t kFileBuffer = size_t{1} << 20;

enum class Phase { Idle, Collecting, HandingOut };

struct TmpFile {
  std::FILE* file = nullptr;
  char name[4096] = {};
};

struct Module {
  Phase phase = Phase::Idle;
  int angle = 0;
  ci_pixdesc desc{};
  Layout layout;
  bool bits = false;        // bilevel: the band holds packed ink bits (set: black), the records runs
  int64_t width = 0;        // input pixels: the output rows at 90 and 270 degrees
  int64_t out_width = 0;    // pixels of an output line at 90 and 270 degrees
  int64_t row_bytes = 0;    // bytes of an output row
  int64_t band_stride = 0;  // bytes a band row takes: bilevel rows padded to whole tiles
  int64_t lines_in = 0;
  int64_t lines_hint = 0;  // the caller's line count, 0 unknown

  Block conv, work;    // the caller's line converted, and in the working form
  Block record, rest;  // a record read back, and one being written
  TmpFile files[2];
  int write_file = 0;  // the file this pass appends its records to

  // 90 and 270 degrees.
  Block band;
  int64_t band_rows = 0;   // rows the band holds
  int64_t band_first = 0;  // output row of the band's first row
  int64_t band_count = 0;  // rows of the current band
  int64_t next_row = 0;    // output row handed out next
  Block stage;             // the band parts of the lines of one group
  Block assembled;         // a bilevel row gathered from its tiles
  int64_t stage_stride = 0;
  int shift = 0;                  // 270-degree bilevel: padding columns before column 0 of a group
  int64_t group = -1;             // the group being staged
  std::bitset<kBitGroup> staged;  // its slots filled

  // 180 degrees: records fill store[store_pos, store.size).
  Block store;
  int64_t store_pos = 0;
  int64_t store_records = 0;
  int64_t file_end = 0;  // bytes of chunks in files[0]

  rot90fil_info info{};
};

Module g;
int64_t g_budget_override = 0;
// Places the lines of a turn in one band (kept apart from the module's
// state, which is reset by assignment).
rot90fil_worker::TurnWorker g_worker;

void PutLe(uint8_t* p, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLe(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t{p[i]} << (8 * i);
  return value;
}

void Release() {
  g_worker.Stop();
  for (TmpFile& f : g.files) ci_tmpclose(f.file, f.name);
  const rot90fil_info info = g.info;
  g = Module();
  g.info = info;
}

void NoteMemory() {
  const int64_t held = g.conv.size + g.work.size + g.record.size + g.rest.size + g.band.size + g.stage.size +
                       g.assembled.size + g.store.size + g_worker.MemoryHeld();
  g.info.memory = std::max(g.info.memory, held);
}

// The memory budget: half of the memory above the reserve, or all of the
// available memory above it when that is more; halved when the available
// memory reads as 0; never below the reserve.
int64_t Budget() {
  if (g_budget_override > 0) return g_budget_override;
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  const uint64_t total = status.dwTotalPhys;
  const uint64_t available = status.dwAvailPhys;
  uint64_t budget = std::max<uint64_t>(kReserve, total > uint64_t{kReserve} ? (total - kReserve) / 2 : 0);
  if (available > uint64_t{kReserve} && available - kReserve >= budget) budget = available - kReserve;
  if (available == 0) budget = std::max<uint64_t>(kReserve, budget / 2);
  return static_cast<int64_t>(std::min<uint64_t>(budget, uint64_t{1} << 62));
}

int OpenFile(TmpFile& f) {
  if (f.file) return 0;
  f.file = ci_tmpfile(f.name, static_cast<int>(sizeof f.name));
  if (!f.file) return ci_err(CI_E_TMPFILE);
  std::setvbuf(f.file, nullptr, _IOFBF, kFileBuffer);
  ++g.info.tmp_files;
  return 0;
}

int WriteFile(TmpFile& f, const uint8_t* bytes, int64_t count) {
  if (count > 0 && std::fwrite(bytes, 1, static_cast<size_t>(count), f.file) != static_cast<size_t>(count))
    return ci_err(CI_E_DISK_FULL);
  g.info.tmp_bytes += count;
  return 0;
}

// Writes out what the stream still buffers: a write error shows here at the
// latest.
int Flush(TmpFile& f) { return f.file && std::fflush(f.file) != 0 ? ci_err(CI_E_DISK_FULL) : 0; }

bool ReadFile(TmpFile& f, uint8_t* bytes, int64_t count) {
  return count <= 0 || std::fread(bytes, 1, static_cast<size_t>(count), f.file) == static_cast<size_t>(count);
}

// ---------------------------------------------------------------------------
// 90 and 270 degrees.

// A 64 x 64 bit block transposed in place: bit c of word r (bits counted
// from the most significant end) trades places with bit r of word c. Six
// rounds swap ever smaller off-diagonal sub-blocks with masks and shifts.
template <int J, uint64_t M>
inline void TransposeRound(uint64_t a[64]) {
  for (int from = 0; from < 64; from += 2 * J)
    for (int k = from; k < from + J; ++k) {
      const uint64_t t = (a[k] ^ (a[k + J] >> J)) & M;
      a[k] ^= t;
      a[k + J] ^= t << J;
    }
}

inline void Transpose64(uint64_t a[64]) {
  TransposeRound<32, 0x00000000FFFFFFFFull>(a);
  TransposeRound<16, 0x0000FFFF0000FFFFull>(a);
  TransposeRound<8, 0x00FF00FF00FF00FFull>(a);
  TransposeRound<4, 0x0F0F0F0F0F0F0F0Full>(a);
  TransposeRound<2, 0x3333333333333333ull>(a);
  TransposeRound<1, 0x5555555555555555ull>(a);
}

// Eight bytes as a word, the first in the most significant byte; `n` < 8
// reads n of them and makes the rest white.
uint64_t LoadBig(const uint8_t* p, int64_t n) {
  if (n >= 8) return rotfil::LoadHighFirst(p);
  uint64_t x = ~uint64_t{0};
  for (int64_t i = 0; i < n; ++i) x = (x & ~(uint64_t{0xFF} << (56 - 8 * i))) | uint64_t{p[i]} << (56 - 8 * i);
  return x;
}

// Places a bilevel group's staged lines (`stride` bytes each, the slots in
// order) into its tile at `base`. The stage is cut into blocks of 64 slots
// by 64 band rows (8 bytes of each slot's line); a block transposed gives
// its 64 band rows 8 bytes each, stored as ink. At 270 degrees the slots go
// in last first, so that slot t of each byte lands at bit t from the least
// significant end. A block of white lines leaves the band as it is, white.
template <bool At90>
void PlaceBits(uint8_t* base, const uint8_t* slots, int64_t stride, int64_t fc) {
  const int64_t blocks = (fc + 7) / 8;
  for (int64_t at = 0; at < blocks; at += 8) {
    const int64_t avail = std::min<int64_t>(8, stride - at);
    const int64_t rowsHere = std::min<int64_t>(64, fc - at * 8);
    for (int s0 = 0; s0 < kBitGroup; s0 += 64) {
      uint64_t m[64];
      uint64_t white = ~uint64_t{0};
      const uint8_t* a = slots + s0 * stride + at;
      if (avail == 8) {
        for (int r = 0; r < 64; ++r) {
          const uint64_t x = LoadBig(a + r * stride, 8);
          m[At90 ? r : 63 - r] = x;
          white &= x;
        }
      } else {
        for (int r = 0; r < 64; ++r) {
          const uint64_t x = LoadBig(a + r * stride, avail);
          m[At90 ? r : 63 - r] = x;
          white &= x;
        }
      }
      if (white == ~uint64_t{0}) continue;
      Transpose64(m);
      const int64_t offset = At90 ? s0 / 8 : kBlocks - 8 - s0 / 8;
      if (At90) {
        uint8_t* to = base + (fc - 1 - at * 8) * kBlocks + offset;
        for (int64_t k = 0; k < rowsHere; ++k) rotfil::StoreHighFirst(to - k * kBlocks, ~m[k]);
      } else {
        uint8_t* to = base + at * 8 * kBlocks + offset;
        for (int64_t k = 0; k < rowsHere; ++k) rotfil::StoreHighFirst(to + k * kBlocks, ~m[k]);
      }
    }
  }
}

// Places a whole group of grey, palette or colour lines (B bytes a pixel)
// into the band: every band row gets the group's 64 pixels of that row, one
// from each slot, side by side (at 270 degrees the slots run from the
// right). Colour pixels are moved as 4-byte words that overlap, each next
// one overwriting the fourth byte, but for the row's last pixel; the stage
// has a byte to spare behind its last slot for the last word read.
template <int B>
void PlaceByteGroup(bool at90, int64_t fc) {
  const int64_t stride = g.stage_stride;
  const uint8_t* stage = g.stage.get();
  const int64_t first = at90 ? g.group * kByteGroup : g.out_width - kByteGroup - g.group * kByteGroup;
  for (int64_t i = 0; i < fc; ++i) {
    const int64_t j = at90 ? fc - 1 - i : i;
    uint8_t* to = g.band.get() + i * g.band_stride + first * B;
    const uint8_t* from = stage + j * B;
    if constexpr (B == 1) {
      if (at90) {
        for (int t = 0; t < kByteGroup; ++t) to[t] = from[t * stride];
      } else {
        for (int t = 0; t < kByteGroup; ++t) to[kByteGroup - 1 - t] = from[t * stride];
      }
    } else {
      for (int c = 0; c < kByteGroup - 1; ++c) {
        const int t = at90 ? c : kByteGroup - 1 - c;
        uint32_t pixel;
        std::memcpy(&pixel, from + t * stride, 4);
        std::memcpy(to + c * B, &pixel, 4);
      }
      const int t = at90 ? kByteGroup - 1 : 0;
      std::memcpy(to + (kByteGroup - 1) * B, from + t * stride, B);
    }
  }
}

// Places the staged group into the band: the slots not filled stay white.
void PlaceGroup() {
  if (g.staged.none()) return;
  const int64_t fc = g.band_count;
  const bool at90 = g.angle == ROT90FIL_90;
  auto filled = [](int slot) { return g.staged.test(static_cast<size_t>(slot)); };
  if (g.bits) {
    // A bilevel band is kept in tiles of 64 column bytes (512 columns) by
    // all band rows, so that a group's rows are written one after another.
    // The group's 512 lines are one tile, one 8 x 8 block of bits per byte
    // and per 8 rows. At 90 degrees group G is tile G, slot t of byte b at
    // bit t from the most significant end; at 270 degrees the columns run
    // from the right (the padding of the last tile counted in the shift):
    // group G is the G-th tile from the right, its bytes in reverse, slot t
    // at bit t from the least significant end.
    const int64_t tiles = g.band_stride / kBlocks;
    const int64_t tile = at90 ? g.group : tiles - 1 - g.group;
    uint8_t* base = g.band.get() + tile * g.band_rows * kBlocks;
    const int64_t stride = g.stage_stride;
    // Slots no line filled are white.
    uint8_t* slots = g.stage.get();
    for (int slot = 0; slot < kBitGroup; ++slot)
      if (!filled(slot)) std::memset(slots + slot * stride, 0xFF, static_cast<size_t>(stride));
    if (at90)
      PlaceBits<true>(base, slots, stride, fc);
    else
      PlaceBits<false>(base, slots, stride, fc);
  } else if (g.staged.count() == kByteGroup && (g.layout.bytes == 1 || g.layout.bytes == 3)) {
    if (g.layout.bytes == 1)
      PlaceByteGroup<1>(at90, fc);
    else
      PlaceByteGroup<3>(at90, fc);
  } else {
    const int b = g.layout.bytes;
    for (int64_t i = 0; i < fc; ++i) {
      const int64_t j = at90 ? fc - 1 - i : i;  // the pixel of the band part that is row i
      uint8_t* row = g.band.get() + i * g.band_stride;
      for (int t = 0; t < kByteGroup; ++t) {
        if (!filled(t)) continue;
        const int64_t k = g.group * kByteGroup + t;
        const int64_t column = at90 ? k : g.out_width - 1 - k;
        std::memcpy(row + column * b, g.stage.get() + t * g.stage_stride + j * b, static_cast<size_t>(b));
      }
    }
  }
  g.staged.reset();
}

// A band of bytes once its lines are placed: the columns no line reached
// (the lines that did not come of the count the image was turned for) are
// made white.
void WhitenUnreached() {
  if (g.bits || g.lines_in >= g.out_width) return;
  const int b = g.layout.bytes;
  const int64_t count = g.out_width - g.lines_in;
  const int64_t from = g.angle == ROT90FIL_90 ? g.lines_in : 0;
  for (int64_t i = 0; i < g.band_count; ++i)
    std::memset(g.band.get() + i * g.band_stride + from * b, 0xFF, static_cast<size_t>(count * b));
}

// Splits line k (its pixels [0, recWidth) of the original line's remaining
// ones, in `form`): the part of the band's rows into the group's slot, the
// rest into a record of the file being written.
int Split(Form form, const uint8_t* src, int64_t srcLength, int64_t recWidth, int64_t k) {
  const int64_t fc = g.band_count;
  const bool at90 = g.angle == ROT90FIL_90;
  const int64_t bandFrom = at90 ? recWidth - fc : 0;
  const int64_t restFrom = at90 ? 0 : fc;
  const int64_t restTo = at90 ? recWidth - fc : recWidth;
  const int groupLines = g.bits ? kBitGroup : kByteGroup;
  const int64_t slotted = k + g.shift;
  const int64_t group = slotted / groupLines;
  const int slot = static_cast<int>(slotted % groupLines);
  if (group != g.group) {
    PlaceGroup();
    g.group = group;
  }
  uint8_t* st = g.stage.get() + slot * g.stage_stride;
  const int b = g.layout.bytes;
  switch (form) {
    case Form::Packed: rotfil::CopyBits(st, src, srcLength, bandFrom, fc); break;
    case Form::Runs: {
      rotfil::RunsToBits(st, src, srcLength, bandFrom, fc);
      const int64_t used = (fc + 7) / 8;
      std::memset(st + used, 0xFF, static_cast<size_t>(g.stage_stride - used));
      break;
    }
    default: std::memcpy(st, src + bandFrom * b, static_cast<size_t>(fc * b)); break;
  }
  g.staged.set(static_cast<size_t>(slot));
  if (slot == groupLines - 1) PlaceGroup();
  if (restTo <= restFrom) return 0;

  TmpFile& file = g.files[g.write_file];
  if (const int opened = OpenFile(file); opened < 0) return opened;
  uint8_t* rec = g.rest.get();
  int64_t bytes;
  if (g.bits) {
    ci_lines::RunWriter w(rec + kRecordHeader, static_cast<int>(g.rest.size - kRecordHeader));
    if (form == Form::Packed)
      rotfil::ForEachBitRun(src, restFrom, restTo, [&](bool white, int64_t n) { w.Put(white, n); });
    else
      rotfil::ForEachRunIn(src, restFrom, restTo, [&](bool white, int64_t lo, int64_t hi) { w.Put(white, hi - lo); });
    const int n = w.Finish();
    if (n < 0) return n;
    bytes = n;
  } else {
    bytes = (restTo - restFrom) * b;
    std::memcpy(rec + kRecordHeader, src + restFrom * b, static_cast<size_t>(bytes));
  }
  PutLe(rec, static_cast<uint64_t>(bytes), kRecordHeader);
  return WriteFile(file, rec, kRecordHeader + bytes);
}

// The form a quarter turn splits its lines in: 4-bit indexes are held one a
// byte.
Form SplitForm() { return g.layout.form == Form::Nibbles ? Form::Bytes : g.layout.form; }

int StartQuarter() {
  const Layout& l = g.layout;
  int64_t width = g.lines_hint > 0 ? g.lines_hint : g.width * kUnknownWidthPercent / 100;
  width = std::clamp<int64_t>(width, 1, rotfil::kMostPixels);
  g.out_width = width;
  g.row_bytes = g.bits ? (width + 7) / 8 : width * l.bytes;
  g.band_stride = g.bits ? (g.row_bytes + kBlocks - 1) / kBlocks * kBlocks : g.row_bytes;
  const int64_t budget = g.info.budget;
  int64_t rows = g.width <= budget / g.band_stride ? g.width : budget / g.band_stride;
  while (rows > 0 && !g.band.Reserve(rows * g.band_stride)) rows /= 2;
  if (rows == 0) return ci_err(CI_E_MEMORY);
  // A bilevel band starts white, as the zero-filled block of a new image
  // comes (it holds ink): its white blocks are never written. A band
  // of bytes gets every pixel of the lines that come and white where no
  // line came (WhitenUnreached).
  g.band_rows = rows;
  g.band_first = 0;
  g.band_count = rows;
  g.stage_stride = g.bits ? (rows + 7) / 8 : rows * l.bytes;
  const int64_t recordBytes = kRecordHeader + rotfil::WorkBytes(g.bits ? Layout{Form::Runs, 0} : l, g.width) + 1;
  if (!g.stage.Reserve((g.bits ? kBitGroup : kByteGroup) * g.stage_stride + 1) || !g.record.Reserve(recordBytes) ||
      !g.rest.Reserve(recordBytes))
    return ci_err(CI_E_MEMORY);
  g.shift = g.bits && g.angle == ROT90FIL_270 ? static_cast<int>(g.band_stride * 8 - width) : 0;
  if (g.bits && !g.assembled.Reserve(g.band_stride)) return ci_err(CI_E_MEMORY);
  g.group = -1;
  g.staged.reset();
  g.info.band_rows = rows;
  g.info.out_width = width;
  g.info.bands = 1;
  if (rows == g.width) {
    // One band: placing a line cannot fail, so the worker may do it. Without
    // the worker (no memory or thread for it) the lines are placed here.
    const Form form = SplitForm();
    const int64_t held = g.band.size + g.stage.size + g.record.size + g.rest.size + g.assembled.size;
    const int64_t room = std::min(kMostQueued, budget - held);
    g_worker.Start([form](const uint8_t* line, int64_t n, int64_t k) { return Split(form, line, n, g.width, k); },
                   rotfil::WorkBytes(g.layout, g.width) + 1, room);
  }
  return 0;
}

int AddQuarter(const uint8_t* line, int length, const ci_pixdesc& desc) {
  if (g.lines_in >= g.out_width) return ci_err(CI_E_MAX_LINES);
  const uint8_t* src = line;
  int64_t n = length;
  const Form form = SplitForm();
  // A line that the band takes whole, run-length or of whole pixels of the
  // image's width, goes straight into the group's slot: its runs are cut or
  // filled with white to the width there as TakeLine would.
  const bool whole = g.band_count == g.width && rotfil::SameLayout(desc, g.desc) &&
                     (g.layout.form == Form::Runs || (g.layout.form == Form::Bytes && n == g.width * g.layout.bytes));
  if (!whole) {
    n = rotfil::TakeLine(line, length, desc, g.desc, g.layout, g.width, g.conv, g.work);
    NoteMemory();
    if (n < 0) return static_cast<int>(n);
    src = g.work.get();
  }
  if (g_worker.Running()) {
    if (g_worker.Add(src, n)) {
      ++g.lines_in;
      ++g.info.lines_in;
      NoteMemory();
      return 0;
    }
    // A line longer than the image's width allows: the lines before it are
    // placed first, then it and the rest on this thread.
    if (const int placed = g_worker.Finish(); placed < 0) {
      Release();
      return placed;
    }
  }
  const int r = Split(form, src, n, g.width, g.lines_in);
  if (r < 0) {
    Release();
    return r;
  }
  ++g.lines_in;
  ++g.info.lines_in;
  return 0;
}

// Reads the records of the last pass back and splits them for the next band.
int NextPass() {
  TmpFile& in = g.files[g.write_file];
  g.write_file ^= 1;
  TmpFile& out = g.files[g.write_file];
  g.band_first += g.band_count;
  g.band_count = std::min(g.band_rows, g.width - g.band_first);
  if (g.bits) std::memset(g.band.get(), 0, static_cast<size_t>(g.band_rows * g.band_stride));
  ++g.info.bands;
  g.group = -1;
  g.staged.reset();
  if (g.lines_in == 0) {
    WhitenUnreached();
    return 0;
  }
  if (!in.file || fseeko(in.file, 0, SEEK_SET) != 0) return ci_err(CI_E_TMPFILE);
  if (out.file && (ftruncate(fileno(out.file), 0) != 0 || fseeko(out.file, 0, SEEK_SET) != 0))
    return ci_err(CI_E_DISK_FULL);
  const int64_t recWidth = g.width - g.band_first;
  const Form form = g.bits ? Form::Runs : Form::Bytes;
  const int64_t most = g.record.size - kRecordHeader - 1;
  for (int64_t k = 0; k < g.lines_in; ++k) {
    uint8_t head[kRecordHeader];
    if (!ReadFile(in, head, kRecordHeader)) return ci_err(CI_E_TMPFILE);
    const int64_t bytes = static_cast<int64_t>(GetLe(head, kRecordHeader));
    if (bytes > most || (!g.bits && bytes != recWidth * g.layout.bytes)) return ci_err(CI_E_TMPFILE);
    uint8_t* rec = g.record.get();
    if (!ReadFile(in, rec, bytes)) return ci_err(CI_E_TMPFILE);
    rec[bytes] = 0;
    const int r = Split(form, rec, bytes, recWidth, k);
    if (r < 0) return r;
  }
  PlaceGroup();
  WhitenUnreached();
  return Flush(out);
}

// An output row (`pixels` pixels of the working form) into the caller's form.
int Emit(uint8_t* out, int capacity, const uint8_t* row, int64_t pixels) {
  switch (g.layout.form) {
    case Form::Packed: return rotfil::CopyOut(out, capacity, row, (pixels + 7) / 8);
    case Form::Runs: return ci_lines::BitsToRuns(out, capacity, row, pixels);
    case Form::Nibbles: return rotfil::PackNibbles(out, capacity, row, pixels);
    case Form::Bytes: return rotfil::CopyOut(out, capacity, row, pixels * g.layout.bytes);
  }
  return ci_err(CI_E_FORMAT);
}

int HandOutQuarter(uint8_t* out, int capacity) {
  if (g.next_row >= g.width) {
    Release();
    return -1;
  }
  if (g.next_row >= g.band_first + g.band_count) {
    const int r = NextPass();
    if (r < 0) {
      Release();
      return r;
    }
  }
  const int64_t local = g.next_row - g.band_first;
  const uint8_t* row = g.band.get() + local * g.band_stride;
  if (g.bits) {
    // The row's bytes from its tiles, ink turned back into the line's bits.
    uint8_t* into = g.assembled.get();
    for (int64_t t = 0; t * kBlocks < g.row_bytes; ++t) {
      const uint8_t* tile = g.band.get() + (t * g.band_rows + local) * kBlocks;
      const int64_t bytes = std::min<int64_t>(kBlocks, g.row_bytes - t * kBlocks);
      int64_t i = 0;
      for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, tile + i, 8);
        word = ~word;
        std::memcpy(into + t * kBlocks + i, &word, 8);
      }
      for (; i < bytes; ++i) into[t * kBlocks + i] = static_cast<uint8_t>(~tile[i]);
    }
    row = into;
  }
  const int n = Emit(out, capacity, row, g.out_width);
  if (n < 0) return n;
  ++g.next_row;
  ++g.info.lines_out;
  return n;
}

// ---------------------------------------------------------------------------
// 180 degrees.

constexpr uint8_t ReversedByte(unsigned b) {
  unsigned r = 0;
  for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
  return static_cast<uint8_t>(r);
}

struct ReverseTable {
  uint8_t v[256];
  constexpr ReverseTable() : v() {
    for (unsigned i = 0; i < 256; ++i) v[i] = ReversedByte(i);
  }
};
constexpr ReverseTable kReversed;

// The working line (n bytes) mirrored into `to`.
void Mirror(uint8_t* to, const uint8_t* from, int64_t n) {
  switch (g.layout.form) {
    case Form::Packed: {
      // Reversing the bytes and their bits mirrors all 8n bits; the padding
      // then leads, and the line is moved back over it.
      uint8_t* scratch = g.record.get();
      for (int64_t i = 0; i < n; ++i) scratch[i] = kReversed.v[from[n - 1 - i]];
      rotfil::CopyBits(to, scratch, n, n * 8 - g.width, g.width);
      break;
    }
    case Form::Runs:
    case Form::Nibbles:
      for (int64_t i = 0; i < n; ++i) to[i] = from[n - 1 - i];
      break;
    case Form::Bytes: {
      const int b = g.layout.bytes;
      const int64_t pixels = n / b;
      for (int64_t i = 0; i < pixels; ++i) std::memcpy(to + i * b, from + (pixels - 1 - i) * b, static_cast<size_t>(b));
      break;
    }
  }
}

// Writes the buffer's records to the file as one chunk.
int Spill() {
  TmpFile& f = g.files[0];
  if (const int opened = OpenFile(f); opened < 0) return opened;
  const int64_t bytes = g.store.size - g.store_pos;
  uint8_t trailer[kChunkTrailer];
  PutLe(trailer, static_cast<uint64_t>(bytes), 8);
  PutLe(trailer + 8, static_cast<uint64_t>(g.store_records), 8);
  if (const int r = WriteFile(f, g.store.get() + g.store_pos, bytes); r < 0) return r;
  if (const int r = WriteFile(f, trailer, kChunkTrailer); r < 0) return r;
  g.file_end += bytes + kChunkTrailer;
  g.store_pos = g.store.size;
  g.store_records = 0;
  ++g.info.bands;
  return 0;
}

// Makes room for a record of `bytes` in front of the records by growing the
// buffer, up to the budget, keeping them at its end; false when it is at the
// budget already or cannot grow.
bool GrowStore(int64_t bytes) {
  const int64_t used = g.store.size - g.store_pos;
  const int64_t size = std::min(std::max(g.store.size * 2, used + bytes), g.info.budget);
  if (size < used + bytes) return false;
  Block bigger;
  if (!bigger.Reserve(size)) return false;
  std::memcpy(bigger.get() + size - used, g.store.get() + g.store_pos, static_cast<size_t>(used));
  g.store = std::move(bigger);
  g.store_pos = size - used;
  return true;
}

int Add180(const uint8_t* line, int length, const ci_pixdesc& desc) {
  const int64_t n = rotfil::TakeLine(line, length, desc, g.desc, g.layout, g.width, g.conv, g.work);
  if (n < 0) {
    NoteMemory();
    return static_cast<int>(n);
  }
  const int64_t recordBytes = kRecordHeader + n;
  if (g.store.size == 0) {
    // The buffer: the expected lines at the first line's size, within the
    // budget, halved while it cannot be had.
    const int64_t expected =
        g.lines_hint > 0 ? g.lines_hint : std::max<int64_t>(1, g.width * kUnknownWidthPercent / 100);
    const int64_t budget = g.info.budget;
    int64_t size = expected <= budget / recordBytes ? expected * recordBytes : budget;
    size = std::max(size, recordBytes);
    while (size >= recordBytes && !g.store.Reserve(size)) size /= 2;
    if (g.store.size == 0) {
      Release();
      return ci_err(CI_E_MEMORY);
    }
    g.store_pos = g.store.size;
  }
  if (!g.rest.Reserve(n + 1) || !g.record.Reserve(n + 1)) {
    NoteMemory();
    return ci_err(CI_E_MEMORY);
  }
  if (recordBytes > g.store_pos && !GrowStore(recordBytes)) {
    if (g.store_pos < g.store.size) {
      if (const int r = Spill(); r < 0) {
        Release();
        return r;
      }
    }
    if (recordBytes > g.store.size) {
      // A longer run-length line than any before: the buffer, now empty,
      // grows to hold it.
      g.store.Free();
      if (!g.store.Reserve(recordBytes)) {
        Release();
        return ci_err(CI_E_MEMORY);
      }
      g.store_pos = g.store.size;
    }
  }
  NoteMemory();
  uint8_t* at = g.store.get() + g.store_pos - recordBytes;
  Mirror(at + kRecordHeader, g.work.get(), n);
  PutLe(at, static_cast<uint64_t>(n), kRecordHeader);
  g.store_pos -= recordBytes;
  ++g.store_records;
  ++g.lines_in;
  ++g.info.lines_in;
  return 0;
}

// Reads the last chunk of the file back into the end of the buffer.
int ReadChunk() {
  TmpFile& f = g.files[0];
  uint8_t trailer[kChunkTrailer];
  if (!f.file || g.file_end < kChunkTrailer || fseeko(f.file, g.file_end - kChunkTrailer, SEEK_SET) != 0 ||
      !ReadFile(f, trailer, kChunkTrailer))
    return ci_err(CI_E_TMPFILE);
  const uint64_t bytes = GetLe(trailer, 8);
  if (bytes == 0 || bytes > static_cast<uint64_t>(g.file_end - kChunkTrailer) ||
      bytes > static_cast<uint64_t>(g.store.size))
    return ci_err(CI_E_TMPFILE);
  const int64_t start = g.file_end - kChunkTrailer - static_cast<int64_t>(bytes);
  uint8_t* into = g.store.get() + g.store.size - static_cast<int64_t>(bytes);
  if (fseeko(f.file, start, SEEK_SET) != 0 || !ReadFile(f, into, static_cast<int64_t>(bytes)))
    return ci_err(CI_E_TMPFILE);
  g.store_pos = g.store.size - static_cast<int64_t>(bytes);
  g.file_end = start;
  return 0;
}

int HandOut180(uint8_t* out, int capacity) {
  if (g.store_pos >= g.store.size) {
    if (g.file_end == 0) {
      Release();
      return -1;
    }
    if (const int r = ReadChunk(); r < 0) {
      Release();
      return r;
    }
  }
  const uint8_t* at = g.store.get() + g.store_pos;
  const int64_t left = g.store.size - g.store_pos;
  const int64_t bytes = left >= kRecordHeader ? static_cast<int64_t>(GetLe(at, kRecordHeader)) : -1;
  if (bytes < 0 || bytes > left - kRecordHeader) {
    Release();
    return ci_err(CI_E_TMPFILE);
  }
  const uint8_t* rec = at + kRecordHeader;
  int n;
  switch (g.layout.form) {
    case Form::Runs:
      if (bytes + 1 > capacity) return ci_err(CI_E_COMPLEX);
      std::memcpy(out, rec, static_cast<size_t>(bytes));
      out[bytes] = 0;
      n = static_cast<int>(bytes);
      break;
    case Form::Nibbles: n = rotfil::PackNibbles(out, capacity, rec, bytes); break;
    default: n = rotfil::CopyOut(out, capacity, rec, bytes); break;
  }
  if (n < 0) return n;
  g.store_pos += kRecordHeader + bytes;
  ++g.info.lines_out;
  return n;
}

// ---------------------------------------------------------------------------

int Start(const uint8_t* line, int length, const ci_pixdesc& desc, int angle, int lines, int width) {
  if (angle != ROT90FIL_90 && angle != ROT90FIL_180 && angle != ROT90FIL_270) return ci_err(CI_E_DISK_FULL);
  Layout layout;
  if (!rotfil::LayoutOf(desc, layout)) return ci_err(CI_E_FORMAT);
  const int64_t pixels = width > 0 ? width : rotfil::LinePixels(line, length, layout);
  if (pixels > rotfil::kMostPixels) return ci_err(CI_E_COMPLEX);
  Release();
  g.info = rot90fil_info{};
  g.angle = angle;
  g.desc = desc;
  g.layout = layout;
  g.bits = layout.form == Form::Packed || layout.form == Form::Runs;
  // A line without pixels counts as one white pixel.
  g.width = std::max<int64_t>(pixels, 1);
  g.lines_hint = std::max(lines, 0);
  g.info.budget = Budget();
  g.phase = Phase::Collecting;
  if (angle == ROT90FIL_180) return 0;
  const int r = StartQuarter();
  NoteMemory();
  if (r < 0) Release();
  return r;
}

}  // namespace

int rot90fil_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int angle,
                  int lines, int width) {
  if (!out) capacity = 0;
  if (line && length > 0) {
    if (!desc) return ci_err(CI_E_FORMAT);
    if (g.phase != Phase::Collecting) {
      const int r = Start(line, length, *desc, angle, lines, width);
      if (r < 0) return r;
    }
    return g.angle == ROT90FIL_180 ? Add180(line, length, *desc) : AddQuarter(line, length, *desc);
  }
  switch (g.phase) {
    case Phase::Idle: return -1;
    case Phase::Collecting: {
      g.phase = Phase::HandingOut;
      if (g.angle != ROT90FIL_180) {
        if (const int placed = g_worker.Finish(); placed < 0) {
          Release();
          return placed;
        }
        PlaceGroup();
        WhitenUnreached();
      }
      const int flushed = Flush(g.files[g.angle == ROT90FIL_180 ? 0 : g.write_file]);
      if (flushed < 0) {
        Release();
        return flushed;
      }
      [[fallthrough]];
    }
    case Phase::HandingOut: break;
  }
  return g.angle == ROT90FIL_180 ? HandOut180(out, capacity) : HandOutQuarter(out, capacity);
}

void rot90fil_reset() { Release(); }

void rot90fil_status(rot90fil_info* info) {
  if (info) *info = g.info;
}

void rot90fil_set_budget(int64_t bytes) { g_budget_override = std::max<int64_t>(bytes, 0); }
