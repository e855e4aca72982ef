// ocSpotMeasureClass: the spot set and its spots. Both kinds share one data
// record; the kind field tells them apart. A spot's rectangle is a
// four-point polyline linked as its child; the spot keeps its handle and
// re-binds it to its own child when the spot is copied.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "class_table.h"
#include "geometry_internal.h"
#include "vengine_bitmap.h"
#include "vengine_geometry.h"
#include "vengine_spots.h"

namespace {

using vengine::geometry::Point3;

constexpr const char* kClassName = "ocSpotMeasureClass";
constexpr std::int32_t kHandleSize = 7;
// The weight of the scan's own counts in Apply, and also the starting weight of a new spot, so an
// untouched spot counts as much as the whole scan.
constexpr double kBaseWeight = 100.0;
// The largest count a huekit histogram cell holds.
constexpr double kCountLimit = 2147483647.0;

// Record of a set or a spot. Colours are counted into a spot's cells by the insert methods; Apply
// then blends the cells of the spots with a histogram, using each spot's rectangle and weight, and
// leaves the result in the set's own cells. The picked fields link PickHandle to MoveHandle.
struct SpotRecord {
  std::uint32_t kind;
  std::int32_t pickedCorner;  // set: -1 when none
  OCHANDLE rect;              // spot: its rectangle polyline (a child)
  OCHANDLE pickedSpot;        // set: the spot of the picked corner
  double weight;
  std::int32_t handleSize;
  std::int32_t reserved;
  std::uint32_t counts[OC_SPOT_CELLS];
};

SpotRecord* Rec(OCHANDLE object) {
  return vengine_classes::IsOfClass(object, kClassName) ? static_cast<SpotRecord*>(ocGetData(object)) : nullptr;
}
// SetRec and SpotRec narrow Rec to one kind. Methods that work on both kinds use Rec, so the
// choice of accessor decides what a method accepts.
SpotRecord* SetRec(OCHANDLE object) {
  SpotRecord* r = Rec(object);
  return r && r->kind == OC_SPOT_KIND_SET ? r : nullptr;
}
SpotRecord* SpotRec(OCHANDLE object) {
  SpotRecord* r = Rec(object);
  return r && r->kind == OC_SPOT_KIND_SPOT ? r : nullptr;
}

bool InByte(std::int32_t v) { return v >= 0 && v <= 255; }
std::int32_t Cell(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Eight neighbouring levels of a component share a cell, 32 steps per component. Red 255, green
  // 16, blue 8 gives 1 * 1024 + 2 * 32 + 31 = 1119; the highest index is 32767. Components must
  // lie in 0 to 255, which callers ensure with InByte or by passing bytes.
  return (blue / 8) * 1024 + (green / 8) * 32 + red / 8;
}

// The four corners of a spot's rectangle; false when it has none.
bool Corners(const SpotRecord* r, Point3 (&corners)[4]) {
  if (!r || !ocIsObject(r->rect)) return false;
  std::int32_t count = 0;
  const OcVPoint* p = ocMethodAs<OcVPolyPointDataFn>(r->rect, "mGetPointData")(r->rect, &count);
  // The fixed loop below reads four points, so a polyline of another length is refused.
  if (!p || count != 4) return false;
  for (int i = 0; i < 4; ++i) corners[i] = Point3{p[i].x, p[i].y, p[i].z};
  return true;
}

// A coordinate rounded to a whole pixel (+ 0.5, truncated), kept inside int.
int Pixel(double v) {
  const double r = v + 0.5;
  // The comparisons are negated so that a NaN, which fails each comparison, is caught here instead
  // of reaching the cast, where it would be undefined. For ordinary values 3.7 becomes 4 and -3.7
  // becomes -3.
  if (!(r > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(r < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_SPOT_MEASURE ? 1 : 0; }

std::int32_t Notify(OCHANDLE object, std::uint32_t code, OCPARAM) {
  SpotRecord* r = Rec(object);
  if (r && code == OCN_COPIED) {
    // The copied record still names the source's objects: a copied set has
    // nothing picked, a copied spot takes the rectangle among its own children.
    r->pickedSpot = nullptr;
    r->pickedCorner = -1;
    if (r->kind == OC_SPOT_KIND_SPOT) {
      // Cleared before the search, so a copy without such a child ends up with no rectangle and
      // not with the source's.
      r->rect = nullptr;
      for (OCHANDLE c = ocFindChild(object); c; c = ocFindNext(c))
        if (ocGetID(c) == OC_ID_SPOT_RECT && vengine_classes::IsOfClass(c, "ocVPolyPointClass")) {
          r->rect = c;
          break;
        }
    }
  }
  return 0;
}

// Common constructor of both kinds. The object is created without initial data, so the record is
// cleared and filled here; the -1 has to be written after the memset, because 0 is a valid corner.
OCHANDLE NewObject(OCHANDLE classOrObject, std::uint32_t kind, std::int32_t handleSize) {
  OCHANDLE object = ocCreate(classOrObject, sizeof(SpotRecord), nullptr);
  SpotRecord* r = Rec(object);
  if (!r) {
    ocDestroy(object);
    return nullptr;
  }
  std::memset(r, 0, sizeof(*r));
  r->kind = kind;
  r->pickedCorner = -1;
  r->weight = kBaseWeight;
  r->handleSize = handleSize;
  ocSetID(object, OC_ID_SPOT);
  return object;
}

OCHANDLE Create(OCHANDLE cls) { return NewObject(cls, OC_SPOT_KIND_SET, kHandleSize); }

// Builds the rectangle first, then the spot, and links both at the end, so a failure leaves the
// set unchanged. The returned spot belongs to the set as its child.
OCHANDLE Add(OCHANDLE set, double x, double y, double width, double height) {
  SpotRecord* r = SetRec(set);
  if (!r) return nullptr;
  OCHANDLE polyClass = ocInitVPolyPointClass();
  // The id given here is what Notify searches for when it re-binds the rectangle of a copied spot.
  OCHANDLE rect = ocMethodAs<OcVPolyCreateFn>(polyClass, "mCreate")(polyClass, OC_ID_SPOT_RECT, 4);
  if (!rect) return nullptr;
  // The order runs around the rectangle: 10, 20, 30, 40 gives (10,20), (40,20), (40,60), (10,60).
  // Apply relies on corners 0 and 2 being opposite, MoveHandle on neighbours differing by one
  // index.
  const OcVPoint corners[4] = {{x, y, 0}, {x + width, y, 0}, {x + width, y + height, 0}, {x, y + height, 0}};
  ocMethodAs<OcVPolySetPointsFn>(rect, "mSetPoints")(rect, corners);
  OCHANDLE spot = NewObject(set, OC_SPOT_KIND_SPOT, r->handleSize);
  if (!spot) {
    // The rectangle is not yet linked to a parent, so it is destroyed here.
    ocDestroy(rect);
    return nullptr;
  }
  Rec(spot)->rect = rect;
  ocLinkAsChild(set, spot);
  ocLinkAsChild(spot, rect);
  return spot;
}

// Iterates over the spots: null starts, and the last result continues. A previous that is not a
// direct child of the object ends the walk. Hidden and disabled spots are skipped, so they take no
// part in Apply, painting or picking.
OCHANDLE Enum(OCHANDLE object, OCHANDLE previous) {
  if (!Rec(object)) return nullptr;
  constexpr std::uint32_t kShown = OCF_ENABLED | OCF_VISIBLE;
  OCHANDLE c = previous ? (ocFindParent(previous) == object ? ocFind(previous, OCF_NEXT, kShown) : nullptr)
                        : ocFind(object, OCF_FIRST_CHILD, kShown);
  while (c && !vengine_classes::IsOfClass(c, kClassName)) c = ocFind(c, OCF_NEXT, kShown);
  return c;
}

// Counts one row of pixels into the object's cells. The three pointers advance by step bytes, so
// they can point into one interleaved row. A count of 0 succeeds even with null pointers.
std::int32_t InsertLineData(OCHANDLE object, std::int32_t count, const std::uint8_t* red, const std::uint8_t* green,
                            const std::uint8_t* blue, std::int32_t step) {
  SpotRecord* r = Rec(object);
  if (!r || count < 0) return 0;
  if (count > 0 && (!red || !green || !blue)) return 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t& cell = r->counts[Cell(*red, *green, *blue)];
    // A full cell stays at its maximum; wrapping would turn the most frequent colour into the
    // rarest.
    if (cell != std::numeric_limits<std::uint32_t>::max()) ++cell;
    red += step;
    green += step;
    blue += step;
  }
  return 1;
}

// Counts the rows of a 24- or 32-bit bitmap, top row first or last.
std::int32_t CountBitmap(OCHANDLE object, OCHANDLE bitmap, bool byScanline) {
  if (!Rec(object)) return 0;
  std::int32_t bpp = 0, stride = 0, width = 0, height = 0;
  if (!ocMethodAs<OcBmInfoFn>(bitmap, "mInfo")(bitmap, &bpp, &stride, &width, &height)) return 0;
  if ((bpp != 24 && bpp != 32) || width < 0 || height < 0) return 0;
  const std::int32_t step = bpp / 8;
  if (byScanline) {
    auto scanline = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline");
    for (std::int32_t y = height - 1; y >= 0; --y) {
      // The row's bytes are blue, green, red, hence the offsets 0, 1 and 2. With 32 bits the step
      // is 4 and the fourth byte is ignored. A row that can't be had is left out and the others
      // still count.
      const std::uint8_t* row = scanline(bitmap, y);
      if (row) InsertLineData(object, width, row + 2, row + 1, row, step);
    }
  } else {
    const std::uint8_t* row = ocMethodAs<OcBmBitsFn>(bitmap, "mBits")(bitmap);
    // A null pointer is accepted for a bitmap of height 0, which then counts nothing and succeeds.
    if (!row && height > 0) return 0;
    for (std::int32_t y = 0; y < height; ++y, row += stride) InsertLineData(object, width, row + 2, row + 1, row, step);
  }
  return 1;
}
std::int32_t AddColors(OCHANDLE object, OCHANDLE bitmap) { return CountBitmap(object, bitmap, false); }
std::int32_t InsertBmp(OCHANDLE object, OCHANDLE bitmap) { return CountBitmap(object, bitmap, true); }

// Reads the histogram into the set, blends the spots in and writes the result back. A cell becomes
// 100 / total * (100 * base + sum of d * spot count), total being 100 plus the weights used.
// Without spots a count of 50 becomes 5000, so the output is on a scale of 100, and a second run
// on the same histogram would scale it again.
std::int32_t Apply(OCHANDLE set, ColorHist* histogram, double width, double height) {
  SpotRecord* r = SetRec(set);
  if (!r) return 0;
  for (std::int32_t blue = 0; blue < 256; blue += 8)
    for (std::int32_t green = 0; green < 256; green += 8)
      for (std::int32_t red = 0; red < 256; red += 8) {
        const LONG n = ColorHistGetCount(histogram, red, green, blue);
        // Replaces what the set's cells held before, counts inserted directly into the set
        // included. Steps of 8 touch each cell once.
        r->counts[Cell(red, green, blue)] = n > 0 ? static_cast<std::uint32_t>(n) : 0u;
      }
  ColorHistResetCount(histogram);

  std::vector<double> accumulator(OC_SPOT_CELLS, 0.0);
  const double f = width * height;
  double total = kBaseWeight;
  for (OCHANDLE spot = Enum(set, nullptr); spot; spot = Enum(set, spot)) {
    const SpotRecord* s = SpotRec(spot);
    Point3 c[4];
    if (!Corners(s, c)) continue;
    const double area = std::fabs((c[2].x - c[0].x) * (c[2].y - c[0].y));
    // A spot without area has no colours to scale to the port: it is left out
    // with its weight.
    if (!(area > 0.0)) continue;
    total += s->weight;
    // Scales a spot's counts from its own area to the port's. With a port of 100 by 100, area 100
    // and weight 100, d is 10000; a spot count of 10 adds 100000, and with base 50 and total 200
    // the cell becomes 0.5 * (5000 + 100000) = 52500.
    const double d = f * s->weight / area;
    for (std::int32_t i = 0; i < OC_SPOT_CELLS; ++i)
      if (s->counts[i]) accumulator[i] += d * static_cast<double>(s->counts[i]);
  }

  // Counts times 100 no longer fit 32 bits for large scans; the blend runs
  // wide and each cell saturates at the histogram's limit.
  const double scale = kBaseWeight / total;
  for (std::int32_t i = 0; i < OC_SPOT_CELLS; ++i) {
    const double v = scale * (static_cast<double>(static_cast<std::int64_t>(r->counts[i]) * 100) + accumulator[i]);
    // Stays 0 for a negative result and for a NaN, which fails both tests below. Other fractions
    // are cut off.
    std::uint32_t n = 0;
    if (v >= kCountLimit) n = static_cast<std::uint32_t>(kCountLimit);
    else if (v > 0.0) n = static_cast<std::uint32_t>(v);
    r->counts[i] = n;
  }
  for (std::int32_t blue = 0; blue < 256; blue += 8)
    for (std::int32_t green = 0; green < 256; green += 8)
      for (std::int32_t red = 0; red < 256; red += 8)
        ColorHistSetCount(histogram, red, green, blue, static_cast<LONG>(r->counts[Cell(red, green, blue)]));
  return 1;
}

// Empties the cells of the object and of its direct children of this class. It walks without the
// filter of Enum, so hidden spots are cleared too. Rectangles, weights and the pick remain.
std::int32_t Clear(OCHANDLE object) {
  SpotRecord* r = Rec(object);
  if (!r) return 0;
  std::memset(r->counts, 0, sizeof(r->counts));
  for (OCHANDLE c = ocFindChild(object); c; c = ocFindNext(c))
    if (SpotRecord* s = Rec(c)) std::memset(s->counts, 0, sizeof(s->counts));
  return 1;
}

std::uint32_t GetCountByRgb(OCHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue) {
  const SpotRecord* r = Rec(object);
  if (!r || !InByte(red) || !InByte(green) || !InByte(blue)) return 0;
  return r->counts[Cell(red, green, blue)];
}
std::int32_t SetCountByRgb(OCHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue,
                           std::uint32_t value) {
  SpotRecord* r = Rec(object);
  if (!r || !InByte(red) || !InByte(green) || !InByte(blue)) return 0;
  r->counts[Cell(red, green, blue)] = value;
  return 1;
}

// Draws the spots of a set by recursion, then the object's own outline. A set has no rectangle, so
// Corners fails for it and the outline is skipped.
std::int32_t Paint(OCHANDLE object, HDC dc) {
  if (!dc || !Rec(object)) return 0;
  for (OCHANDLE c = Enum(object, nullptr); c; c = Enum(object, c)) Paint(c, dc);
  Point3 c[4];
  if (Corners(SpotRec(object), c)) {
    MoveToEx(dc, Pixel(c[0].x), Pixel(c[0].y), nullptr);
    // Ends with corner 0 to close the outline.
    for (int i : {1, 2, 3, 0}) LineTo(dc, Pixel(c[i].x), Pixel(c[i].y));
  }
  return 1;
}

OCHANDLE Points(OCHANDLE object) {
  const SpotRecord* r = SpotRec(object);
  return r && ocIsObject(r->rect) ? r->rect : nullptr;
}

// The picked spot while it is still one of this set's spots.
OCHANDLE PickedSpot(OCHANDLE set) {
  const SpotRecord* r = Rec(set);
  // The range test matters to MoveHandle, which uses the corner as an array index.
  if (!r || !r->pickedSpot || r->pickedCorner < 0 || r->pickedCorner > 3) return nullptr;
  if (!ocIsObject(r->pickedSpot) || ocFindParent(r->pickedSpot) != set || !SpotRec(r->pickedSpot)) return nullptr;
  return r->pickedSpot;
}

OCHANDLE PickPoints(OCHANDLE object) { return Points(PickedSpot(object)); }

std::int32_t GetWeight(OCHANDLE object, double* weight) {
  const SpotRecord* r = Rec(object);
  if (!r) return 0;
  if (weight) *weight = r->weight;
  return 1;
}
// Takes effect at the next Apply for a spot. A weight set on the set itself is stored but not used
// there, as the scan enters with the fixed base weight.
std::int32_t SetWeight(OCHANDLE object, double weight) {
  SpotRecord* r = Rec(object);
  if (!r) return 0;
  r->weight = weight;
  return 1;
}

std::int32_t Move(OCHANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 1; }
std::int32_t SetSelect(OCHANDLE) { return 1; }

// Finds the corner handle under a point. For a set it asks its spots in order and the first hit
// wins; corner is written on a hit and may be null.
OCHANDLE GetEditHandle(OCHANDLE object, std::int32_t x, std::int32_t y, std::int32_t* corner) {
  const SpotRecord* r = Rec(object);
  if (!r) return nullptr;
  if (r->kind == OC_SPOT_KIND_SET) {
    for (OCHANDLE spot = Enum(object, nullptr); spot; spot = Enum(object, spot))
      if (OCHANDLE hit = GetEditHandle(spot, x, y, corner)) return hit;
    return nullptr;
  }
  Point3 c[4];
  if (!Corners(r, c)) return nullptr;
  const std::int64_t s = r->handleSize;
  // From the last corner down, so where the handles of a small rectangle overlap, the higher index
  // is taken.
  for (int i = 3; i >= 0; --i) {
    // Skips a corner that is NaN or too large, because the cast to an integer below would be
    // undefined for it.
    if (!(std::fabs(c[i].x) < 2147483647.0) || !(std::fabs(c[i].y) < 2147483647.0)) continue;
    // With the handle size 7 and a corner at 100 the box runs from 97 to 104, both ends included.
    const std::int64_t cx = static_cast<std::int64_t>(c[i].x) - s / 2;
    const std::int64_t cy = static_cast<std::int64_t>(c[i].y) - s / 2;
    if (cx <= x && x <= cx + s && cy <= y && y <= cy + s) {
      if (corner) *corner = i;
      return object;
    }
  }
  return nullptr;
}

std::int32_t PickHandle(OCHANDLE object, std::int32_t x, std::int32_t y) {
  SpotRecord* r = Rec(object);
  if (!r) return 0;
  std::int32_t corner = -1;
  OCHANDLE spot = GetEditHandle(object, x, y, &corner);
  // Stored on a miss as well, so clicking beside the handles drops the earlier pick.
  r->pickedSpot = spot;
  r->pickedCorner = spot ? corner : -1;
  return spot ? 1 : 0;
}

// Drags the corner chosen by PickHandle to (x, y) while the opposite corner stays in place. Corner
// 2 of (0,0), (30,0), (30,40), (0,40) dragged to (35,42) gives (0,0), (35,0), (35,42), (0,42).
std::int32_t MoveHandle(OCHANDLE object, double x, double y) {
  OCHANDLE spot = PickedSpot(object);
  if (!spot) return 0;
  SpotRecord* s = SpotRec(spot);
  Point3 corners[4];
  if (!Corners(s, corners)) return 0;
  // The target point travels as a fifth point, so it goes through the same shift and rotation as
  // the corners.
  Point3 p[5] = {corners[0], corners[1], corners[2], corners[3], Point3{x, y, 0.0}};
  // n is the next corner and q the previous one; adding 3 instead of subtracting 1 keeps the index
  // from going negative at corner 0.
  const int h = Rec(object)->pickedCorner, n = (h + 1) % 4, q = (h + 3) % 4;
  // Work in the frame of the dragged corner: its side to the previous corner
  // along +x, so the rectangle keeps its angle and right angles.
  const Point3 origin = p[h];
  const double angle = vengine::geometry::planeAngle(p[q].x - origin.x, p[q].y - origin.y);
  for (Point3& pt : p) {
    pt.x -= origin.x;
    pt.y -= origin.y;
    pt.z -= origin.z;
    vengine::geometry::rotate(pt, 0.0, 0.0, -angle);
  }
  const double u = p[4].x, v = p[4].y;
  p[h].x = u;
  p[h].y = v;
  // In this frame q lies on the x axis and n on the y axis, so n follows the move in x and q in y.
  // That keeps both sides at right angles and leaves the opposite corner alone.
  p[n].x += u;
  p[q].y += v;
  const double sideN = std::hypot(p[n].x - p[h].x, p[n].y - p[h].y);
  const double sideQ = std::hypot(p[q].x - p[h].x, p[q].y - p[h].y);
  // A side of 1 or less would collapse the rectangle, so such a move is dropped and the old points
  // stay; the return value is 1 all the same. The lengths carry no sign, so a corner may be
  // dragged past the opposite one.
  if (sideN > 1.0 && sideQ > 1.0) {
    OcVPoint moved[4];
    for (int i = 0; i < 4; ++i) {
      Point3 pt = p[i];
      vengine::geometry::rotate(pt, 0.0, 0.0, angle);
      moved[i] = OcVPoint{pt.x + origin.x, pt.y + origin.y, pt.z + origin.z};
    }
    ocMethodAs<OcVPolySetPointsFn>(s->rect, "mSetPoints")(s->rect, moved);
  }
  return 1;
}

}  // namespace

// Sets and spots share this one table, so the methods themselves tell the kinds apart by their
// accessors. The polyline class is fetched in Add when a rectangle is needed.
extern "C" VENGINE_API OCHANDLE ocInitSpotMeasure() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mAdd", &Add),
      ocMethodRow("mAddColors", &AddColors),
      ocMethodRow("mApply", &Apply),
      ocMethodRow("mClear", &Clear),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mEnum", &Enum),
      ocMethodRow("mGetCountByRgb", &GetCountByRgb),
      ocMethodRow("mSetCountByRgb", &SetCountByRgb),
      ocMethodRow("mInsertBmp", &InsertBmp),
      ocMethodRow("mInsertLineData", &InsertLineData),
      ocMethodRow("mPaint", &Paint),
      ocMethodRow("mPoints", &Points),
      ocMethodRow("mPickPoints", &PickPoints),
      ocMethodRow("mGetWeight", &GetWeight),
      ocMethodRow("mSetWeight", &SetWeight),
      ocMethodRow("mMove", &Move),
      ocMethodRow("mMoveHandle", &MoveHandle),
      ocMethodRow("mPickHandle", &PickHandle),
      ocMethodRow("mSetSelect", &SetSelect),
      ocMethodRow("mGetEditHandle", &GetEditHandle),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_SPOT_MEASURE, kMethods);
}
