// Speckle removal in one pass over a bilevel line stream.
//
// Lines are held as run-length lines: the given line (packed input is
// converted on the way in), a ring of the n lines below the line above
// them (the previous line, already final), whose run-length lines lie one
// after the other in a circular storage. When a new line comes and the ring
// is full, the oldest ring line is analysed against the previous line, the
// other ring lines and the new line; then the previous line is handed out,
// the oldest ring line becomes the previous line and the new line joins the
// ring. The end of the image is fed as white lines.
//
// The given line, the previous line and the white line are sized from the
// lines and grow; the ring storage is max(64 KiB, n x 4096) bytes, and a line
// that does not fit it beside the held ones is refused (core error 19).
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "channel/ci_channel.h"
#include "channel/im_internal.h"
#include "rastra_im.h"
#include "rastra_speckle_1pass.h"

CI_MODULE_ID("speckle_1pass.cpp 1.0");

using namespace ci_lines;

namespace {

constexpr int kLeastEntries = 16;
constexpr int64_t kLeastStorage = 64 * 1024;
constexpr int64_t kStoragePerLine = 4096;
// The largest speckle size the module takes (a delay line of 16 MiB).
constexpr int kMostSize = 4096;

constexpr uint8_t kWhite = 0x80;

// One ring line: where its run bytes lie in the storage and how many there
// are, terminator included.
struct Entry {
  int32_t offset = 0;
  int32_t bytes = 0;
  bool real = false;  // an image line (not a white line fed at the end)
};

struct State {
  bool active = false;
  int size = 0;       // n
  int64_t width = 0;  // w, from the first line
  bool packed_out = false;

  std::unique_ptr<Entry[]> ring;
  int entries = 0;  // max(16, n)
  int head = 0;     // index of the oldest ring line
  int count = 0;    // lines in the ring
  ci_buf storage;
  int64_t storage_size = 0;

  ci_buf line;  // the given line as runs
  ci_buf prev;  // the line above the oldest ring line
  bool prev_real = false;
  ci_buf white;         // a white line of width w
  int white_bytes = 0;  // with its terminator
  int pending = 0;      // image lines held (ring and previous line)
};

State g_state;

bool IsBilevel(const ci_pixdesc& d) {
  return d.kind == CI_KIND_BILEVEL && (d.form == CI_FORM_PACKED || d.form == CI_FORM_RUNS);
}

void Release(State& st) {
  ci_buf_free(st.storage);
  ci_buf_free(st.line);
  ci_buf_free(st.prev);
  ci_buf_free(st.white);
  st.ring.reset();
  st = State{};
}

Entry& At(State& st, int j) { return st.ring[(st.head + j) % st.entries]; }
uint8_t* LineAt(State& st, int j) { return st.storage.data + At(st, j).offset; }

int64_t StorageFor(int size) { return std::max(kLeastStorage, int64_t{size} * kStoragePerLine); }

// Makes the ring and its storage hold `size` lines, keeping the lines held.
bool Enlarge(State& st, int size) {
  const int entries = std::max(kLeastEntries, size);
  if (entries != st.entries) {
    std::unique_ptr<Entry[]> ring(new (std::nothrow) Entry[static_cast<size_t>(entries)]);
    if (!ring) return false;
    for (int j = 0; j < st.count; ++j) ring[j] = At(st, j);
    st.ring = std::move(ring);
    st.entries = entries;
    st.head = 0;
  }
  const int64_t storage = StorageFor(size);
  if (!ci_buf_reserve(st.storage, static_cast<size_t>(storage))) return false;
  st.storage_size = storage;
  st.size = size;
  return true;
}

// A white run-length line of w pixels into `buffer`; its bytes with the
// terminator.
bool MakeWhite(State& st) {
  const int64_t bytes = (st.width + 126) / 127 + 1;
  if (bytes > INT32_MAX || !ci_buf_reserve(st.white, static_cast<size_t>(bytes))) return false;
  RunWriter w(st.white.data, static_cast<int>(bytes));
  w.Put(true, st.width);
  st.white_bytes = w.Finish() + 1;
  return true;
}

bool Start(State& st, int size, int64_t width) {
  Release(st);
  st.width = width;
  if (!Enlarge(st, size) || !MakeWhite(st) || !ci_buf_reserve(st.prev, static_cast<size_t>(st.white_bytes))) {
    Release(st);
    return false;
  }
  std::memcpy(st.prev.data, st.white.data, static_cast<size_t>(st.white_bytes));
  st.active = true;
  return true;
}

// Where a line of `bytes` bytes goes in the storage once the `skip` oldest
// ring lines have left: after the newest line, or at 0 when it does not fit
// there; -1 when it would overwrite a line still held.
int64_t Place(State& st, int64_t bytes, int skip) {
  if (bytes > st.storage_size) return -1;
  if (st.count - skip <= 0) return 0;
  const Entry& newest = At(st, st.count - 1);
  int64_t at = int64_t{newest.offset} + newest.bytes;
  if (at + bytes > st.storage_size) at = 0;
  for (int j = skip; j < st.count; ++j) {
    const Entry& e = At(st, j);
    if (at < int64_t{e.offset} + e.bytes && e.offset < at + bytes) return -1;
  }
  return at;
}

// ---------------------------------------------------------------------------
// Windows over run-length lines.

// A position in a run-length line: byte i, whose first pixel is x.
struct Cursor {
  uint8_t* runs = nullptr;
  int i = 0;
  int64_t x = 0;

  void Reset(uint8_t* line) {
    runs = line;
    i = 0;
    x = 0;
  }
  // Moves to the byte that holds pixel p (or to the terminator).
  void Seek(int64_t p) {
    while (p < x && i > 0) {
      --i;
      x -= runs[i] & 0x7F;
    }
    while (runs[i] != 0 && p >= x + (runs[i] & 0x7F)) {
      x += runs[i] & 0x7F;
      ++i;
    }
  }
};

enum class Meets { kClear, kInside, kEdge };

// How a line meets the window of pixels g to k (inclusive) for specks of
// colour `speck`: not at all, strictly inside, or on an edge pixel. Pixels
// past the line's end are white.
Meets Classify(Cursor& cur, int64_t g, int64_t k, uint8_t speck) {
  cur.Seek(g);
  bool inside = false;
  int j = cur.i;
  int64_t x = cur.x;
  while (x <= k) {
    const uint8_t b = cur.runs[j];
    if (b == 0) {
      // The rest of the window lies past the end: white, and pixel k is in it.
      if (speck == kWhite) return Meets::kEdge;
      break;
    }
    const int len = b & 0x7F;
    if (len > 0 && (b & 0x80) == speck) {
      const int64_t a = std::max(x, g);
      const int64_t z = std::min(x + len - 1, k);
      if (a <= z) {
        if (a == g || z == k) return Meets::kEdge;
        inside = true;
      }
    }
    x += len;
    ++j;
  }
  return inside ? Meets::kInside : Meets::kClear;
}

// Gives every run of colour `speck` that overlaps pixels c to k the other
// colour (whole run bytes).
void Recolour(Cursor& cur, int64_t c, int64_t k, uint8_t speck) {
  cur.Seek(c);
  int j = cur.i;
  int64_t x = cur.x;
  while (cur.runs[j] != 0 && x <= k) {
    const int len = cur.runs[j] & 0x7F;
    if (len > 0 && (cur.runs[j] & 0x80) == speck && x + len > c) cur.runs[j] ^= 0x80;
    x += len;
    ++j;
  }
}

// The lines an analysis looks at: P above, L0 ... Ln-1 in the ring, N below.
struct View {
  int n = 0;
  int64_t width = 0;
  Cursor above;
  Cursor* rows = nullptr;  // n cursors
  Cursor below;
};

// The run [c, e) of L0 in colour `speck`: removed when it is a speck.
void TryRun(View& v, int64_t c, int64_t e, uint8_t speck) {
  int64_t left = c;
  int64_t k = e;
  for (;;) {
    const int64_t g = left > 0 ? left - 1 : 0;
    if (Classify(v.above, g, k, speck) != Meets::kClear) return;
    int rows = -1;
    bool tooSmall = false;
    for (int j = 0; j < v.n; ++j) {
      const Meets m = Classify(v.rows[j], g, k, speck);
      if (m == Meets::kClear) {
        rows = j;
        break;
      }
      if (m == Meets::kEdge) {
        tooSmall = true;
        break;
      }
    }
    if (!tooSmall) {
      if (rows < 0) {
        if (Classify(v.below, g, k, speck) != Meets::kClear) return;
        rows = v.n;
      }
      for (int j = 0; j < rows; ++j) Recolour(v.rows[j], left, k, speck);
      return;
    }
    // Widen by a pixel on each side where the line leaves room; a window
    // that can grow no more ends the search.
    const int64_t oldLeft = left, oldRight = k;
    if (left > 0) --left;
    if (k < v.width) ++k;
    if ((left == oldLeft && k == oldRight) || k - left > v.n) return;
  }
}

// Analyses the oldest ring line: every black run (flag SPECKLE_REMOVE) and
// white run (SPECKLE_FILL) of at most n pixels that is a speck or a hole
// changes colour on the rows it spans.
void Analyse(State& st, uint8_t* below, int flags, Cursor* rows) {
  View v;
  v.n = st.size;
  v.width = st.width;
  v.above.Reset(st.prev.data);
  v.below.Reset(below);
  v.rows = rows;
  for (int j = 0; j < v.n; ++j) rows[j].Reset(LineAt(st, j));
  uint8_t* l0 = LineAt(st, 0);
  int i = 0;
  int64_t x = 0;
  while (l0[i] != 0) {
    const uint8_t colour = l0[i] & 0x80;
    const int64_t c = x;
    int j = i;
    while (l0[j] != 0 && (l0[j] & 0x80) == colour) x += l0[j++] & 0x7F;
    const int bit = colour == kWhite ? SPECKLE_FILL : SPECKLE_REMOVE;
    if ((flags & bit) && x - c > 0 && x - c <= v.n) TryRun(v, c, x, colour);
    i = j;
  }
}

// The bytes the previous line needs in `out` in the output form.
int64_t OutputBytes(State& st) {
  if (!st.packed_out) return RunBytes(st.prev.data, -1) + 1;
  return (RunWidth(st.prev.data, -1) + 7) / 8;
}

// Cursors of the ring lines, kept between calls.
std::unique_ptr<Cursor[]> g_cursors;
int g_cursor_count = 0;

// One step of the delay line with the run-length line `line` (`bytes` with
// its terminator). Sets *handed to the length of the line handed out into
// `out`, or -1 when none; 0 or an error.
int Step(State& st, uint8_t* line, int bytes, bool real, int flags, uint8_t* out, int capacity, int* handed) {
  *handed = -1;
  const int n = st.size;
  if (st.count < n) {
    const int64_t at = Place(st, bytes, 0);
    if (at < 0) return ci_err(CI_E_COMPLEX);
    std::memcpy(st.storage.data + at, line, static_cast<size_t>(bytes));
    Entry& e = st.ring[(st.head + st.count) % st.entries];
    e = Entry{static_cast<int32_t>(at), bytes, real};
    ++st.count;
    if (real) ++st.pending;
    return 0;
  }
  // Everything that can fail first, so that a refused line changes nothing.
  if (st.prev_real && OutputBytes(st) > capacity) return ci_err(CI_E_COMPLEX);
  int64_t at = 0;
  const int next = n > 0 ? At(st, 0).bytes : bytes;  // what becomes the previous line
  if (n > 0) {
    at = Place(st, bytes, 1);
    if (at < 0) return ci_err(CI_E_COMPLEX);
  }
  if (!ci_buf_reserve(st.prev, static_cast<size_t>(next))) return ci_err(CI_E_MEMORY);
  if (g_cursor_count < n) {
    std::unique_ptr<Cursor[]> cursors(new (std::nothrow) Cursor[static_cast<size_t>(n)]);
    if (!cursors) return ci_err(CI_E_MEMORY);
    g_cursors = std::move(cursors);
    g_cursor_count = n;
  }

  if (n > 0 && (flags & (SPECKLE_REMOVE | SPECKLE_FILL))) Analyse(st, line, flags, g_cursors.get());
  if (st.prev_real) {
    *handed = st.packed_out ? RunsToPacked(out, capacity, st.prev.data, -1) : static_cast<int>(OutputBytes(st) - 1);
    if (!st.packed_out) std::memcpy(out, st.prev.data, static_cast<size_t>(*handed) + 1);
    --st.pending;
  }
  if (n > 0) {
    const Entry oldest = At(st, 0);
    std::memcpy(st.prev.data, st.storage.data + oldest.offset, static_cast<size_t>(oldest.bytes));
    st.prev_real = oldest.real;
    st.head = (st.head + 1) % st.entries;
    std::memcpy(st.storage.data + at, line, static_cast<size_t>(bytes));
    st.ring[(st.head + st.count - 1) % st.entries] = Entry{static_cast<int32_t>(at), bytes, real};
  } else {
    std::memcpy(st.prev.data, line, static_cast<size_t>(bytes));
    st.prev_real = real;
  }
  if (real) ++st.pending;
  return 0;
}

// The given line as a terminated run-length line in st.line; its bytes with
// the terminator, or an error.
int TakeLine(State& st, const uint8_t* line, const ci_pixdesc& d, int length) {
  if (d.form == CI_FORM_RUNS) {
    const int runs = RunBytes(line, length);
    if (!ci_buf_reserve(st.line, static_cast<size_t>(runs) + 1)) return ci_err(CI_E_MEMORY);
    std::memmove(st.line.data, line, static_cast<size_t>(runs));
    st.line.data[runs] = 0;
    return runs + 1;
  }
  const int64_t most = int64_t{length} * 8 + 1;
  if (most > INT32_MAX || !ci_buf_reserve(st.line, static_cast<size_t>(most))) return ci_err(CI_E_MEMORY);
  const int runs = PackedToRuns(st.line.data, static_cast<int>(st.line.size), line, length);
  return runs < 0 ? runs : runs + 1;
}

int CopyThrough(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc& d, int length) {
  const bool runs = d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS;
  if (!out || int64_t{length} + (runs ? 1 : 0) > capacity) return ci_err(CI_E_COMPLEX);
  std::memmove(out, line, static_cast<size_t>(length));
  if (runs) out[length] = 0;
  return length;
}

}  // namespace

void speckle_release() {
  Release(g_state);
  g_cursors.reset();
  g_cursor_count = 0;
}

int speckle_line(uint8_t* out, int capacity, const uint8_t* line, const ci_pixdesc* desc, int length, int size,
                 int flags) {
  State& st = g_state;
  const bool hasLine = line && desc && length > 0;
  flags &= SPECKLE_REMOVE | SPECKLE_FILL;
  if (hasLine && flags == 0) return CopyThrough(out, capacity, line, *desc, length);
  if (!out) return hasLine || st.active ? ci_err(CI_E_COMPLEX) : -1;
  int handed = -1;
  if (!hasLine) {
    if (!st.active) return -1;
    // Each call at the end feeds white lines until it hands out an image
    // line; when none is held any more the image is done.
    while (st.pending > 0) {
      const int r = Step(st, st.white.data, st.white_bytes, false, flags, out, capacity, &handed);
      if (r < 0) return r;
      if (handed >= 0) {
        if (st.pending == 0) speckle_release();
        return handed;
      }
    }
    speckle_release();
    return -1;
  }
  if (!IsBilevel(*desc)) return ci_err(CI_E_HEADER);
  // A run-length line of no pixels could only be handed out as a length of
  // 0, which says that no line came.
  if (desc->form == CI_FORM_RUNS && RunWidth(line, RunBytes(line, length)) == 0) return ci_err(CI_E_RUNLENGTH);
  if (size > kMostSize) return ci_err(CI_E_MEMORY);
  size = std::max(size, 0);
  if (!st.active) {
    const int64_t width = desc->form == CI_FORM_RUNS ? RunWidth(line, RunBytes(line, length)) : int64_t{length} * 8;
    if (!Start(st, size, width)) return ci_err(CI_E_MEMORY);
  } else if (size > st.size && !Enlarge(st, size)) {
    return ci_err(CI_E_MEMORY);
  }
  const int bytes = TakeLine(st, line, *desc, length);
  if (bytes < 0) return bytes;
  const bool packedOut = st.packed_out;
  st.packed_out = desc->form == CI_FORM_PACKED;
  const int r = Step(st, st.line.data, bytes, true, flags, out, capacity, &handed);
  if (r < 0) {
    st.packed_out = packedOut;
    return r;
  }
  return handed >= 0 ? handed : 0;
}
