// Helpers shared by the scan preview classes: the per-object lock with its
// guard against a reset that overlaps an insertion, the palette and
// background a record keeps, bitmaps of the bitmap manager, rectangles
// clipped to a window and the run-length decoder.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "vengine_bitmap.h"
#include "vengine_core.h"
#include "vengine_palette.h"
#include "vengine_preview.h"

namespace vengine_preview {

// The lock of one preview object, live view or wide renderer, kept outside
// the object's data block (a byte copy of the block must not share it).
struct ObjectLock {
  std::recursive_mutex mutex;
  std::atomic<int> inserting{0};  // insertions running now
};

using Hold = std::lock_guard<std::recursive_mutex>;

// Counts an insertion for the overlap check while it runs.
class Inserting {
 public:
  explicit Inserting(ObjectLock* lock) : lock_(lock) { lock_->inserting.fetch_add(1); }
  ~Inserting() { lock_->inserting.fetch_sub(1); }
  Inserting(const Inserting&) = delete;
  Inserting& operator=(const Inserting&) = delete;

 private:
  ObjectLock* lock_;
};

// A reset, a format or paper change and destruction must not run while
// another thread inserts; checked before the lock is taken (debug builds).
inline void AssertNoInsertion([[maybe_unused]] const ObjectLock* lock) {
  assert(lock == nullptr || lock->inserting.load() == 0);
}

// The first notification of an object with a lock, its renderer and its
// palette as children: a lock of its own (a copy's block still names the
// source's) and no children yet.
template <class Record>
void StartLockedRecord(Record* r) {
  r->lock = new (std::nothrow) ObjectLock;
  r->renderer = nullptr;
  r->palette = nullptr;
}

// Destruction of such an object: no insertion may still run, and the lock
// goes with it.
inline void EndLockedRecord(ObjectLock*& lock) {
  AssertNoInsertion(lock);
  delete lock;
  lock = nullptr;
}

// Keeps a background colour in a record's red, green and blue bytes.
template <class Record>
void KeepBackground(Record* r, std::int32_t red, std::int32_t green, std::int32_t blue) {
  r->red = static_cast<std::uint8_t>(red);
  r->green = static_cast<std::uint8_t>(green);
  r->blue = static_cast<std::uint8_t>(blue);
}

// Copies all 256 entries of a palette object into a table of blue, green
// and red bytes.
inline void CopyPaletteEntries(OCHANDLE palette, std::uint8_t (&bgr)[256][3]) {
  auto get = ocMethodAs<OcPaletteGetRGBFn>(palette, "mGetIndexRGB");
  for (int i = 0; i < 256; ++i) {
    std::uint8_t red = 0, green = 0, blue = 0;
    get(palette, i, &red, &green, &blue);
    bgr[i][0] = blue;
    bgr[i][1] = green;
    bgr[i][2] = red;
  }
}

// Sets the first `count` entries of a palette object from three colour
// arrays read every `step` bytes.
inline void SetPaletteEntries(OCHANDLE palette, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                              const std::uint8_t* green, const std::uint8_t* blue) {
  auto set = ocMethodAs<OcPaletteSetRGBFn>(palette, "mSetIndexRGB");
  for (std::int32_t i = 0; i < count; ++i) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * step;
    set(palette, i, red[at], green[at], blue[at]);
  }
}

// A new bitmap of the bitmap manager: bits per pixel 1, 8 or 32.
inline OCHANDLE NewBitmap(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
  OCHANDLE manager = ocInitBitmapClass();
  return ocMethodAs<OcBmManagerCreateFn>(manager, "mCreate")(manager, bitsPerPixel, width, height);
}

inline std::uint8_t* Scanline(OCHANDLE bitmap, std::int32_t y) {
  return ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, y);
}

inline void EraseBitmap(OCHANDLE bitmap, std::int32_t red, std::int32_t green, std::int32_t blue) {
  ocMethodAs<OcBmEraseExFn>(bitmap, "mEraseEx")(bitmap, red, green, blue);
}

inline void ExposeBitmap(OCHANDLE bitmap, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t srcX, std::int32_t srcY) {
  ocMethodAs<OcBmExposeExFn>(bitmap, "mExposeEx")(bitmap, dc, x, y, width, height, srcX, srcY, width, height,
                                                  SRCCOPY);
}

// A rectangle put right (negative extents turned round) and clipped to a
// window of w by h; empty when nothing is left.
struct Clip {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};
inline Clip ClipToWindow(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, std::int32_t w,
                         std::int32_t h) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + width, w), y1 = std::min<std::int64_t>(y + height, h);
  Clip c;
  if (x1 <= x0 || y1 <= y0) return c;
  c.x = static_cast<std::int32_t>(x0);
  c.y = static_cast<std::int32_t>(y0);
  c.width = static_cast<std::int32_t>(x1 - x0);
  c.height = static_cast<std::int32_t>(y1 - y0);
  return c;
}

// Decodes a run-length line (one byte a run: bit 7 the colour, bits 0-6 the
// length; a 0 byte ends the line) into at most `limit` pixels, calling
// put(set, first pixel, count) per run; answers the pixels decoded. Bytes of
// the colour of the run they follow lengthen it (so a 0x80 inside a set run
// adds nothing), and a run whose joined length is 0 ends the line: 0x80
// followed by a clear byte is the end. Bytes past the limit are not read.
template <class Put>
std::int32_t DecodeRuns(const std::uint8_t* line, std::int32_t limit, Put put) {
  std::int32_t x = 0;
  if (!line) return 0;
  const std::uint8_t* p = line;
  while (x < limit && *p != 0) {
    const bool set = (*p & 0x80) != 0;
    std::int64_t length = *p++ & 0x7f;
    while (x + length < limit && *p != 0 && ((*p & 0x80) != 0) == set) length += *p++ & 0x7f;
    if (length == 0) break;
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(length, limit - x));
    put(set, x, n);
    x += n;
  }
  return x;
}

// Floor of a / b for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace vengine_preview
