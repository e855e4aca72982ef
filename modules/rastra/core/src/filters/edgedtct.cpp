// Edge detection: the left and right paper edges of a prescan.
//
// A line's marks are not kept in a row: the left detection is found by
// walking from the left to the first mark, the right one by walking from the
// right to the last, which is what marking the whole line and reading it
// gives. Detections are kept in the order they come; the results read them
// from the most recent back.
//
// The left edge orders the detections by decreasing distance from their
// mean as inserting them one by one (most recent first) into a list would:
// a detection goes first when the list is empty or it lies farther than the
// first entry, otherwise in front of the first later entry that is not
// farther than it. So equal distances come in reverse insertion order, except
// that an entry that was first keeps, once displaced, its place before the
// entries of its distance that were inserted while it was first. That order
// is had with a sort (see Ordered), not by inserting 60000 detections one by
// one.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

#include "channel/ci_channel.h"
#include "filters/filter_probe.h"
#include "rastra_edgedtct.h"
#include "rastra_im.h"

CI_MODULE_ID("edgedtct.cpp 1.0");

namespace {

constexpr int kWindow = 5;         // values summed on either side of a position
constexpr int kFirstGrey = 5;      // first position a grey line can mark
constexpr int kGreyMargin = 7;     // positions from w - 7 on are not marked
constexpr int kBilevelMargin = 2;  // bilevel marks stop at w - 2
constexpr int kContrast = 50;      // |3L/5 - 3R/5| above this marks
constexpr int kConfirm = 10;       // confidence a detection at or beyond the candidate adds
constexpr int kConfirmed = 29;     // confidence above which the run's extreme is the candidate
constexpr int kResult = 100;

struct Detection {
  int position;
  int64_t line;
};

// One detection in the ordering of the edge: its distance from the mean and
// the time it entered the part of the list behind the first entry.
struct Ordered {
  int64_t distance;
  int64_t entered;
  int position;
};

// Module state: one image at a time.
struct Edges {
  int64_t lines = 0;                   // lines taken; 0: the next line starts an image
  int width = 0;                       // W
  std::vector<Detection> left, right;  // as many of either: a line gives both or none
  // Room to order the detections of one side, had as they are stored, so
  // that asking for the results allocates nothing.
  std::vector<Ordered> order;
};

Edges g_edges;

// The first and last marked positions above 0 of a line (-1 when none).
struct Marks {
  int first = -1;
  int last = -1;
};

bool Black(const uint8_t* packed, int i) { return !((packed[i >> 3] >> (7 - (i & 7))) & 1); }

Marks PackedMarks(const uint8_t* line, int w) {
  Marks m;
  const int end = w - kBilevelMargin;  // last position that can mark
  for (int i = 1; i <= end; ++i) {
    if ((i & 7) == 0 && line[i >> 3] == 0xFF) {
      i += 7;
      continue;
    }
    if (Black(line, i)) {
      m.first = i;
      break;
    }
  }
  if (m.first < 0) return m;
  for (int i = end; i >= m.first; --i) {
    if ((i & 7) == 7 && i - 7 > m.first && line[i >> 3] == 0xFF) {
      i -= 7;
      continue;
    }
    if (Black(line, i)) {
      m.last = i;
      break;
    }
  }
  return m;
}

Marks RunMarks(const uint8_t* runs, int length, int w) {
  Marks m;
  const int end = w - kBilevelMargin;
  int64_t x = 0;
  for (int k = 0; k < length && runs[k] && x <= end; ++k) {
    const int n = runs[k] & 0x7F;
    if (!(runs[k] & 0x80)) {
      // Black pixels x .. x + n - 1, of which those in 1 .. end mark.
      const int64_t a = std::max<int64_t>(x, 1);
      const int64_t b = std::min<int64_t>(x + n - 1, end);
      if (a <= b) {
        if (m.first < 0) m.first = static_cast<int>(a);
        m.last = static_cast<int>(b);
      }
    }
    x += n;
  }
  return m;
}

// Marks of a line whose position i has the value value(i) (i below w).
template <class Value>
Marks ContrastMarks(int w, Value value) {
  Marks m;
  const int end = w - kGreyMargin;
  if (end < kFirstGrey) return m;
  auto marked = [&](int left, int right) { return std::abs(3 * left / kWindow - 3 * right / kWindow) > kContrast; };
  // From the left: L sums i - 5 .. i - 1, R sums i .. i + 4.
  int left = 0, right = 0;
  for (int j = 0; j < kWindow; ++j) left += value(kFirstGrey - kWindow + j), right += value(kFirstGrey + j);
  for (int i = kFirstGrey; i <= end; ++i) {
    if (i > kFirstGrey) {
      const int out = value(i - 1);
      left += out - value(i - 1 - kWindow);
      right += value(i + kWindow - 1) - out;
    }
    if (marked(left, right)) {
      m.first = i;
      break;
    }
  }
  if (m.first < 0) return m;
  left = right = 0;
  for (int j = 0; j < kWindow; ++j) left += value(end - kWindow + j), right += value(end + j);
  for (int i = end; i >= m.first; --i) {
    if (i < end) {
      const int in = value(i);
      right += in - value(i + kWindow);
      left += value(i - kWindow) - in;
    }
    if (marked(left, right)) {
      m.last = i;
      break;
    }
  }
  return m;
}

Marks LineMarks(const uint8_t* line, const ci_pixdesc* d, int length, int w) {
  if (!line || !d || w <= 0) return {};
  const uint8_t* table = &d->palette[0][0];
  switch (d->kind) {
    case CI_KIND_BILEVEL: return d->form == CI_FORM_RUNS ? RunMarks(line, length, w) : PackedMarks(line, w);
    case CI_KIND_GREY:
      switch (d->palkind) {
        case CI_PAL_NONE: return ContrastMarks(w, [&](int i) { return int{line[i]}; });
        case CI_PAL_256: return ContrastMarks(w, [&](int i) { return int{table[line[i]]}; });
        default:
          return ContrastMarks(w, [&](int i) {
            const uint8_t b = line[i >> 1];
            return int{table[(i & 1) ? (b & 0x0F) : (b >> 4)]};
          });
      }
    case CI_KIND_COLOUR:
      if (d->palkind == CI_PAL_NONE) {
        return ContrastMarks(w, [&](int i) {
          const uint8_t* p = line + 3 * static_cast<int64_t>(i);
          return p[0] + p[1] + p[2];
        });
      }
      if (d->palkind == CI_PAL_256) {
        return ContrastMarks(w, [&](int i) {
          const uint8_t* p = d->palette[line[i]];
          return p[0] + p[1] + p[2];
        });
      }
      return {};
    default: return {};
  }
}

// Stores one detection of this line; false when it cannot be had.
bool Store(std::vector<Detection>& list, int position, int64_t line) {
  if (filter_probe::ShortOfMemory()) return false;
  try {
    list.push_back({position, line});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Room to order `count` detections; false when it cannot be had.
bool MakeRoom(std::vector<Ordered>& order, std::size_t count) {
  if (order.size() >= count) return true;
  try {
    order.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The outermost position confirmed by three detections at or beyond it,
// reading from the most recent: `beyond(a, b)` is true when a lies farther
// out than b; the run keeps the outermost value since the last reset.
template <class Beyond>
int Outermost(const std::vector<Detection>& list, int start, Beyond beyond) {
  int candidate = start, run = start, confidence = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const int x = it->position;
    if (beyond(candidate, x)) {  // x lies inside the candidate
      if (confidence >= 2) {
        --confidence;
      } else {
        confidence = 0;
        run = candidate;
      }
    } else {
      if (beyond(x, run)) run = x;
      confidence += kConfirm;
      if (confidence > kConfirmed) {
        candidate = run;
        confidence = 0;
      }
    }
  }
  return candidate;
}

// The mean of the detections that remain when the farthest three quarters,
// in the order of the list described at the top, are dropped.
int Edge(const std::vector<Detection>& list, std::vector<Ordered>& order) {
  const int64_t count = static_cast<int64_t>(list.size());
  if (count == 0) return 0;
  int64_t sum = 0;
  for (const Detection& d : list) sum += d.position;
  const int64_t mean = sum / count;

  // Insertion order j = 0 is the most recent detection. The first entry is
  // the first detection of the largest distance seen so far; a detection
  // that displaces it is farther than every entry. The displaced entry then
  // heads the rest of the list, as if it were inserted there at that time.
  // The rest is kept in decreasing distance, a new entry in front of those of
  // its own distance: ordered by (distance down, entry time down).
  int64_t first = 0;
  for (int64_t j = 0; j < count; ++j) {
    const int x = list[static_cast<std::size_t>(count - 1 - j)].position;
    Ordered& o = order[static_cast<std::size_t>(j)];
    o = {std::llabs(x - mean), j, x};
    if (j > 0 && o.distance > order[static_cast<std::size_t>(first)].distance) {
      order[static_cast<std::size_t>(first)].entered = j;
      first = j;
    }
  }
  std::swap(order[0], order[static_cast<std::size_t>(first)]);
  std::sort(order.begin() + 1, order.begin() + count, [](const Ordered& a, const Ordered& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.entered > b.entered;
  });

  const int64_t dropped = count * 3 / 4;
  int64_t kept = 0;
  sum = 0;
  for (int64_t j = dropped; j < count; ++j, ++kept) sum += order[static_cast<std::size_t>(j)].position;
  return kept ? static_cast<int>(sum / kept) : 0;
}

}  // namespace

int edgedtct_clear() {
  g_edges.lines = 0;
  return 1;
}

void edgedtct_free() {
  Edges& e = g_edges;
  std::vector<Detection>().swap(e.left);
  std::vector<Detection>().swap(e.right);
  std::vector<Ordered>().swap(e.order);
  e.lines = 0;
  e.width = 0;
}

int edgedtct_put(const uint8_t* line, const ci_pixdesc* desc, int length) {
  Edges& e = g_edges;
  if (!line || !desc || length < 0) length = 0;
  const int width = length > 0 ? im_width(line, length, desc) : 0;
  if (e.lines == 0) {
    e.left.clear();
    e.right.clear();
    e.width = width;
  }
  const Marks m = LineMarks(line, desc, length, std::min(width, e.width));
  const int64_t number = e.lines + 1;
  if (m.first > 0) {
    if (!Store(e.left, m.first, number)) return ci_err(CI_E_MEMORY);
    if (!Store(e.right, m.last, number) || !MakeRoom(e.order, e.right.size())) {
      if (e.right.size() == e.left.size()) e.right.pop_back();
      e.left.pop_back();
      return ci_err(CI_E_MEMORY);
    }
  }
  e.lines = number;
  return static_cast<int>(std::min<int64_t>(number, INT32_MAX));
}

int edgedtct_edges(int* left, int* right, int* leftmost, int* rightmost) {
  Edges& e = g_edges;
  if (left) *left = Edge(e.left, e.order);
  if (right) *right = Edge(e.right, e.order);
  if (leftmost) *leftmost = Outermost(e.left, INT32_MAX, [](int a, int b) { return a < b; });
  if (rightmost) *rightmost = Outermost(e.right, 0, [](int a, int b) { return a > b; });
  return kResult;
}
