// The line stores (1, 8 and 24 bits), the data manager and the data grid.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "class_table.h"
#include "pf/large_block.h"
#include "store_internal.h"
#include "plane_sampling.h"
#include "store_levels.h"
#include "vengine_palette.h"
#include "vengine_store.h"

namespace vengine_store {

// Finds which of n samples along a line fall inside a box. Sample i sits at p0 + i * (p1 - p0) /
// n, so each axis gives the range of i at which the line is between the box's edges, and the two
// ranges are intersected. With n = 10, x from -2 to 8, a box from 0 to 5 and y inside throughout,
// the range is 2 to 7: first = 2, count = 5.
ClipPart ClipSamples(std::int32_t n, double x0, double y0, double x1, double y1, double ex0, double ey0,
                     double ex1, double ey1) {
  ClipPart part;
  // Until a sample is found inside, first stays at n, so every early return reports the whole run
  // as lying before the part.
  part.first = n;
  if (n <= 0) return part;
  double enter = -INFINITY, exit = INFINITY;
  const double nn = static_cast<double>(n);
  auto axis = [&](double p0, double p1, double lo, double hi) {
    const double d = p1 - p0;
    // An axis that does not move would divide by zero below. It either rules out the whole line or
    // leaves enter and exit to the other axis.
    if (d == 0) return p0 >= lo && p0 < hi;
    // On a line running backwards d is negative and ta is the larger of the two, hence the min and
    // max that follow.
    const double ta = (lo - p0) * nn / d, tb = (hi - p0) * nn / d;
    enter = std::max(enter, std::min(ta, tb));
    exit = std::min(exit, std::max(ta, tb));
    return true;
  };
  if (!axis(x0, x1, ex0, ex1) || !axis(y0, y1, ey0, ey1)) return part;
  // Clamping comes before the casts, so the values converted to int32 lie within 0 to n.
  enter = std::clamp(Round8(enter), 0.0, nn);
  exit = std::clamp(Round8(exit), 0.0, nn);
  // Both ends round up: first is the earliest whole index not before enter, and last is one past
  // the final index, so an exit of exactly 7 leaves sample 7 out.
  const std::int32_t first = static_cast<std::int32_t>(std::ceil(enter));
  const std::int32_t last = static_cast<std::int32_t>(std::ceil(exit));
  if (last <= first) return part;
  part.first = first;
  part.count = last - first;
  return part;
}

}  // namespace vengine_store

namespace {

using vengine_store::MulSize;
using vengine_store::RowStride;

// The data of one store. x1 is x0 + width, and endLine is one past the last row held, kept between
// y0 + 1 and y0 + capacity. Copies of a store carry the same buffer and levels pointers, but have
// their own end line and palette.
struct StoreRecord {
  std::int32_t x0, x1, y0, endLine;
  std::int32_t width, capacity, stride, depth;
  std::int32_t wholeScale;  // 1 bit: the whole part of the last scale
  OCHANDLE palette;         // 8 bits: the palette child
  std::uint8_t* buffer;     // shared through the copy ring
  // The size given at allocation, which freeing and committing the block need again.
  std::size_t bufferBytes;
  // Null for a 24-bit store, so users of the levels test it first.
  vengine_store::ReducedLevels* levels;  // 1 and 8 bits; shared through the copy ring
};

StoreRecord* Rec(OCHANDLE store) { return static_cast<StoreRecord*>(ocGetData(store)); }
// Spans the full capacity, so sampling through it can also read rows past the end line.
vengine_store::PixelPlane BasePlane(const StoreRecord* r) {
  return vengine_store::PixelPlane{r->buffer, static_cast<std::size_t>(r->stride), r->width, r->capacity};
}
// The rows the store holds, up to its end line: what its levels stand for.
vengine_store::PixelPlane HeldPlane(const StoreRecord* r) {
  return vengine_store::PixelPlane{r->buffer, static_cast<std::size_t>(r->stride), r->width,
                                   static_cast<std::int64_t>(r->endLine) - r->y0};
}
// The row counts from the top of the buffer, so callers subtract y0 and check the range first.
// Both factors are widened before multiplying because the offset may not fit in 32 bits.
std::uint8_t* BufRow(StoreRecord* r, std::int64_t row) {
  return r->buffer + static_cast<std::size_t>(row) * static_cast<std::size_t>(r->stride);
}

// The buffer's size for a depth, width and capacity, or false when it cannot be had.
bool BufferBytes(int depth, std::int32_t width, std::int32_t capacity, std::size_t* bytes) {
  if (width <= 0 || capacity <= 0) return false;
  const std::size_t stride = RowStride(depth, width);
  // The stride is kept as an int32 in the record, so a larger one is refused even where the total
  // size could be had.
  return stride <= INT32_MAX && MulSize(stride, static_cast<std::size_t>(capacity), bytes);
}

// Builds a store in steps that can each fail, and undoes the earlier ones on failure. It starts
// with its end line at the full height; a store meant to fill row by row has to have it lowered
// through SetEndLine.
template <int D>
OCHANDLE StoreCreate(OCHANDLE cls, std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
  std::size_t bytes = 0;
  // The sums are made in 64 bits because x1 and endLine are int32: x0 = 2147483000 with a width of
  // 1000 gives 2147484000, past the limit of 2147483647, and is refused.
  if (!BufferBytes(D, width, height, &bytes) || static_cast<std::int64_t>(x0) + width > INT32_MAX ||
      static_cast<std::int64_t>(y0) + height > INT32_MAX)
    return nullptr;
  auto* buffer = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
  if (!buffer) return nullptr;
  // The nothrow form reports failure as null, so the buffer can be given back here. For 24 bits
  // null is the normal value, which is why the test below looks at D as well.
  vengine_store::ReducedLevels* levels = D == 24 ? nullptr : new (std::nothrow) vengine_store::ReducedLevels(D, width, height);
  if (D != 24 && !levels) {
    PfFreeLargeBlock(buffer, bytes);
    return nullptr;
  }
  StoreRecord init{};
  init.x0 = x0;
  init.x1 = x0 + width;
  init.y0 = y0;
  init.endLine = y0 + height;
  init.width = width;
  init.capacity = height;
  init.stride = static_cast<std::int32_t>(RowStride(D, width));
  init.depth = D;
  init.buffer = buffer;
  init.bufferBytes = bytes;
  init.levels = levels;
  OCHANDLE store = ocCreate(ocGetClass(cls), sizeof(StoreRecord), &init);
  // With no object there is no destroy notice, so the block and levels are freed by hand. Once the
  // store exists, ocDestroy leaves that to StoreNotify, as in the palette failure below.
  if (!store) {
    PfFreeLargeBlock(buffer, bytes);
    delete levels;
    return nullptr;
  }
  if (D == 8) {
    OCHANDLE pcls = ocInitPaletteClass();
    OCHANDLE palette = ocMethodAs<OCHANDLE(OCHANDLE)>(pcls, "mCreate")(pcls);
    if (!palette) {
      ocDestroy(store);
      return nullptr;
    }
    // StoreNotify recognises the palette of a copied store by this ID, so it must stay on the
    // child.
    ocSetID(palette, OC_ID_STORE_PALETTE);
    ocLinkAsChild(store, palette);
    Rec(store)->palette = palette;
  }
  return store;
}

// The classes for 1, 8 and 24 bits are registered with the same type, so this check does not tell
// the depths apart.
std::int32_t StoreVerify(OCHANDLE store) { return ocGetType(store) == OC_TYPE_DATA_STORE ? 1 : 0; }

// The buffer goes with the last store of the copy ring; a copy finds its own
// palette child.
std::int32_t StoreNotify(OCHANDLE store, std::uint32_t code, OCPARAM) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  if (code == OCN_DESTROYING) {
    // A count of 1 means that no other store still uses the block and the levels. While copies
    // remain, this store just drops its pointers.
    if (ocCopyCount(store) == 1) {
      PfFreeLargeBlock(r->buffer, r->bufferBytes);
      delete r->levels;
    }
    r->buffer = nullptr;
    r->levels = nullptr;
  } else if (code == OCN_COPIED && r->palette) {
    // A fresh copy's record still names the source's palette. Clearing it first means that a copy
    // without a palette child ends with null and not with another store's palette.
    r->palette = nullptr;
    for (OCHANDLE c = ocFind(store, OCF_FIRST_CHILD, 15); c; c = ocFind(c, OCF_NEXT, 15))
      if (ocGetID(c) == OC_ID_STORE_PALETTE) r->palette = c;
  }
  return 0;
}

// Sizes a line of sampled output, not a stored row: a 1-bit store also takes one byte a pixel
// here, which matches the offsets in GetLineEx. Ten pixels need 10 bytes, or 30 for 24 bits.
template <int D>
std::size_t CalcBufferLen(OCHANDLE, std::int32_t n) {
  return n <= 0 ? 0 : static_cast<std::size_t>(n) * (D == 24 ? 3 : 1);
}
// The buffer starts zeroed and is null for n <= 0. It comes from calloc, so it has to go back
// through ReleaseBuffer.
template <int D>
std::uint8_t* CreateBuffer(OCHANDLE store, std::int32_t n) {
  const std::size_t bytes = CalcBufferLen<D>(store, n);
  return bytes ? static_cast<std::uint8_t*>(std::calloc(bytes, 1)) : nullptr;
}
std::int32_t ReleaseBuffer(OCHANDLE, std::uint8_t* buffer) {
  if (!buffer) return 0;
  std::free(buffer);
  return 1;
}

std::int32_t SetEndLine(OCHANDLE store, std::int32_t y) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  const std::int64_t rows = static_cast<std::int64_t>(y) - r->y0;
  r->endLine = r->y0 + static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(rows, 1), r->capacity));
  return rows > 0 && rows < r->capacity ? 1 : 0;
}
std::int32_t GetEndLine(OCHANDLE store) {
  const StoreRecord* r = Rec(store);
  return r ? r->endLine : 0;
}
std::int32_t GetFreeLines(OCHANDLE store) {
  const StoreRecord* r = Rec(store);
  return r ? r->capacity + r->y0 - r->endLine : 0;
}
// Any of the outputs may be null. The lower bound given is the end line, so the extent covers the
// rows held and not the capacity.
std::int32_t GetExtent(OCHANDLE store, double* x0, double* y0, double* x1, double* endLine) {
  const StoreRecord* r = Rec(store);
  if (!r) return 0;
  if (x0) *x0 = r->x0;
  if (y0) *y0 = r->y0;
  if (x1) *x1 = r->x1;
  if (endLine) *endLine = r->endLine;
  return 1;
}
std::int32_t SetScale(OCHANDLE store, double scale) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. Converting a value
  // outside int32, an infinity or a NaN is undefined in C++, so those become 0.
  r->wholeScale = std::isfinite(scale) && std::fabs(scale) < 2e9 ? static_cast<std::int32_t>(scale) : 0;
  return 1;
}

// Stores row y: columns x0 up to the end column (at most the width). A row
// at or past the end line moves the end line to y + 1, so that the row just
// stored lies inside the extent; whenever the row is the last of the extent
// (also the first row of a budget store, whose end line starts at y0 + 1)
// the parent hears the end line, which is the number of rows received. A row
// past the capacity is refused; as before, it fills the end line up to the
// capacity, which tells a budget manager that this store is full.
std::int32_t StoreInsert(OCHANDLE store, std::int32_t y, std::int32_t end, std::int32_t step,
                         const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2) {
  StoreRecord* r = Rec(store);
  if (!r || y < r->y0) return 0;
  const std::int64_t offset = static_cast<std::int64_t>(y) - r->y0;
  if (offset >= r->capacity) {
    SetEndLine(store, y);
    return 0;
  }
  // This comes before the copy because HeldPlane, handed to the levels below, must already include
  // the new row.
  if (y >= r->endLine) SetEndLine(store, y + 1);
  if (y + 1 == r->endLine) ocNotify(ocFindParent(store), OCN_DATA_ROWS, r->endLine);
  // The end is a column in the store's coordinates: with x0 = 100 and width 50, an end of 120
  // stores 20 columns and an end of 400 stores 50.
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(end) - r->x0, r->width);
  // A row without pixels still counts as received: the end line and the notice above have been
  // dealt with, and the buffer keeps its old bytes.
  if (n <= 0 || !p0) return 1;
  std::uint8_t* row = BufRow(r, y - r->y0);
  // The caller's row begins at column 0, so reading starts x0 pixels in. A negative x0 reads from
  // the start of the row.
  const std::size_t x0 = static_cast<std::size_t>(std::max(r->x0, 0));
  switch (r->depth) {
    case 1:
      // Bits move in whole bytes: 20 columns take (20 + 7) / 8 = 3 bytes.
      std::memcpy(row, p0 + x0 / 8, static_cast<std::size_t>((n + 7) / 8));
      if (r->levels) r->levels->RowStored(HeldPlane(r), y - r->y0);
      break;
    case 8:
      std::memcpy(row, p0 + x0, static_cast<std::size_t>(n));
      if (r->levels) r->levels->RowStored(HeldPlane(r), y - r->y0);
      break;
    default:
      // Here p0, p1 and p2 are red, green and blue, and step is the distance in bytes between
      // neighbouring pixels of one channel: 1 for separate planes, 3 for packed pixels.
      if (!p1 || !p2 || step < 0) return 0;
      // A row already in the store's order, blue, green and red three bytes
      // a pixel (as a BMP file holds it), is copied whole.
      if (step == 3 && p1 == p2 + 1 && p0 == p2 + 2) {
        // Blue is the lowest address of each pixel in this layout, so the copy starts from p2.
        std::memcpy(row, p2 + 3 * x0, static_cast<std::size_t>(3 * n));
        break;
      }
      for (std::int64_t i = 0; i < n; ++i) {
        const std::size_t at = (x0 + static_cast<std::size_t>(i)) * static_cast<std::size_t>(step);
        row[3 * i] = p2[at];
        row[3 * i + 1] = p1[at];
        row[3 * i + 2] = p0[at];
      }
  }
  return 1;
}

// Samples the line into buffer[first ...].
std::int32_t GetLineEx(OCHANDLE store, std::uint8_t* buffer, std::int32_t first, std::int32_t n, double x0,
                       double y0, double x1, double y1) {
  StoreRecord* r = Rec(store);
  if (!r || !buffer || first < 0 || n <= 0) return 0;
  // The offset counts output pixels: three bytes each for 24 bits, one byte for the other depths.
  const std::size_t at = static_cast<std::size_t>(first) * (r->depth == 24 ? 3 : 1);
  vengine_store::SamplePlane(r->depth, BasePlane(r), r->x0, r->y0, buffer + at, n, x0, y0, x1, y1);
  return 1;
}

// Fills every row up to the capacity, including those past the end line, and leaves the end line
// where it is.
std::int32_t StoreErase(OCHANDLE store, std::int32_t red, std::int32_t green, std::int32_t blue) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  const std::size_t total = static_cast<std::size_t>(r->stride) * static_cast<std::size_t>(r->capacity);
  if (r->depth == 8) {
    const std::int32_t index =
        ocMethodAs<std::int32_t(OCHANDLE, std::int32_t, std::int32_t, std::int32_t)>(r->palette, "mGetNearestIndex")(
            r->palette, red, green, blue);
    // One byte is one pixel at this depth, so a single memset does it, running over any row
    // padding too. The levels are told afterwards, since they stand for the new contents.
    std::memset(r->buffer, index, total);
    if (r->levels) r->levels->StoreChanged(HeldPlane(r));
    return 1;
  }
  for (std::int32_t y = 0; y < r->capacity; ++y) {
    std::uint8_t* p = BufRow(r, y);
    for (std::int32_t x = 0; x < r->width; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(blue);
      p[1] = static_cast<std::uint8_t>(green);
      p[2] = static_cast<std::uint8_t>(red);
    }
  }
  return 1;
}

std::int32_t StoreSetPalette(OCHANDLE store, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                             const std::uint8_t* green, const std::uint8_t* blue) {
  StoreRecord* r = Rec(store);
  if (!r || !red || !green || !blue || step < 0) return 0;
  auto set = ocMethodAs<std::int32_t(OCHANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t)>(
      r->palette, "mSetIndexRGB");
  // At least two entries are read whatever count was passed, so each colour array must reach that
  // far. More than 256 cannot be addressed by an 8-bit index.
  count = std::clamp(count, 2, 256);
  // The levels' means of indexes stand for means of greys only while the
  // entries rise or fall as greys.
  bool grey = true, rising = true, falling = true;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    set(r->palette, i, red[at], green[at], blue[at]);
    grey = grey && red[at] == green[at] && green[at] == blue[at];
    if (i > 0) {
      const std::size_t before = at - static_cast<std::size_t>(step);
      // Comparing red is enough, as the result counts only when all three channels agree. Equal
      // neighbours keep both directions alive, so 0, 128, 128, 255 still rises.
      rising = rising && red[at] >= red[before];
      falling = falling && red[at] <= red[before];
    }
  }
  // With greys 0, 255, 10 the mean of indexes 0 and 2 is index 1, which shows 255 and not a grey
  // between 0 and 10. Such a palette turns the levels off.
  if (r->levels) r->levels->SetUsable(grey && (rising || falling));
  return 1;
}

// Halves a 24-bit picture in place: each 2 by 2 block becomes one pixel in the top left quarter.
// Width, capacity and end line stay as they were, and an odd last row or column is left out.
std::int32_t Compress(OCHANDLE store) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  for (std::int32_t j = 0; j < r->capacity / 2; ++j)
    for (std::int32_t i = 0; i < r->width / 2; ++i)
      for (int c = 0; c < 3; ++c) {
        // The rows and columns must run upward. The target is never past the bytes being read, so
        // no source pixel is overwritten before its block has been averaged.
        const std::uint8_t* a = BufRow(r, 2 * j) + 6 * i + c;
        const std::uint8_t* b = BufRow(r, 2 * j + 1) + 6 * i + c;
        // The sum of four bytes is at most 1020, so the result fits in a byte. The fraction is
        // dropped: 10, 11, 11 and 11 add up to 43 and give 10.
        BufRow(r, j)[3 * i + c] = static_cast<std::uint8_t>((a[0] + a[3] + b[0] + b[3]) >> 2);
      }
  return 1;
}

// Reads or writes 3-byte pixels along the digital line from (x, y) to
// (x + dx, y + dy), max(|dx|, |dy|) + 1 of them; pixels outside the store are
// skipped (their place in the pixel buffer too).
template <bool Write>
std::int32_t Data(OCHANDLE store, std::uint8_t* pixels, std::int32_t x, std::int32_t y, std::int32_t dx,
                  std::int32_t dy) {
  StoreRecord* r = Rec(store);
  if (!r || !pixels) return 0;
  // The longer side sets the number of steps, so neighbouring pixels differ by at most one in x
  // and y. The pixel buffer needs room for 3 * (m + 1) bytes.
  const std::int64_t m = std::max(std::llabs(dx), std::llabs(dy));
  for (std::int64_t t = 0; t <= m; ++t) {
    // Rounds t * dx / m to the nearest whole number, halves away from zero. Integer division cuts
    // toward zero, so the added half takes the sign of dx. For dx = 4 and dy = 1, m is 4 and y
    // moves at t = 2: (4 + 4) / 8 = 1. When m is 0 the line is a single pixel and nothing is
    // divided.
    const std::int64_t px = x + (m ? (2 * t * dx + (dx < 0 ? -m : m)) / (2 * m) : 0) - r->x0;
    const std::int64_t py = y + (m ? (2 * t * dy + (dy < 0 ? -m : m)) / (2 * m) : 0) - r->y0;
    // The limit is the capacity, not the end line, so rows not yet counted as held can be read and
    // written.
    if (px < 0 || py < 0 || px >= r->width || py >= r->capacity) continue;
    std::uint8_t* at = BufRow(r, py) + 3 * px;
    if (Write)
      std::memcpy(at, pixels + 3 * t, 3);
    else
      std::memcpy(pixels + 3 * t, at, 3);
  }
  return 1;
}

std::int32_t StoreCountColors(OCHANDLE store, OCHANDLE counter, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h) {
  StoreRecord* r = Rec(store);
  if (!r) return 0;
  auto add = ocMethodAs<std::int32_t(OCHANDLE, std::int32_t, std::int32_t, std::int32_t)>(counter, "mAdd");
  std::int64_t c0, c1, r0, r1;
  vengine_store::ClipSpan(static_cast<std::int64_t>(x) - r->x0, w, r->width, &c0, &c1);
  // Rows are clipped to the end line, so space that has not been filled adds no colours to the
  // count.
  vengine_store::ClipSpan(static_cast<std::int64_t>(y) - r->y0, h, r->endLine - r->y0, &r0, &r1);
  for (std::int64_t j = r0; j < r1; ++j)
    for (std::int64_t i = c0; i < c1; ++i) {
      const std::uint8_t* p = BufRow(r, j) + 3 * i;
      // The bytes lie blue, green, red, so they are handed over in reverse to give red first.
      add(counter, p[2], p[1], p[0]);
    }
  return 1;
}

}  // namespace

namespace vengine_store {

// Samples from a reduced level in place of the full pixels. A 24-bit store has no levels and gives
// false; otherwise the answer is that of WithLevel, which supplies the plane to sample.
bool GetLineReduced(OCHANDLE store, int level, std::uint8_t* buffer, std::int32_t first, std::int32_t n, double x0,
                    double y0, double x1, double y1, SampleScratch* scratch) {
  StoreRecord* r = Rec(store);
  if (!r || !r->levels || !buffer || first < 0 || n <= 0) return false;
  // Level pixel i covers the store's pixels i * 2^level .. (i + 1) * 2^level - 1.
  const double f = std::ldexp(1.0, -level);
  return r->levels->WithLevel(HeldPlane(r), level, [&](const PixelPlane& plane) {
    // The store's origin is taken off before scaling, because the level's plane starts at 0, 0. At
    // level 2 a point 8 pixels right of x0 lands at 8 * 0.25 = 2. The output offset needs no
    // factor, since depths with levels give one byte a pixel.
    SamplePlane(r->depth, plane, 0, 0, buffer + first, n, (x0 - r->x0) * f, (y0 - r->y0) * f, (x1 - r->x0) * f,
                (y1 - r->y0) * f, scratch);
  });
}

// The same sampling as GetLineEx, from the full pixels, but with scratch space handed in by the
// caller.
bool GetLineFromStore(OCHANDLE store, std::uint8_t* buffer, std::int32_t first, std::int32_t n, double x0, double y0,
                      double x1, double y1, SampleScratch* scratch) {
  StoreRecord* r = Rec(store);
  if (!r || !buffer || first < 0 || n <= 0) return false;
  const std::size_t at = static_cast<std::size_t>(first) * (r->depth == 24 ? 3 : 1);
  SamplePlane(r->depth, BasePlane(r), r->x0, r->y0, buffer + at, n, x0, y0, x1, y1, scratch);
  return true;
}

// Counts the levels alone, not the store's own buffer.
std::size_t LevelBytes(OCHANDLE store) {
  StoreRecord* r = Rec(store);
  return r && r->levels ? r->levels->Bytes() : 0;
}

void CommitBuffer(OCHANDLE store) {
  if (const StoreRecord* r = Rec(store)) PfCommitLargeBlock(r->buffer, r->bufferBytes);
}

}  // namespace vengine_store

// The 1-bit table is the one with mSetScale. It has no mErase or mSetPalette: StoreErase has no
// 1-bit branch, and a 1-bit store has no palette child.
OCHANDLE ocInitDataM1BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &StoreVerify),
      ocMethodRow("mNotify", &StoreNotify),
      ocMethodRow("mCreate", &StoreCreate<1>),
      ocMethodRow("mCalcBufferLen", &CalcBufferLen<1>),
      ocMethodRow("mCreateBuffer", &CreateBuffer<1>),
      ocMethodRow("mReleaseBuffer", &ReleaseBuffer),
      ocMethodRow("mInsert", &StoreInsert),
      ocMethodRow("mGetLineEx", &GetLineEx),
      ocMethodRow("mSetScale", &SetScale),
      ocMethodRow("mGetFreeLines", &GetFreeLines),
      ocMethodRow("mGetEndLine", &GetEndLine),
      ocMethodRow("mSetEndLine", &SetEndLine),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocDataM1BppClass", OC_TYPE_DATA_STORE, kMethods);
}

// mErase and mSetPalette call the palette child without testing it, relying on StoreCreate<8> to
// have made one.
OCHANDLE ocInitDataM8BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &StoreVerify),
      ocMethodRow("mNotify", &StoreNotify),
      ocMethodRow("mCreate", &StoreCreate<8>),
      ocMethodRow("mCalcBufferLen", &CalcBufferLen<8>),
      ocMethodRow("mCreateBuffer", &CreateBuffer<8>),
      ocMethodRow("mReleaseBuffer", &ReleaseBuffer),
      ocMethodRow("mInsert", &StoreInsert),
      ocMethodRow("mGetLineEx", &GetLineEx),
      ocMethodRow("mErase", &StoreErase),
      ocMethodRow("mSetPalette", &StoreSetPalette),
      ocMethodRow("mGetFreeLines", &GetFreeLines),
      ocMethodRow("mGetEndLine", &GetEndLine),
      ocMethodRow("mSetEndLine", &SetEndLine),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocDataM8BppClass", OC_TYPE_DATA_STORE, kMethods);
}

// Compress, Data and StoreCountColors step through rows three bytes a pixel without looking at the
// depth, so they belong in this table and not in the other two.
OCHANDLE ocInitDataM24BppClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &StoreVerify),
      ocMethodRow("mNotify", &StoreNotify),
      ocMethodRow("mCreate", &StoreCreate<24>),
      ocMethodRow("mCalcBufferLen", &CalcBufferLen<24>),
      ocMethodRow("mCreateBuffer", &CreateBuffer<24>),
      ocMethodRow("mReleaseBuffer", &ReleaseBuffer),
      ocMethodRow("mCompress", &Compress),
      ocMethodRow("mInsert", &StoreInsert),
      ocMethodRow("mGetLineEx", &GetLineEx),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodRow("mGetData", &Data<false>),
      ocMethodRow("mSetData", &Data<true>),
      ocMethodRow("mCountColors", &StoreCountColors),
      ocMethodRow("mErase", &StoreErase),
      ocMethodRow("mGetFreeLines", &GetFreeLines),
      ocMethodRow("mGetEndLine", &GetEndLine),
      ocMethodRow("mSetEndLine", &SetEndLine),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocDataM24BppClass", OC_TYPE_DATA_STORE, kMethods);
}
