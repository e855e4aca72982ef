// Lines, curves, shapes, fills and single pixels.
#include <QPainterPath>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Converts logical coordinates to device pixels and draws lines, curves and shapes there. While a
// path is open, the line, curve and outline calls add to it and draw nothing. Otherwise a cosmetic
// pen's straight lines are worked out pixel by pixel as a list, while wide pens and ellipses go
// through QPainter; both end in Render with the bounds of the area touched. FillRect and FrameRect
// fill device regions, and the single-pixel calls open a DrawScope directly. The DC's styleOffset
// carries the dash position from one segment to the next.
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
  // The two extra pixels leave room around the stroke for rounding and smoothing at its edges.
  return d.state.pen ? DevicePenWidth(d.state.pen->width) + 2 : 2;
}

// Draws connected segments through device points with the current pen.
void StrokePolyline(DC& d, const std::vector<QPoint>& points) {
  if (points.size() < 2 || PenIsNull(d)) return;
  if (PenIsCosmetic(d)) {
    PixelList pixels;
    const Pen& pen = *d.state.pen;
    for (std::size_t i = 1; i < points.size(); ++i) {
      // The offset is not reset here, so a dash pattern runs on round corners. Callers that begin
      // a new figure set it to zero first.
      LinePixels(points[i - 1], points[i], pen.style, d.styleOffset, pixels);
    }
    Render(d, BoundsOf(points, 1), nullptr, &pixels, PenColor(d));
    return;
  }
  const QPen pen = MakeQPen(d);
  Render(d, BoundsOf(points, PenMargin(d)), [&](QPainter& p) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points.data(), static_cast<int>(points.size()));
  });
}

// The mapping is applied to each point separately, so a list of points survives scaling and
// flipped axes in the same order.
std::vector<QPoint> ToDevicePoints(const DcState& s, const POINT* points, std::size_t count) {
  std::vector<QPoint> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(ToDevice(s, points[i].x, points[i].y));
  return out;
}

// Flattens a Bézier path (start point, then triples) into device points.
std::vector<QPoint> FlattenBezier(const std::vector<QPoint>& control) {
  QPainterPath path(control[0]);
  // Each curve starts at the end of the one before, so it needs three more points: with 7 control
  // points, i takes the values 1 and 4.
  for (std::size_t i = 1; i + 2 < control.size(); i += 3) {
    path.cubicTo(control[i], control[i + 1], control[i + 2]);
  }
  std::vector<QPoint> out;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    for (const QPointF& p : poly) {
      const QPoint q = p.toPoint();
      // Rounding puts many neighbouring curve points on the same pixel; dropping the repeats
      // avoids segments of no length.
      if (out.empty() || out.back() != q) out.push_back(q);
    }
  }
  // Makes the polyline finish on the given end point even if flattening and rounding stopped short
  // of it.
  if (!out.empty() && out.back() != control.back()) out.push_back(control.back());
  return out;
}

QRect NormalisedDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
  return ToDeviceRect(s, left, top, right, bottom);
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    // Positions are handed out and kept in logical units, so a later mapping change moves where
    // the next line starts on the device.
    if (previous) *previous = POINT{d.state.position.x(), d.state.position.y()};
    d.state.position = QPoint(x, y);
    // A new starting point restarts the dash pattern. LineTo does not do this, so consecutive
    // LineTo calls share one continuous pattern.
    d.styleOffset = 0;
    if (d.pathOpen) d.path.moveTo(ToDevice(d.state, x, y));
    return TRUE;
  });
}

BOOL LineTo(HDC dc, int x, int y) {
  return WithDC(dc, FALSE, [&](DC& d) {
    // The start must be read before the position is overwritten below. The position advances
    // whether the line is drawn or recorded.
    const QPoint from = ToDevice(d.state, d.state.position.x(), d.state.position.y());
    const QPoint to = ToDevice(d.state, x, y);
    d.state.position = QPoint(x, y);
    if (d.pathOpen) {
      // A QPainterPath with no elements would begin its first line at (0, 0), so the true start is
      // put in first.
      if (d.path.elementCount() == 0) d.path.moveTo(from);
      d.path.lineTo(to);
      return TRUE;
    }
    StrokePolyline(d, {from, to});
    return TRUE;
  });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    // The current position is neither used nor changed; the figure starts at its own first point.
    const auto pts = ToDevicePoints(d.state, points, static_cast<std::size_t>(count));
    if (d.pathOpen) {
      d.path.moveTo(pts[0]);
      for (std::size_t i = 1; i < pts.size(); ++i) d.path.lineTo(pts[i]);
      return TRUE;
    }
    d.styleOffset = 0;
    StrokePolyline(d, pts);
    return TRUE;
  });
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  // One start point plus three for each curve: 4, 7 and 10 are accepted, 5 and 6 are not. This
  // also guarantees that control[0] exists below.
  if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const auto control = ToDevicePoints(d.state, points, count);
    if (d.pathOpen) {
      d.path.moveTo(control[0]);
      // The open path keeps real curves; flattening is done only for direct drawing.
      for (std::size_t i = 1; i + 2 < control.size(); i += 3) d.path.cubicTo(control[i], control[i + 1], control[i + 2]);
      return TRUE;
    }
    d.styleOffset = 0;
    StrokePolyline(d, FlattenBezier(control));
    return TRUE;
  });
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const auto shape = ToDevicePoints(d.state, points, static_cast<std::size_t>(count));
    if (d.pathOpen) {
      d.path.moveTo(shape[0]);
      for (std::size_t i = 1; i < shape.size(); ++i) d.path.lineTo(shape[i]);
      d.path.closeSubpath();
      return TRUE;
    }
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    const bool cosmetic = PenIsCosmetic(d);
    // A cosmetic outline is supplied as pixels, so the painter must fill without a pen or the edge
    // would be drawn twice.
    const QPen pen = cosmetic ? QPen(Qt::NoPen) : MakeQPen(d);
    PixelList pixels;
    if (cosmetic && !PenIsNull(d)) {
      d.styleOffset = 0;
      for (std::size_t i = 1; i < shape.size(); ++i) {
        LinePixels(shape[i - 1], shape[i], d.state.pen->style, d.styleOffset, pixels);
      }
      // The closing side from the last point back to the first, which the loop over neighbouring
      // pairs does not reach.
      LinePixels(shape.back(), shape.front(), d.state.pen->style, d.styleOffset, pixels);
    }
    Render(d, BoundsOf(shape, PenMargin(d)), [&](QPainter& p) {
      QPolygon polygon(static_cast<int>(shape.size()));
      for (std::size_t i = 0; i < shape.size(); ++i) polygon[static_cast<int>(i)] = shape[i];
      QPainterPath path;  // filled alternately, GDI's default fill mode
      path.addPolygon(polygon);
      path.closeSubpath();
      p.setPen(pen);
      p.setBrush(brush);
      p.drawPath(path);
    }, pixels.empty() ? nullptr : &pixels, PenColor(d));
    return TRUE;
  });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    if (d.pathOpen) {
      d.path.addRect(QRectF(r));
      return TRUE;
    }
    // A rectangle with no area is a success that draws nothing.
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
      // The corner pixels are inclusive: a rectangle at 0 of width 10 has its last column at 9.
      const QPoint tl = r.topLeft(), br(r.x() + r.width() - 1, r.y() + r.height() - 1);
      d.styleOffset = 0;
      const Pen& pen = *d.state.pen;
      // The sides run clockwise from the top left, each starting where the last one ended, so the
      // dash pattern continues round the box.
      LinePixels(tl, QPoint(br.x(), tl.y()), pen.style, d.styleOffset, pixels);
      LinePixels(QPoint(br.x(), tl.y()), br, pen.style, d.styleOffset, pixels);
      LinePixels(br, QPoint(tl.x(), br.y()), pen.style, d.styleOffset, pixels);
      LinePixels(QPoint(tl.x(), br.y()), tl, pen.style, d.styleOffset, pixels);
      // In a box one pixel wide or high the sides fold onto each other or have no length, so each
      // of its pixels is added directly.
      if (r.width() == 1 || r.height() == 1) {
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) pixels.emplace_back(x, y);
      }
      // The fill stays one pixel inside so that it does not show through the gaps of a dashed
      // outline. A 2 by 2 box has no inside, and the fill is skipped.
      const QRect inner = r.adjusted(1, 1, -1, -1);
      Render(d, r, [&](QPainter& p) {
        if (!inner.isEmpty()) p.fillRect(inner, brush);
      }, &pixels, PenColor(d));
      return TRUE;
    }
    const int w = DevicePenWidth(d.state.pen->width);
    const QPen pen = MakeQPen(d);
    // The pen's centre line runs through pixel centres: width 10 at 0 gives 0.5 to 9.5. An inside
    // frame of width 4 then moves it in by 2, to 2.5 and 7.5, so the stroke reaches 0.5 to 9.5 and
    // stays within the box.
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

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = NormalisedDeviceRect(d.state, left, top, right, bottom);
    if (d.pathOpen) {
      d.path.addEllipse(QRectF(r));
      return TRUE;
    }
    if (r.isEmpty()) return TRUE;
    QPen pen = MakeQPen(d);
    // Width 0 is Qt's cosmetic pen, one device pixel wide under any transform.
    if (PenIsCosmetic(d) && pen.style() != Qt::NoPen) pen.setWidth(0);
    const QBrush brush = d.state.brush ? MakeQBrush(d, *d.state.brush) : QBrush(Qt::NoBrush);
    // Qt's outline extends one pixel beyond the given size, so the box is made one smaller to keep
    // the right and bottom edges outside.
    const QRect box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    Render(d, r.adjusted(-PenMargin(d), -PenMargin(d), PenMargin(d), PenMargin(d)), [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(brush);
      p.drawEllipse(box);
    });
    return TRUE;
  });
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  // The brush is resolved before the DC is used, so a bad handle fails without drawing anything.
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
    // The border is one device pixel thick whatever the mapping. A 5 by 4 rectangle gives 20 - 6 =
    // 14 pixels; at width or height 2 or less nothing is removed and the whole rectangle is
    // filled.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    FillDevice(d, frame, MakeQBrush(d, *b));
    return TRUE;
  });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const QPoint p = ToDevice(d->state, x, y);
  DrawScope scope(*d);
  // The clip test also decides whether the pixel may be written at all; a point outside it reports
  // CLR_INVALID and leaves the surface alone.
  if (!scope.ok() || !scope.clip().contains(p)) return CLR_INVALID;
  if (scope.image()) {
    scope.image()->setPixel(p, PfQRgb(color));
  } else {
    // With no image the point goes through the device's painter, whose pen is restored so that
    // later drawing is unaffected.
    scope.devicePainter()->save();
    scope.devicePainter()->setPen(PfQColor(color));
    scope.devicePainter()->drawPoint(p);
    scope.devicePainter()->restore();
  }
  scope.Touch(QRect(p, QSize(1, 1)));
  return color & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const QPoint p = ToDevice(d->state, x, y);
  DrawScope scope(*d);
  // Reading needs an image; a surface offering only a painter cannot be read back and gives
  // CLR_INVALID.
  if (!scope.ok() || !scope.image() || !scope.clip().contains(p)) return CLR_INVALID;
  return PfColorRef(scope.image()->pixel(p));
}
