// Regions, the clip region of a DC, and paths.
#include <QPainterPathStroker>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

int TypeOf(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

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

QRegion PolygonRegion(const POINT* points, const INT* counts, int polygons, int fillMode) {
  QPainterPath path;
  path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const POINT* next = points;
  for (int i = 0; i < polygons; ++i) {
    QPolygon polygon;
    for (int k = 0; k < counts[i]; ++k) polygon << QPoint(next[k].x, next[k].y);
    next += counts[i];
    path.addPolygon(polygon);
    path.closeSubpath();
  }
  const QPolygon fill = path.toFillPolygon().toPolygon();
  return QRegion(fill, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

// The region the DC may draw in now (device coordinates).
QRegion EffectiveClip(DC& d) {
  DrawScope scope(d);
  return scope.ok() ? scope.clip() : QRegion();
}

int ApplyClip(DC& d, const QRegion& region, int mode) {
  const QRegion current = d.state.clip ? *d.state.clip : QRegion(kEverything);
  switch (mode) {
    case RGN_COPY: d.state.clip = region; break;
    case RGN_AND: d.state.clip = current & region; break;
    case RGN_OR: d.state.clip = current | region; break;
    case RGN_XOR: d.state.clip = current ^ region; break;
    case RGN_DIFF: d.state.clip = current - region; break;
    default: return ERROR;
  }
  return TypeOf(EffectiveClip(d));
}

// A region from the recorded path (device coordinates).
QRegion PathRegion(const QPainterPath& path, int fillMode) {
  QPainterPath copy(path);
  const Qt::FillRule rule = fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  copy.setFillRule(rule);
  QRegion region;
  for (const QPolygonF& polygon : copy.toFillPolygons()) region ^= QRegion(polygon.toPolygon(), rule);
  return region;
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(Normalised(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const QRect r = Normalised(left, top, right, bottom);
  return NewRegion(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  const QRect r = Normalised(left, top, right, bottom);
  if (r.isEmpty()) return NewRegion(QRegion());
  QPainterPath path;
  path.addRoundedRect(QRectF(r), width / 2.0, height / 2.0);
  return NewRegion(QRegion(path.toFillPolygon().toPolygon()));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const INT counts[1] = {count};
  return NewRegion(PolygonRegion(points, counts, 1, fillMode));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0) return nullptr;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return nullptr;
  }
  return NewRegion(PolygonRegion(points, counts, polygons, fillMode));
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  auto dest = LookupAs<Region>(destination);
  auto ra = LookupAs<Region>(a);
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
  dest->region = result;
  return TypeOf(result);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = LookupAs<Region>(a);
  auto rb = LookupAs<Region>(b);
  if (!ra || !rb) return FALSE;
  return ra->region == rb->region ? TRUE : FALSE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = LookupAs<Region>(region);
  if (!r) return ERROR;
  r->region.translate(dx, dy);
  return TypeOf(r->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = LookupAs<Region>(region);
  if (!r) return FALSE;
  r->region = QRegion(Normalised(left, top, right, bottom));
  return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = LookupAs<Region>(region);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = LookupAs<Region>(region);
  if (!r || !rect) return FALSE;
  return r->region.intersects(Normalised(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = LookupAs<Region>(region);
  if (!r || !rect) return ERROR;
  *rect = r->region.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(r->region.boundingRect());
  return TypeOf(r->region);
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
    return ApplyClip(d, QRegion(ToDeviceRect(d.state, left, top, right, bottom)), RGN_AND);
  });
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, ERROR, [&](DC& d) {
    return ApplyClip(d, QRegion(ToDeviceRect(d.state, left, top, right, bottom)), RGN_DIFF);
  });
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  return WithDC(dc, ERROR, [&](DC& d) {
    if (d.state.clip) {
      const QPoint origin = ToDevice(d.state, 0, 0);
      const QPoint moved = ToDevice(d.state, dx, dy);
      d.state.clip->translate(moved - origin);
    }
    return TypeOf(EffectiveClip(d));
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
    POINT corners[2] = {{box.left(), box.top()}, {box.left() + box.width(), box.top() + box.height()}};
    bool invertible = false;
    const QTransform inverse = LogicalToDevice(d.state).inverted(&invertible);
    if (invertible) {
      for (POINT& p : corners) {
        const QPointF q = inverse.map(QPointF(p.x, p.y));
        p = POINT{static_cast<LONG>(std::lround(q.x())), static_cast<LONG>(std::lround(q.y()))};
      }
    }
    *rect = RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    return TypeOf(clip);
  });
}

int GetClipRgn(HDC dc, HRGN region) {
  auto r = LookupAs<Region>(region);
  if (!r) return -1;
  return WithDC(dc, -1, [&](DC& d) {
    if (!d.state.clip) return 0;
    r->region = *d.state.clip;
    return 1;
  });
}

BOOL PtVisible(HDC dc, int x, int y) {
  return WithDC(dc, FALSE, [&](DC& d) { return EffectiveClip(d).contains(ToDevice(d.state, x, y)) ? TRUE : FALSE; });
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    return EffectiveClip(d).intersects(ToDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom))
               ? TRUE
               : FALSE;
  });
}

BOOL BeginPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    d.path = QPainterPath();
    d.path.moveTo(ToDevice(d.state, d.state.position.x(), d.state.position.y()));
    d.pathOpen = true;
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

BOOL AbortPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    d.pathOpen = d.pathClosed = false;
    d.path = QPainterPath();
    return TRUE;
  });
}

BOOL CloseFigure(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathOpen) return FALSE;
    d.path.closeSubpath();
    return TRUE;
  });
}

BOOL FlattenPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathClosed) return FALSE;
    QPainterPath flat;
    for (const QPolygonF& polygon : d.path.toSubpathPolygons()) flat.addPolygon(polygon);
    d.path = flat;
    return TRUE;
  });
}

BOOL WidenPath(HDC dc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathClosed) return FALSE;
    QPainterPathStroker stroker;
    const QPen pen = MakeQPen(d);
    stroker.setWidth(std::max<qreal>(1, pen.widthF()));
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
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
  const QRegion region = PathRegion(d->path, d->state.polyFillMode);
  d->pathClosed = false;
  d->path = QPainterPath();
  return NewRegion(region);
}

namespace {

BOOL DrawPath(HDC dc, bool stroke, bool fill) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathClosed) return FALSE;
    QPainterPath path = d.path;
    path.setFillRule(d.state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const QPen pen = stroke ? MakeQPen(d) : QPen(Qt::NoPen);
    const QBrush brush = fill && d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    const int margin = pen.width() + 2;
    Render(d, path.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      p.drawPath(path);
    });
    d.pathClosed = false;
    d.path = QPainterPath();
    return TRUE;
  });
}

}  // namespace

BOOL StrokePath(HDC dc) { return DrawPath(dc, true, false); }
BOOL FillPath(HDC dc) { return DrawPath(dc, false, true); }
BOOL StrokeAndFillPath(HDC dc) { return DrawPath(dc, true, true); }

BOOL SelectClipPath(HDC dc, int mode) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (!d.pathClosed) return FALSE;
    const QRegion region = PathRegion(d.path, d.state.polyFillMode);
    d.pathClosed = false;
    d.path = QPainterPath();
    return ApplyClip(d, region, mode) == ERROR ? FALSE : TRUE;
  });
}
