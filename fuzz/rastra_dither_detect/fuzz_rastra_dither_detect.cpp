// Drives the dither and the edge and skew detectors with an arbitrary
// sequence of lines, clears and releases. Each line lies in a buffer of
// exactly its length (and its mask in one of exactly its pixels), and the
// dither's output in one of a chosen capacity, so that the sanitizer catches
// any access past them; results must be what the modules promise:
//   dither   -1 without a line, 0 for a line without grey pixels, the same
//            byte count for every line of an image (at most the capacity),
//            or core error 19 (output too small) or 17;
//   edge     the count of lines taken since the image began, 1, 2, ...;
//            results 100 with positions inside the image (leftmost INT_MAX
//            when none is confirmed);
//   skew     the same count; results 100 or 0 (all zero), the skew within
//            5 degrees, x1 <= x2 within -1 to W, neither line above 0.
//
// Input: records of
//   op       bits 0-1: 0 a line, 1 clear the detectors, 2 release all, 3 ask
//            every module for its results;
// and for a line:
//   form     the descriptor (see kForms);
//   length   2 bytes, little-endian, the line's bytes (at most 4096);
//   flags    bit 0 a mask, bit 1 a dither output one byte short of the
//            first line's need, bit 2 no line pointer;
//   n        the bytes of the pattern that follow, repeated to the length.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rastra_Dithfil.h"
#include "rastra_ci.h"
#include "rastra_edgedtct.h"
#include "rastra_im.h"
#include "rastra_skewdtct.h"

namespace {

constexpr int kMostLength = 4096;

ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 4, 0},
      {4, 8, 0}, {4, 8, 1}, {4, 4, 2}, {8, 0, 0}, {0, 0, 0},
  };
  const auto& f = kForms[pick % (sizeof kForms / sizeof kForms[0])];
  ci_pixdesc d{};
  d.kind = f[0];
  d.form = f[1];
  d.palkind = f[2];
  for (int i = 0; i < 256; ++i) {
    d.palette[i][0] = static_cast<uint8_t>(i * 3);
    d.palette[i][1] = static_cast<uint8_t>(255 - i);
    d.palette[i][2] = static_cast<uint8_t>(i * 7);
  }
  return d;
}

// A promise broken: named on stderr, then the run ends.
#define CHECK(condition)                                                           \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

// What the harness knows of the image each module holds.
struct Expect {
  int dither_bytes = 0;  // the byte count of the dither's lines, 0 before the first
  int detect_lines = 0;  // lines taken since the detectors' image began
  int width = 0;         // the detectors' first line's width
};

// Exactly `bytes` bytes on the heap (one when empty), so that the sanitizer
// sees the end.
struct Exact {
  uint8_t* data;
  explicit Exact(size_t bytes) : data(static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1))) {}
  ~Exact() { std::free(data); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
};

void AskResults(const Expect& e) {
  int left = -1, right = -1, leftmost = -1, rightmost = -1;
  CHECK(edgedtct_edges(&left, &right, &leftmost, &rightmost) == 100);
  if (e.detect_lines > 0) {
    CHECK(left >= 0 && left < e.width + 1);
    CHECK(right >= 0 && right < e.width + 1);
    CHECK(leftmost == INT_MAX || (leftmost > 0 && leftmost < e.width));
    CHECK(rightmost == 0 || (rightmost > 0 && rightmost < e.width));
  }
  int skew = -1, x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  const int code = skewdtct_skew(&skew, &x1, &y1, &x2, &y2);
  if (code == 0) {
    CHECK(skew == 0 && x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0);
  } else {
    CHECK(code == 100);
    CHECK(skew >= -5000 && skew <= 5000);
    CHECK(x1 <= x2 && x1 >= -1 && (e.detect_lines == 0 || x2 <= e.width));
    CHECK(y1 >= 0 && y2 >= 0);
  }
}

void PutLine(Expect& e, const uint8_t* pattern, size_t patternBytes, const ci_pixdesc& d, int length, uint8_t flags) {
  Exact line(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) line.data[i] = patternBytes ? pattern[static_cast<size_t>(i) % patternBytes] : 0;
  const uint8_t* bytes = (flags & 4) ? nullptr : line.data;

  // The mask: one byte for each grey pixel the dither takes.
  ci_pixdesc grey{};
  grey.kind = CI_KIND_GREY;
  const int need = im_convert_size(&grey, line.data, length, &d);
  std::vector<uint8_t> converted(static_cast<size_t>(need > 0 ? need : 1));
  const int pixels = im_convert(converted.data(), static_cast<int>(converted.size()), &grey, line.data, length, &d);
  Exact mask(static_cast<size_t>(pixels > 0 ? pixels : 0));
  for (int i = 0; i < pixels; ++i) mask.data[i] = (line.data[i % length] & 0x11) == 0x11;

  // The dither's output: the first line's need, or one byte less.
  const int want = e.dither_bytes ? e.dither_bytes : (pixels > 0 ? (pixels + 7) / 8 : 1);
  const int capacity = (flags & 2) ? want - 1 : want;
  Exact out(static_cast<size_t>(capacity > 0 ? capacity : 0));
  const int n = dithfil_line(out.data, capacity, bytes, &d, length, (flags & 1) ? mask.data : nullptr);
  if (!bytes || length <= 0) {
    CHECK(n == -1);
  } else if (pixels <= 0) {
    CHECK(n == 0);
  } else if (n == ci_err(CI_E_COMPLEX)) {
    CHECK(capacity < want);
  } else if (n != ci_err(CI_E_MEMORY)) {
    CHECK(n > 0 && n <= capacity);
    CHECK(e.dither_bytes == 0 || n == e.dither_bytes);
    e.dither_bytes = n;
  }

  const int width = bytes && length > 0 ? im_width(line.data, length, &d) : 0;
  const int edge = edgedtct_put(bytes, &d, length);
  const int skew = skewdtct_put(bytes, &d, length);
  if (e.detect_lines == 0) e.width = width;
  if (edge == ci_err(CI_E_MEMORY)) return;
  CHECK(edge == e.detect_lines + 1);
  CHECK(skew == 0 || skew == edge);
  e.detect_lines = edge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dithfil_release();
  edgedtct_free();
  skewdtct_free();
  Expect e;
  size_t at = 0;
  int records = 0;
  while (at < size && records++ < 200) {
    const uint8_t op = data[at++] & 3;
    if (op == 1) {
      CHECK(edgedtct_clear() == 1 && skewdtct_clear() == 1);
      e.detect_lines = 0;
      continue;
    }
    if (op == 2) {
      dithfil_release();
      edgedtct_free();
      skewdtct_free();
      e = Expect{};
      continue;
    }
    if (op == 3) {
      AskResults(e);
      continue;
    }
    if (size - at < 5) break;
    const ci_pixdesc d = Descriptor(data[at]);
    const int length = (data[at + 1] | (data[at + 2] << 8)) % (kMostLength + 1);
    const uint8_t flags = data[at + 3];
    size_t patternBytes = data[at + 4];
    at += 5;
    if (patternBytes > size - at) patternBytes = size - at;
    PutLine(e, data + at, patternBytes, d, length, flags);
    at += patternBytes;
  }
  AskResults(e);
  dithfil_release();
  edgedtct_free();
  skewdtct_free();
  return 0;
}
