// Regions, the clip region of a DC, and paths.
#include <QPainterPathStroker>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Wraps QRegion values in handle objects and combines them, keeps each DC's clip, and turns
// recorded paths into regions. Clip calls convert their input to device coordinates where needed,
// update the stored clip through ApplyClip and report the kind of area that can really be drawn
// in. A path goes through BeginPath, then drawing calls, then EndPath; after that it can be
// widened and finally converted, which uses it up. Two flags on the DC, pathOpen and pathClosed,
// enforce that order.
int TypeOf(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts the corners in any order: left 10 and right 3 give x 3 and width 7. Equal edges give an
// empty rectangle.
QRect Normalised(int left, int top, int right, int bottom) {
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  return QRect(l, t, r - l, b - t);
}

HRGN NewRegion(const QRegion& region) {
  auto object = std::make_shared<Region>();
  object->region = region;
  return static_cast<HRGN>(Insert(std::move(object)));
}

// The region the DC may draw in now (device coordinates).
QRegion EffectiveClip(DC& d) {
  DrawScope scope(d);
  // A DC that cannot be drawn on now has an empty clip, which callers report as NULLREGION.
  return scope.ok() ? scope.clip() : QRegion();
}

int ApplyClip(DC& d, const QRegion& region, int mode) {
  // A DC without a clip is treated as having one that covers everything, so AND and DIFF work on
  // it without a special case.
  const QRegion current = d.state.clip ? *d.state.clip : QRegion(kEverything);
  switch (mode) {
    case RGN_COPY: d.state.clip = region; break;
    case RGN_AND: d.state.clip = current & region; break;
    case RGN_OR: d.state.clip = current | region; break;
    case RGN_XOR: d.state.clip = current ^ region; break;
    case RGN_DIFF: d.state.clip = current - region; break;
    // An unknown mode leaves the stored clip as it was.
    default: return ERROR;
  }
  // The type describes the drawable area, not the stored clip. A clip lying wholly off the surface
  // is therefore NULLREGION although it is not empty itself.
  return TypeOf(EffectiveClip(d));
}

// A region from the recorded path (device coordinates), filled alternately
// as GDI's default fill mode does.
QRegion PathRegion(const QPainterPath& path) {
  QPainterPath copy(path);
  copy.setFillRule(Qt::OddEvenFill);
  QRegion region;
  // Exclusive-or makes an area covered by two polygons cancel out, which keeps the alternate rule
  // across polygons as well as within each one.
  for (const QPolygonF& polygon : copy.toFillPolygons()) region ^= QRegion(polygon.toPolygon(), Qt::OddEvenFill);
  return region;
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(Normalised(left, top, right, bottom)));
}

// A pixel belongs to the ellipse inscribed in the box when its centre lies
// inside it, so the region is symmetric within the box, whose right and
// bottom edges lie outside as a rectangle's do.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const QRect r = Normalised(left, top, right, bottom);
  QRegion region;
  if (!r.isEmpty()) {
    const double rx = r.width() / 2.0, ry = r.height() / 2.0;
    const double cx = r.left() + rx, cy = r.top() + ry;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // The distance of the row's centre from the ellipse's centre, scaled so that the edge is 1.
      // In a 4 by 4 box at the origin, row 0 gives -0.75, a half width of about 1.32, and so
      // pixels 1 to 2.
      const double v = (y + 0.5 - cy) / ry;
      const double inside = 1.0 - v * v;
      if (inside < 0) continue;
      const double half = rx * std::sqrt(inside);
      // The tiny allowance keeps a pixel whose centre lies exactly on the curve from being lost to
      // rounding. It is applied outwards on both sides, so the row stays symmetric.
      const int from = static_cast<int>(std::ceil(cx - half - 0.5 - 1e-9));
      const int to = static_cast<int>(std::floor(cx + half - 0.5 + 1e-9));
      // Near the tip of a narrow ellipse a row can pass between two pixel centres; then from
      // exceeds to and nothing is added.
      if (from <= to) region += QRect(from, y, to - from + 1, 1);
    }
  }
  return NewRegion(region);
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  auto dest = LookupAs<Region>(destination);
  auto ra = LookupAs<Region>(a);
  // RGN_COPY ignores the second source, so its handle may be null or stale in that mode.
  auto rb = mode == RGN_COPY ? nullptr : LookupAs<Region>(b);
  if (!dest || !ra || (mode != RGN_COPY && !rb)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  QRegion result;
  switch (mode) {
    case RGN_AND: result = ra->region & rb->region; break;
    case RGN_OR: result = ra->region | rb->region; break;
    case RGN_XOR: result = ra->region ^ rb->region; break;
    case RGN_DIFF: result = ra->region - rb->region; break;
    case RGN_COPY: result = ra->region; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  // The result is complete before it is stored, so the destination may also be a source, and a
  // failed call leaves it unchanged.
  dest->region = result;
  return TypeOf(result);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = LookupAs<Region>(region);
  if (!r) return ERROR;
  // Moves the region object itself. A clip set from it earlier holds its own QRegion value and
  // stays where it was.
  r->region.translate(dx, dy);
  return TypeOf(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = LookupAs<Region>(region);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = LookupAs<Region>(region);
  if (!r || !rect) return ERROR;
  *rect = r->region.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(r->region.boundingRect());
  return TypeOf(r->region);
}

DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
  auto r = LookupAs<Region>(region);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // QRegion keeps its rectangles banded, top to bottom and left to right.
  std::vector<RECT> rects;
  rects.reserve(static_cast<std::size_t>(r->region.rectCount()));
  for (const QRect& rect : r->region) rects.push_back(PfRect(rect));
  const std::size_t rectBytes = rects.size() * sizeof(RECT);
  const std::size_t needed = sizeof(RGNDATAHEADER) + rectBytes;
  // The size is returned as a DWORD, so a larger one could not be reported truthfully.
  if (needed > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // A null or short buffer receives nothing; the caller gets the size to allocate and calls again.
  if (!data || size < needed) return static_cast<DWORD>(needed);
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rectBytes);
  header.rcBound = r->region.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(r->region.boundingRect());
  auto* out = reinterpret_cast<unsigned char*>(data);
  std::memcpy(out, &header, sizeof(header));
  // An empty region has no rectangles and the vector's pointer may then be null, which memcpy must
  // not be given even for zero bytes.
  if (rectBytes != 0) std::memcpy(out + sizeof(header), rects.data(), rectBytes);
  return size;
}

QRegion PfQRegion(HRGN region) {
  auto r = LookupAs<Region>(region);
  return r ? r->region : QRegion();
}

HRGN PfCreateRegion(const QRegion& region) { return NewRegion(region); }

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  return WithDC(dc, ERROR, [&](DC& d) {
    if (!region) {
      // A null region means "no clip", which makes sense only as a replacement; the other modes
      // need an operand.
      if (mode != RGN_COPY) return ERROR;
      d.state.clip.reset();
      return TypeOf(EffectiveClip(d));
    }
    auto r = LookupAs<Region>(region);
    if (!r) return ERROR;
    return ApplyClip(d, r->region, mode);
  });
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, ERROR, [&](DC& d) {
    // The rectangle is converted with the mapping in force now. The clip is kept in device
    // coordinates, so later mapping changes do not move it.
    return ApplyClip(d, QRegion(ToDeviceRect(d.state, left, top, right, bottom)), RGN_AND);
  });
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, ERROR, [&](DC& d) {
    return ApplyClip(d, QRegion(ToDeviceRect(d.state, left, top, right, bottom)), RGN_DIFF);
  });
}

int GetClipBox(HDC dc, LPRECT rect) {
  if (!rect) return ERROR;
  return WithDC(dc, ERROR, [&](DC& d) {
    const QRegion clip = EffectiveClip(d);
    if (clip.isEmpty()) {
      *rect = RECT{0, 0, 0, 0};
      return NULLREGION;
    }
    const QRect box = clip.boundingRect();
    const QPoint a = ToLogical(d.state, box.left(), box.top());
    // Uses left plus width because QRect's right() is the last pixel inside: a box at 0 of width
    // 10 has right() 9 but its outer edge at 10.
    const QPoint b = ToLogical(d.state, box.left() + box.width(), box.top() + box.height());
    *rect = RECT{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
    return TypeOf(clip);
  });
}

BOOL BeginPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    d.path = QPainterPath();
    // The path starts at the current position, so a LineTo with no MoveToEx before it joins on
    // there. Any earlier path is discarded.
    d.path.moveTo(ToDevice(d.state, d.state.position.x(), d.state.position.y()));
    d.pathOpen = true;
    // A path still waiting from an earlier EndPath no longer counts as finished.
    d.pathClosed = false;
    return TRUE;
  });
}

BOOL EndPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathOpen) return FALSE;
    d.pathOpen = false;
    d.pathClosed = true;
    return TRUE;
  });
}

BOOL WidenPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathClosed) return FALSE;
    QPainterPathStroker stroker;
    const QPen pen = MakeQPen(d);
    // Very thin pens are widened to one device unit so that the outline has an area to turn into a
    // region.
    stroker.setWidth(std::max<qreal>(1, pen.widthF()));
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    // Simplifying merges the places where the stroke overlaps itself. Without it the alternate
    // fill in PathRegion would leave holes there. The path stays finished, so PathToRegion can
    // follow.
    d.path = stroker.createStroke(d.path).simplified();
    return TRUE;
  });
}

HRGN PathToRegion(HDC dc) {
  auto d = LookupDC(dc);
  if (!d) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  if (!d->pathClosed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QRegion region = PathRegion(d->path);
  // The path is used up by the conversion, so a second call fails until a new path has been
  // recorded and ended.
  d->pathClosed = false;
  d->path = QPainterPath();
  return NewRegion(region);
}
