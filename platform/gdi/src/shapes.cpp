// Lines, curves, shapes, fills and single pixels.
#include <QPainterPath>
#include <cmath>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

QRect BoundsOf(const std::vector<QPoint>& points, int margin) {
  if (points.empty()) return QRect();
  int l = points[0].x(), r = l, t = points[0].y(), b = t;
  for (const QPoint& p : points) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRect(QPoint(l - margin, t - margin), QPoint(r + margin, b + margin));
}

int PenMargin(const DC& d) {
  return d.state.pen ? DevicePenWidth(d.state, d.state.pen->width) + 2 : 2;
}

// Draws connected segments through device points with the current pen.
void StrokePolyline(DC& d, const std::vector<QPoint>& points, bool closed) {
  if (points.size() < 2 || PenIsNull(d)) return;
  if (PenIsCosmetic(d)) {
    PixelList pixels;
    const Pen& pen = *d.state.pen;
    for (std::size_t i = 1; i < points.size(); ++i) {
      LinePixels(points[i - 1], points[i], pen.style, pen.userStyle, d.styleOffset, pixels);
    }
    if (closed) LinePixels(points.back(), points.front(), pen.style, pen.userStyle, d.styleOffset, pixels);
    Render(d, BoundsOf(points, 1), nullptr, &pixels, PenColor(d));
    return;
  }
  const QPen pen = MakeQPen(d);
  Render(d, BoundsOf(points, PenMargin(d)), [&](QPainter& p) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (closed) {
      p.drawPolygon(points.data(), static_cast<int>(points.size()));
    } else {
      p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
  });
}

std::vector<QPoint> ToDevicePoints(const DcState& s, const POINT* points, std::size_t count) {
  std::vector<QPoint> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(ToDevice(s, points[i].x, points[i].y));
  return out;
}

// Flattens a Bézier path (start point, then triples) into device points.
std::vector<QPoint> FlattenBezier(const std::vector<QPoint>& control) {
  QPainterPath path(control[0]);
  for (std::size_t i = 1; i + 2 < control.size(); i += 3) {
    path.cubicTo(control[i], control[i + 1], control[i + 2]);
  }
  std::vector<QPoint> out;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    for (const QPointF& p : poly) {
      const QPoint q = p.toPoint();
      if (out.empty() || out.back() != q) out.push_back(q);
    }
  }
  if (!out.empty() && out.back() != control.back()) out.push_back(control.back());
  return out;
}

void InvertRegion(DC& d, const QRegion& region) {
  DrawScope scope(d);
  if (!scope.ok() || !scope.image()) return;
  const QRegion area = scope.clip() & region;
  QImage& image = *scope.image();
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
    }
  }
  scope.Touch(area.boundingRect());
}

QRect NormalisedDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
  return ToDeviceRect(s, left, top, right, bottom);
}

// The angle (degrees, counter-clockwise from 3 o'clock) of a point seen from
// the centre of a rectangle.
double AngleOf(const QRectF& r, QPointF p) {
  const QPointF c = r.center();
  return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI;
}

BOOL ArcShape(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, bool pie) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2) return TRUE;
    const QRectF box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    const QPoint s = ToDevice(d.state, xs, ys), e = ToDevice(d.state, xe, ye);
    const double a0 = AngleOf(box, s);
    double span = AngleOf(box, e) - a0;
    while (span <= 0) span += 360.0;
    if (d.pathOpen) {
      d.path.arcMoveTo(box, a0);
      d.path.arcTo(box, a0, span);
      return TRUE;
    }
    const QPen pen = MakeQPen(d);
    const QBrush brush = pie && d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    Render(d, r.adjusted(-PenMargin(d), -PenMargin(d), PenMargin(d), PenMargin(d)), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      if (pie) {
        p.drawPie(box, static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
      } else {
        p.drawArc(box, static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
      }
    });
    return TRUE;
  });
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (previous) *previous = POINT{d.state.position.x(), d.state.position.y()};
    d.state.position = QPoint(x, y);
    d.styleOffset = 0;
    if (d.pathOpen) d.path.moveTo(ToDevice(d.state, x, y));
    return TRUE;
  });
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
  return WithDC(dc, FALSE, [&](DC& d) {
    if (position) *position = POINT{d.state.position.x(), d.state.position.y()};
    return TRUE;
  });
}

BOOL LineTo(HDC dc, int x, int y) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QPoint from = ToDevice(d.state, d.state.position.x(), d.state.position.y());
    const QPoint to = ToDevice(d.state, x, y);
    d.state.position = QPoint(x, y);
    if (d.pathOpen) {
      if (d.path.elementCount() == 0) d.path.moveTo(from);
      d.path.lineTo(to);
      return TRUE;
    }
    StrokePolyline(d, {from, to}, false);
    return TRUE;
  });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const auto pts = ToDevicePoints(d.state, points, static_cast<std::size_t>(count));
    if (d.pathOpen) {
      d.path.moveTo(pts[0]);
      for (std::size_t i = 1; i < pts.size(); ++i) d.path.lineTo(pts[i]);
      return TRUE;
    }
    d.styleOffset = 0;
    StrokePolyline(d, pts, false);
    return TRUE;
  });
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) {
  if (!points || count == 0) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    std::vector<QPoint> pts{ToDevice(d.state, d.state.position.x(), d.state.position.y())};
    for (const QPoint& p : ToDevicePoints(d.state, points, count)) pts.push_back(p);
    d.state.position = QPoint(points[count - 1].x, points[count - 1].y);
    if (d.pathOpen) {
      if (d.path.elementCount() == 0) d.path.moveTo(pts[0]);
      for (std::size_t i = 1; i < pts.size(); ++i) d.path.lineTo(pts[i]);
      return TRUE;
    }
    StrokePolyline(d, pts, false);
    return TRUE;
  });
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const auto control = ToDevicePoints(d.state, points, count);
    if (d.pathOpen) {
      d.path.moveTo(control[0]);
      for (std::size_t i = 1; i + 2 < control.size(); i += 3) d.path.cubicTo(control[i], control[i + 1], control[i + 2]);
      return TRUE;
    }
    d.styleOffset = 0;
    StrokePolyline(d, FlattenBezier(control), false);
    return TRUE;
  });
}

BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
  if (!points || count < 3 || count % 3 != 0) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    std::vector<QPoint> control{ToDevice(d.state, d.state.position.x(), d.state.position.y())};
    for (const QPoint& p : ToDevicePoints(d.state, points, count)) control.push_back(p);
    d.state.position = QPoint(points[count - 1].x, points[count - 1].y);
    if (d.pathOpen) {
      if (d.path.elementCount() == 0) d.path.moveTo(control[0]);
      for (std::size_t i = 1; i + 2 < control.size(); i += 3) d.path.cubicTo(control[i], control[i + 1], control[i + 2]);
      return TRUE;
    }
    StrokePolyline(d, FlattenBezier(control), false);
    return TRUE;
  });
}

namespace {

BOOL PolygonShapes(HDC dc, const POINT* points, const INT* counts, int polygons) {
  return WithDC(dc, FALSE, [&](DC& d) {
    std::vector<std::vector<QPoint>> shapes;
    const POINT* next = points;
    for (int i = 0; i < polygons; ++i) {
      if (counts[i] < 2) return FALSE;
      shapes.push_back(ToDevicePoints(d.state, next, static_cast<std::size_t>(counts[i])));
      next += counts[i];
    }
    if (d.pathOpen) {
      for (const auto& shape : shapes) {
        d.path.moveTo(shape[0]);
        for (std::size_t i = 1; i < shape.size(); ++i) d.path.lineTo(shape[i]);
        d.path.closeSubpath();
      }
      return TRUE;
    }
    std::vector<QPoint> all;
    for (const auto& shape : shapes) all.insert(all.end(), shape.begin(), shape.end());
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    const bool cosmetic = PenIsCosmetic(d);
    const QPen pen = cosmetic ? QPen(Qt::NoPen) : MakeQPen(d);
    PixelList pixels;
    if (cosmetic && !PenIsNull(d)) {
      for (const auto& shape : shapes) {
        d.styleOffset = 0;
        for (std::size_t i = 1; i < shape.size(); ++i) {
          LinePixels(shape[i - 1], shape[i], d.state.pen->style, d.state.pen->userStyle, d.styleOffset, pixels);
        }
        LinePixels(shape.back(), shape.front(), d.state.pen->style, d.state.pen->userStyle, d.styleOffset, pixels);
      }
    }
    const Qt::FillRule rule = d.state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    Render(d, BoundsOf(all, PenMargin(d)), [&](QPainter& p) {
      QPainterPath path;
      path.setFillRule(rule);
      for (const auto& shape : shapes) {
        QPolygon polygon(static_cast<int>(shape.size()));
        for (std::size_t i = 0; i < shape.size(); ++i) polygon[static_cast<int>(i)] = shape[i];
        path.addPolygon(polygon);
        path.closeSubpath();
      }
      p.setPen(pen);
      p.setBrush(brush);
      p.drawPath(path);
    }, pixels.empty() ? nullptr : &pixels, PenColor(d));
    return TRUE;
  });
}

}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  const INT counts[1] = {count};
  return PolygonShapes(dc, points, counts, 1);
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  return PolygonShapes(dc, points, counts, polygons);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    if (d.pathOpen) {
      d.path.addRect(QRectF(r));
      return TRUE;
    }
    if (r.isEmpty()) return TRUE;
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    if (PenIsNull(d)) {
      // Without a pen the filled area loses its last column and row.
      const QRect inner(r.x(), r.y(), r.width() - 1, r.height() - 1);
      Render(d, r, [&](QPainter& p) { p.fillRect(inner, brush); });
      return TRUE;
    }
    if (PenIsCosmetic(d)) {
      PixelList pixels;
      const QPoint tl = r.topLeft(), br(r.x() + r.width() - 1, r.y() + r.height() - 1);
      d.styleOffset = 0;
      const Pen& pen = *d.state.pen;
      LinePixels(tl, QPoint(br.x(), tl.y()), pen.style, pen.userStyle, d.styleOffset, pixels);
      LinePixels(QPoint(br.x(), tl.y()), br, pen.style, pen.userStyle, d.styleOffset, pixels);
      LinePixels(br, QPoint(tl.x(), br.y()), pen.style, pen.userStyle, d.styleOffset, pixels);
      LinePixels(QPoint(tl.x(), br.y()), tl, pen.style, pen.userStyle, d.styleOffset, pixels);
      if (r.width() == 1 || r.height() == 1) {
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) pixels.emplace_back(x, y);
      }
      const QRect inner = r.adjusted(1, 1, -1, -1);
      Render(d, r, [&](QPainter& p) {
        if (!inner.isEmpty()) p.fillRect(inner, brush);
      }, &pixels, PenColor(d));
      return TRUE;
    }
    const int w = DevicePenWidth(d.state, d.state.pen->width);
    const QPen pen = MakeQPen(d);
    QRectF box(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
    if (d.state.pen->style == PS_INSIDEFRAME) box.adjust(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    Render(d, r.adjusted(-w, -w, w, w), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      p.drawRect(box);
    });
    return TRUE;
  });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    const QRectF box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    if (d.pathOpen) {
      d.path.addRoundedRect(box, width / 2.0, height / 2.0);
      return TRUE;
    }
    if (r.isEmpty()) return TRUE;
    const QPen pen = MakeQPen(d);
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    Render(d, r.adjusted(-PenMargin(d), -PenMargin(d), PenMargin(d), PenMargin(d)), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      p.drawRoundedRect(box, width / 2.0, height / 2.0);
    });
    return TRUE;
  });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    if (d.pathOpen) {
      d.path.addEllipse(QRectF(r));
      return TRUE;
    }
    if (r.isEmpty()) return TRUE;
    QPen pen = MakeQPen(d);
    if (PenIsCosmetic(d) && pen.style() != Qt::NoPen) pen.setWidth(0);
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    const QRect box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    Render(d, r.adjusted(-PenMargin(d), -PenMargin(d), PenMargin(d), PenMargin(d)), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      p.drawEllipse(box);
    });
    return TRUE;
  });
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcShape(dc, left, top, right, bottom, xs, ys, xe, ye, false);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcShape(dc, left, top, right, bottom, xs, ys, xe, ye, true);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  auto b = ResolveBrush(brush);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    FillDevice(d, QRegion(r), MakeQBrush(d, *b));
    return TRUE;
  });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  auto b = ResolveBrush(brush);
  if (!b) return 0;
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty()) return TRUE;
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    FillDevice(d, frame, MakeQBrush(d, *b));
    return TRUE;
  });
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    InvertRegion(d, QRegion(NormalisedDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom)));
    return TRUE;
  });
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, x, y, x + width, y + height);
    if (r.isEmpty()) return TRUE;
    Blend(d, r, QImage(), rop);
    return TRUE;
  });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const QPoint p = ToDevice(d->state, x, y);
  DrawScope scope(*d);
  if (!scope.ok() || !scope.clip().contains(p)) return CLR_INVALID;
  if (scope.image()) {
    scope.image()->setPixel(p, PfQRgb(color));
  } else {
    scope.devicePainter()->save();
    scope.devicePainter()->setPen(PfQColor(color));
    scope.devicePainter()->drawPoint(p);
    scope.devicePainter()->restore();
  }
  scope.Touch(QRect(p, QSize(1, 1)));
  return color & 0x00FFFFFFu;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) == CLR_INVALID ? FALSE : TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const QPoint p = ToDevice(d->state, x, y);
  DrawScope scope(*d);
  if (!scope.ok() || !scope.image() || !scope.clip().contains(p)) return CLR_INVALID;
  return PfColorRef(scope.image()->pixel(p));
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto r = LookupAs<Region>(region);
  auto b = ResolveBrush(brush);
  if (!r || !b) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    FillDevice(d, r->region, MakeQBrush(d, *b));
    return TRUE;
  });
}

BOOL PaintRgn(HDC dc, HRGN region) {
  auto r = LookupAs<Region>(region);
  if (!r) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    if (d.state.brush) FillDevice(d, r->region, MakeQBrush(d, *d.state.brush));
    return TRUE;
  });
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  auto r = LookupAs<Region>(region);
  auto b = ResolveBrush(brush);
  if (!r || !b || width < 1 || height < 1) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRegion& outer = r->region;
    const QRegion inner = outer & outer.translated(width, 0) & outer.translated(-width, 0) &
                          outer.translated(0, height) & outer.translated(0, -height);
    FillDevice(d, outer - inner, MakeQBrush(d, *b));
    return TRUE;
  });
}

BOOL InvertRgn(HDC dc, HRGN region) {
  auto r = LookupAs<Region>(region);
  if (!r) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    InvertRegion(d, r->region);
    return TRUE;
  });
}
