// The drawing engine: one call's lock on the surface and its clip, raster
// operations, the cosmetic line rasteriser, and the Qt pens and brushes that
// stand for GDI's.
#include <cstring>

#include "gdi_internal.h"

namespace pf_gdi {

// Locks the surface for as long as the scope lives and works out where drawing may go. Callers
// must test ok() before using the scope, since a DC without a surface, or a surface that offers
// neither image nor painter, ends the constructor early.
DrawScope::DrawScope(DC& dc) : dc_(dc) {
  surface_ = dc.Surface();
  if (!surface_) return;
  access_ = surface_->Lock();
  if (!access_.image && !access_.painter) {
    // The lock was taken, so it is given back with nothing changed. Dropping surface_ then keeps
    // the destructor from unlocking a second time.
    surface_->Unlock(QRect());
    surface_.reset();
    return;
  }
  if (access_.image) {
    bounds_ = access_.image->rect();
  } else if (QPaintDevice* device = access_.painter->device()) {
    bounds_ = QRect(0, 0, device->width(), device->height());
  } else {
    bounds_ = kEverything;
  }
  // The clip starts from the surface's bounds and is only narrowed after that, so a point within
  // it is also within the image.
  clip_ = QRegion(bounds_);
  QRegion visible;
  if (surface_->VisibleRegion(&visible)) clip_ &= visible;
  if (dc.systemClip) clip_ &= *dc.systemClip;
  if (dc.state.clip) clip_ &= *dc.state.clip;
  ok_ = true;
}

DrawScope::~DrawScope() {
  // Reports the changed area, cut to the surface because callers may touch rectangles that reach
  // beyond it.
  if (surface_) surface_->Unlock(changed_ & bounds_);
}

// Appends the pixels of a line from a up to, but not including, b, so joined segments do not draw
// their shared point twice, and a line with a equal to b adds nothing. From (0, 0) to (3, 1) the
// pixels are (0, 0), (1, 0) and (2, 1). The caller keeps offset between calls, which lets a dash
// pattern run on around corners.
void LinePixels(QPoint a, QPoint b, int style, int& offset, PixelList& out) {
  static const std::vector<DWORD> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
      kDashDotDot{9, 3, 3, 3, 3, 3}, kAlternate{1, 1};
  const std::vector<DWORD>* pattern = nullptr;
  switch (style) {
    case PS_NULL: return;
    case PS_DASH: pattern = &kDash; break;
    case PS_DOT: pattern = &kDot; break;
    case PS_DASHDOT: pattern = &kDashDot; break;
    case PS_DASHDOTDOT: pattern = &kDashDotDot; break;
    case PS_ALTERNATE: pattern = &kAlternate; break;
    default: break;
  }
  DWORD period = 0;
  if (pattern) {
    for (DWORD v : *pattern) period += v;
    if (period == 0) pattern = nullptr;
  }
  auto on = [&](int position) {
    if (!pattern) return true;
    // Even entries of the pattern are drawn and odd ones are gaps. For dashes of 18 and gaps of 6,
    // position 20 leaves 2 after the first entry and so falls in the gap.
    DWORD p = static_cast<DWORD>(position) % period;
    for (std::size_t i = 0; i < pattern->size(); ++i) {
      if (p < (*pattern)[i]) return i % 2 == 0;
      p -= (*pattern)[i];
    }
    return true;
  };
  const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  const int steps = std::max(dx, dy);
  int x = a.x(), y = a.y();
  int err = dx - dy;
  for (int i = 0; i < steps; ++i) {
    if (on(offset)) out.emplace_back(x, y);
    // Counts gap pixels too, as the pattern is measured along the line and not by pixels drawn.
    ++offset;
    // Both tests use the error from before this step, so both can pass and the line moves
    // diagonally.
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// The code less one is a truth table of four bits, one for each combination of pen and destination
// bit. R2_COPYPEN is 13, so the table is 12: the two terms with P set, which together give the
// pen. The result is opaque.
QRgb Rop2(int rop, QRgb pen, QRgb dst) {
  const std::uint32_t P = pen & 0x00FFFFFFu, D = dst & 0x00FFFFFFu;
  const int table = rop - 1;
  std::uint32_t r = 0;
  if (table & 1) r |= ~P & ~D;
  if (table & 2) r |= ~P & D;
  if (table & 4) r |= P & ~D;
  if (table & 8) r |= P & D;
  return 0xFF000000u | (r & 0x00FFFFFFu);
}

// Bits 16 to 23 of the code are a truth table whose index is pattern * 4 + source * 2 +
// destination. SRCCOPY has 0xCC there, entries 2, 3, 6 and 7, which are those with the source bit
// set, so the result is the source.
QRgb Rop3(DWORD rop, QRgb pattern, QRgb src, QRgb dst) {
  const std::uint32_t P = pattern & 0x00FFFFFFu, S = src & 0x00FFFFFFu, D = dst & 0x00FFFFFFu;
  const unsigned table = (rop >> 16) & 0xFFu;
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return 0xFF000000u | (r & 0x00FFFFFFu);
}

bool RopUsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFFu;
  // The source matters if two table entries that differ only in the source bit are unequal. They
  // lie two places apart, and 0x33 picks the lower one of each pair. For 0xF0 the pairs agree, so
  // PATCOPY needs no source.
  return (((t >> 2) ^ t) & 0x33u) != 0;
}
bool RopUsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFFu;
  // The same test for the pattern bit, whose paired entries lie four places apart.
  return (((t >> 4) ^ t) & 0x0Fu) != 0;
}

COLORREF PenColor(const DC& dc) {
  const Pen* pen = dc.state.pen.get();
  if (!pen) return 0;
  return pen->color;
}

bool PenIsNull(const DC& dc) { return !dc.state.pen || dc.state.pen->style == PS_NULL; }

// Tells whether the pen draws lines one device pixel wide. A geometric pen wider than 1 is
// excluded even if its device width comes down to 1; no pen at all counts as cosmetic.
bool PenIsCosmetic(const DC& dc) {
  const Pen* pen = dc.state.pen.get();
  if (!pen) return true;
  if (pen->geometric && pen->width > 1) return false;
  return DevicePenWidth(pen->width) <= 1;
}

// Qt's counterpart of the DC's pen, with its width in device units. Alternate pixels have no Qt
// style of their own and become dots; unlisted caps and joins become round.
QPen MakeQPen(const DC& dc) {
  const Pen* pen = dc.state.pen.get();
  if (!pen || pen->style == PS_NULL) return QPen(Qt::NoPen);
  QPen result(PfQColor(PenColor(dc)));
  result.setWidth(DevicePenWidth(pen->width));
  switch (pen->style) {
    case PS_DASH: result.setStyle(Qt::DashLine); break;
    case PS_DOT:
    case PS_ALTERNATE: result.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: result.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: result.setStyle(Qt::DashDotDotLine); break;
    default: result.setStyle(Qt::SolidLine); break;
  }
  switch (pen->endCap) {
    case PS_ENDCAP_SQUARE: result.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: result.setCapStyle(Qt::FlatCap); break;
    default: result.setCapStyle(Qt::RoundCap); break;
  }
  switch (pen->join) {
    case PS_JOIN_BEVEL: result.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: result.setJoinStyle(Qt::MiterJoin); break;
    default: result.setJoinStyle(Qt::RoundJoin); break;
  }
  return result;
}

QBrush MakeQBrush(const DC& dc, const Brush& brush) {
  switch (brush.style) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_SOLID: return QBrush(PfQColor(brush.color));
    case BS_PATTERN: {
      if (!brush.monoPattern) return QBrush(brush.pattern);
      // Monochrome patterns take the DC's colours: 0 bits the text colour,
      // 1 bits the background colour.
      QImage tile = brush.pattern.copy();
      const QRgb zero = PfQRgb(dc.state.textColor), one = PfQRgb(dc.state.bkColor);
      for (int y = 0; y < tile.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < tile.width(); ++x) row[x] = qGray(row[x]) >= 128 ? one : zero;
      }
      return QBrush(tile);
    }
    default: return QBrush(Qt::NoBrush);
  }
}

namespace {

// Does no range check, so callers test the point against the clip or area first.
inline QRgb& PixelAt(QImage& image, int x, int y) {
  return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
}

// A painter in device coordinates for one drawing call: on the surface's
// image, or the surface's own painter with its state kept around the call.
class SurfacePainter {
 public:
  SurfacePainter(DrawScope& scope, const QRegion& clip, QPoint brushOrigin) {
    if (scope.image()) {
      own_.begin(scope.image());
      painter_ = &own_;
    } else {
      painter_ = scope.devicePainter();
      // This painter belongs to the surface, so its state is saved and its transform reset: the
      // clip and all coordinates that follow are device coordinates.
      painter_->save();
      painter_->resetTransform();
      restore_ = true;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setClipRegion(clip);
    painter_->setBrushOrigin(brushOrigin);
  }
  ~SurfacePainter() {
    // A painter on the image needs nothing here, as own_ ends its painting when it is destroyed.
    if (restore_) painter_->restore();
  }
  // painter_ can point at this object's own member, which a copy would leave aimed at the wrong
  // object.
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;
  QPainter* operator->() { return painter_; }
  QPainter& operator*() { return *painter_; }

 private:
  QPainter own_;
  QPainter* painter_ = nullptr;
  bool restore_ = false;
};

}  // namespace

// Draws with the DC's binary raster operation, through the paint function, the pixel list or both.
// Plain copying, and any operation on a surface without pixels, draws directly; the others go
// through a layer. Both paths stay within the clip.
void Render(DC& dc, const QRect& deviceBounds, const std::function<void(QPainter&)>& paint,
            const PixelList* pixels, COLORREF pixelColor) {
  const int rop = dc.state.rop2;
  if (rop == R2_NOP) return;
  DrawScope scope(dc);
  if (!scope.ok()) return;
  const QRect area = deviceBounds & scope.clip().boundingRect();
  if (area.isEmpty()) return;
  const QRgb penRgb = 0xFF000000u | PfQRgb(pixelColor);

  if (rop == R2_COPYPEN || !scope.image()) {
    {
      // The painter lives in a block of its own, so that it has finished with the image before the
      // pixels below are written straight into it.
      SurfacePainter p(scope, scope.clip(), dc.state.brushOrg);
      if (paint) paint(*p);
      if (pixels && !pixels->empty() && !scope.image()) {
        p->setPen(QPen(QColor::fromRgb(penRgb), 1));
        p->drawPoints(pixels->data(), static_cast<int>(pixels->size()));
      }
    }
    if (pixels && scope.image()) {
      QImage& image = *scope.image();
      const QRegion& clip = scope.clip();
      for (const QPoint& pt : *pixels) {
        if (clip.contains(pt)) PixelAt(image, pt.x(), pt.y()) = penRgb;
      }
    }
    scope.Touch(area);
    return;
  }

  // Another raster operation: draw on a transparent layer, then combine
  // every pixel the layer covers once with the surface.
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(0u);
  if (paint) {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, false);
    // paint works in device coordinates, while the layer begins at the upper left of area.
    lp.translate(-area.topLeft());
    lp.setBrushOrigin(dc.state.brushOrg);
    paint(lp);
  }
  if (pixels) {
    for (const QPoint& pt : *pixels) {
      if (area.contains(pt)) PixelAt(layer, pt.x() - area.x(), pt.y() - area.y()) = penRgb;
    }
  }
  QImage& image = *scope.image();
  // The rectangles of a region do not overlap, so each pixel is combined once. That matters for
  // operations such as XOR, where a second pass would undo the first.
  for (const QRect& r : scope.clip()) {
    const QRect part = r & area;
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.y()));
      auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = part.left(); x <= part.right(); ++x) {
        const QRgb s = src[x - area.x()];
        // Pixels less than half opaque count as not drawn and leave the surface as it is.
        if (qAlpha(s) < 128) continue;
        dst[x] = Rop2(rop, s, dst[x]);
      }
    }
  }
  scope.Touch(area);
}

bool Blend(DC& dc, const QRect& destRect, const QImage& source, DWORD rop,
           std::optional<QRgb> transparentKey) {
  DrawScope scope(dc);
  return Blend(scope, dc, destRect, source, rop, transparentKey);
}

// Combines a source with the surface under a ternary raster operation, for callers that already
// hold the scope. The source is not scaled: when the operation uses it, it must cover destRect,
// since its pixels are addressed by their offset from the corner. A fully clipped call succeeds
// without drawing.
bool Blend(DrawScope& scope, DC& dc, const QRect& destRect, const QImage& source, DWORD rop,
           std::optional<QRgb> transparentKey) {
  if (!scope.ok()) return false;
  const QRegion area = scope.clip() & destRect;
  if (area.isEmpty()) return true;
  const bool usesSource = RopUsesSource(rop);

  if (!scope.image()) {
    // A surface without pixels takes copies only.
    SurfacePainter p(scope, area, dc.state.brushOrg);
    if (usesSource) {
      QImage copy = source.convertToFormat(QImage::Format_ARGB32);
      if (transparentKey) {
        for (int y = 0; y < copy.height(); ++y) {
          auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
          for (int x = 0; x < copy.width(); ++x) {
            // The key is compared without alpha, and matching pixels become fully transparent so
            // that drawImage leaves them out.
            if ((row[x] & 0x00FFFFFFu) == (*transparentKey & 0x00FFFFFFu)) row[x] = 0;
          }
        }
      }
      p->drawImage(destRect.topLeft(), copy);
    } else if (dc.state.brush) {
      p->fillRect(destRect, MakeQBrush(dc, *dc.state.brush));
    }
    scope.Touch(destRect);
    return true;
  }

  QImage pattern;
  if (RopUsesPattern(rop)) {
    // The brush is painted into an image as large as destRect, so that pattern and source share
    // the same row and column offsets.
    pattern = QImage(destRect.size(), QImage::Format_RGB32);
    pattern.fill(PfQRgb(dc.state.bkColor));
    if (dc.state.brush) {
      QPainter pp(&pattern);
      // The pattern image begins at the corner of destRect, so the origin moves back by that much
      // to keep the tiles aligned with the surface. With origin (0, 0) and a corner at (5, 3) it
      // becomes (-5, -3).
      pp.setBrushOrigin(dc.state.brushOrg - destRect.topLeft());
      pp.fillRect(pattern.rect(), MakeQBrush(dc, *dc.state.brush));
    }
  }
  QImage& image = *scope.image();
  const bool sourceAlpha = usesSource && source.hasAlphaChannel();
  const QImage src = !usesSource ? QImage()
                     : sourceAlpha ? source.convertToFormat(QImage::Format_ARGB32)
                                   : source.convertToFormat(QImage::Format_RGB32);
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
      const int sy = y - destRect.y();
      const QRgb* srow = usesSource ? reinterpret_cast<const QRgb*>(src.constScanLine(sy)) : nullptr;
      const QRgb* prow = pattern.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pattern.constScanLine(sy));
      // A plain copy needs no test or combination for each pixel, so it skips Rop3.
      if (rop == SRCCOPY && !transparentKey && !sourceAlpha) {
        for (int x = r.left(); x <= r.right(); ++x) dst[x] = 0xFF000000u | srow[x - destRect.x()];
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        const int sx = x - destRect.x();
        const QRgb s = srow ? srow[sx] : 0u;
        // Alpha decides between drawing a pixel and leaving it out; there is no mixing.
        if (sourceAlpha && qAlpha(s) < 128) continue;
        if (transparentKey && (s & 0x00FFFFFFu) == (*transparentKey & 0x00FFFFFFu)) continue;
        dst[x] = Rop3(rop, prow ? prow[sx] : 0u, s, dst[x]);
      }
    }
  }
  scope.Touch(destRect);
  return true;
}

void FillDevice(DC& d, const QRegion& region, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush || region.isEmpty()) return;
  DrawScope scope(d);
  if (!scope.ok()) return;
  const QRegion area = scope.clip() & region;
  if (area.isEmpty()) return;
  {
    SurfacePainter p(scope, area, d.state.brushOrg);
    // Filling the bounding rectangle is enough, because the painter's clip is the exact area and
    // holds back everything outside the region.
    p->fillRect(area.boundingRect(), brush);
  }
  scope.Touch(area.boundingRect());
}

}  // namespace pf_gdi
