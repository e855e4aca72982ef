// The classic 3-D look: edges, frame controls, focus rectangles and the
// disabled (embossed) state of DrawState.
#include <QFontMetrics>
#include <cstring>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Paints control parts in device pixels. The public calls map the caller's logical rectangle with
// ToDeviceRect and then work on the mapped one. DrawEdgeDevice lays rings from the outside in and
// returns the space left, in which DrawFrameControl places marks through Glyph and Render.
// DrawFocusRect instead changes the surface's pixels directly, and DrawStateA usually prepares an
// off-screen image first, then draws it plain, in one colour or embossed. The work runs inside
// WithDC or under the DC's own mutex.
void FillColour(DC& d, const QRect& r, int sysColour) {
  if (!r.isEmpty()) FillDevice(d, QRegion(r), QBrush(PfQColor(SysColor(sysColour))));
}

// One ring of an edge: top and left in `tl`, bottom and right in `br`.
void EdgeRing(DC& d, QRect& r, UINT sides, int tl, int br) {
  if (r.isEmpty()) return;
  // Right and bottom are computed as exclusive bounds, because QRect::right() and bottom() name
  // the last pixel inside.
  const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  if (sides & BF_TOP) FillColour(d, QRect(left, top, right - left, 1), tl);
  if (sides & BF_LEFT) FillColour(d, QRect(left, top, 1, bottom - top), tl);
  // Bottom and right are painted after top and left, so they own the shared corners: in a 10 by 10
  // ring, pixels (9, 0) and (0, 9) end up in `br`.
  if (sides & BF_BOTTOM) FillColour(d, QRect(left, bottom - 1, right - left, 1), br);
  if (sides & BF_RIGHT) FillColour(d, QRect(right - 1, top, 1, bottom - top), br);
  // Only the sides asked for are taken off, so the next ring or the fill reaches the border where
  // a side was left out.
  r.adjust((sides & BF_LEFT) ? 1 : 0, (sides & BF_TOP) ? 1 : 0, (sides & BF_RIGHT) ? -1 : 0,
           (sides & BF_BOTTOM) ? -1 : 0);
}

// Paints up to two one-pixel rings, then the middle if asked, and returns what the rings left.
// EDGE_RAISED with BF_RECT on a 20 by 20 rectangle returns the inner 16 by 16.
QRect DrawEdgeDevice(DC& d, QRect r, UINT edge, UINT flags) {
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  const bool soft = flags & BF_SOFT;
  if (outer) {
    int tl, br;
    // BF_MONO is tested before BF_FLAT, so it wins when both are set; either one gives all sides
    // of the ring the same colour.
    if (flags & BF_MONO) {
      tl = br = COLOR_WINDOWFRAME;
    } else if (flags & BF_FLAT) {
      tl = br = COLOR_BTNSHADOW;
    } else if (outer & BDR_RAISEDOUTER) {
      // BF_SOFT exchanges the two top-left colours between the rings: the highlight moves to the
      // outer one and COLOR_3DLIGHT to the inner. The sunken branches exchange their two shadows
      // likewise.
      tl = soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
      br = COLOR_3DDKSHADOW;
    } else {
      tl = soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW;
      br = COLOR_BTNHIGHLIGHT;
    }
    // The flags can be passed as the sides because EdgeRing tests just the four side bits.
    EdgeRing(d, r, flags, tl, br);
  }
  if (inner) {
    int tl, br;
    if (flags & BF_MONO) {
      tl = br = COLOR_WINDOW;
    } else if (flags & BF_FLAT) {
      tl = br = COLOR_BTNFACE;
    } else if (inner & BDR_RAISEDINNER) {
      tl = soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
      br = COLOR_BTNSHADOW;
    } else {
      tl = soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
      br = COLOR_3DLIGHT;
    }
    EdgeRing(d, r, flags, tl, br);
  }
  if (flags & BF_MIDDLE) FillColour(d, r, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  return r;
}

// Moves the sides of the caller's rectangle in by what an edge took of its
// device rectangle `outer`, leaving `inner`.
void ShrinkBy(LPRECT rect, const QRect& outer, const QRect& inner) {
  rect->left += inner.left() - outer.left();
  rect->top += inner.top() - outer.top();
  // The far sides are compared as left + width and top + height. If the device rectangle goes from
  // 0..20 to 2..18, the caller's right moves in by 2, as its left does.
  rect->right -= (outer.left() + outer.width()) - (inner.left() + inner.width());
  rect->bottom -= (outer.top() + outer.height()) - (inner.top() + inner.height());
}

// Paints with R2_COPYPEN whatever raster operation the caller has set, then puts that back, so a
// mark looks the same under an inverting mode and the DC's state is unchanged afterwards.
void Glyph(DC& d, const QRect& area, const std::function<void(QPainter&, const QRect&)>& paint) {
  const int rop = d.state.rop2;
  d.state.rop2 = R2_COPYPEN;
  Render(d, area, [&](QPainter& p) { paint(p, area); });
  d.state.rop2 = rop;
}

void Arrow(QPainter& p, const QRect& r, int direction, const QColor& colour) {
  // A third of the shorter side, but at least 2 so that a tiny button still shows a triangle. In a
  // 15 by 15 area at the origin the size is 5 and the centre (7, 7), so the up arrow has its base
  // from (2, 9) to (12, 9) and its tip at (7, 4).
  const int size = std::max(2, std::min(r.width(), r.height()) / 3);
  const QPoint c = r.center();
  QPolygon tri;
  switch (direction) {
    case DFCS_SCROLLUP: tri << QPoint(c.x() - size, c.y() + size / 2) << QPoint(c.x() + size, c.y() + size / 2) << QPoint(c.x(), c.y() - size / 2 - 1); break;
    case DFCS_SCROLLLEFT: tri << QPoint(c.x() + size / 2, c.y() - size) << QPoint(c.x() + size / 2, c.y() + size) << QPoint(c.x() - size / 2 - 1, c.y()); break;
    case DFCS_SCROLLRIGHT: tri << QPoint(c.x() - size / 2, c.y() - size) << QPoint(c.x() - size / 2, c.y() + size) << QPoint(c.x() + size / 2 + 1, c.y()); break;
    // Down is also the fallback for a direction not listed above.
    default: tri << QPoint(c.x() - size, c.y() - size / 2) << QPoint(c.x() + size, c.y() - size / 2) << QPoint(c.x(), c.y() + size / 2 + 1); break;
  }
  p.setPen(colour);
  p.setBrush(colour);
  p.drawPolygon(tri);
}

void CheckMark(QPainter& p, const QRect& r, const QColor& colour) {
  // The mark has fixed offsets from the centre, spanning 3 pixels to each side, and does not grow
  // with the rectangle.
  const QPoint c = r.center();
  p.setPen(QPen(colour, 2));
  p.drawLine(c.x() - 3, c.y(), c.x() - 1, c.y() + 2);
  p.drawLine(c.x() - 1, c.y() + 2, c.x() + 3, c.y() - 2);
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

// Without BF_ADJUST the caller's rectangle is only read; with it, the rectangle shrinks to the
// space inside the edge.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = ToDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    const QRect rest = DrawEdgeDevice(d, r, edge, flags);
    if (flags & BF_ADJUST) ShrinkBy(rect, r, rest);
    return TRUE;
  });
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  if (!rect) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = ToDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    const bool pushed = state & DFCS_PUSHED, inactive = state & DFCS_INACTIVE;
    const QColor text = PfQColor(SysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const UINT flat = (state & DFCS_FLAT) ? BF_FLAT : 0;
    switch (type) {
      case DFC_BUTTON: {
        // The low five bits name the kind of control; pushed, checked, inactive and similar states
        // lie above them. The other control types split `state` in the same way.
        const UINT kind = state & 0x1F;
        if (kind == DFCS_BUTTONPUSH) {
          const QRect rest = DrawEdgeDevice(d, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | flat);
          if (state & DFCS_ADJUSTRECT) ShrinkBy(rect, r, rest);
          return TRUE;
        }
        // Check boxes and radio buttons: a 13-pixel box on the left.
        const int size = std::min(13, std::min(r.width(), r.height()));
        // Centres the box vertically: in a row 21 pixels high, a 13-pixel box starts (21 - 13) / 2
        // = 4 pixels down.
        const QRect box(r.left(), r.top() + (r.height() - size) / 2, size, size);
        const bool checked = state & DFCS_CHECKED;
        // A bit test, so kinds without this bit that are not push buttons are drawn as the square
        // box below.
        if (kind & DFCS_BUTTONRADIO) {
          Glyph(d, box, [&](QPainter& p, const QRect& b) {
            p.setPen(PfQColor(SysColor(COLOR_BTNSHADOW)));
            p.setBrush(PfQColor(SysColor(pushed || inactive ? COLOR_BTNFACE : COLOR_WINDOW)));
            // Qt draws an outline one pixel beyond the rectangle's width and height, so both are
            // reduced by one to stay inside the box.
            p.drawEllipse(b.adjusted(0, 0, -1, -1));
            if (checked) {
              p.setPen(Qt::NoPen);
              p.setBrush(text);
              p.drawEllipse(b.center(), 2, 2);
            }
          });
          return TRUE;
        }
        // The inside is filled separately and not with BF_MIDDLE, which would give the button face
        // colour where an enabled box needs the window colour.
        const QRect inside = DrawEdgeDevice(d, box, EDGE_SUNKEN, BF_RECT | flat);
        FillColour(d, inside, pushed || inactive ? COLOR_BTNFACE : COLOR_WINDOW);
        if (checked) Glyph(d, inside, [&](QPainter& p, const QRect& b) { CheckMark(p, b, text); });
        return TRUE;
      }
      case DFC_SCROLL: {
        const UINT kind = state & 0x1F;
        if (kind == DFCS_SCROLLSIZEGRIP) {
          FillColour(d, r, COLOR_BTNFACE);
          Glyph(d, r, [&](QPainter& p, const QRect& b) {
            // Each step draws a highlight diagonal and a shadow diagonal beside it, 4 pixels from
            // the last pair. A 16 by 16 grip uses i = 2, 6, 10 and 14, giving four ridges.
            for (int i = 2; i < std::min(b.width(), b.height()); i += 4) {
              p.setPen(PfQColor(SysColor(COLOR_BTNHIGHLIGHT)));
              p.drawLine(b.right() - i, b.bottom(), b.right(), b.bottom() - i);
              p.setPen(PfQColor(SysColor(COLOR_BTNSHADOW)));
              p.drawLine(b.right() - i + 1, b.bottom(), b.right(), b.bottom() - i + 1);
            }
          });
          return TRUE;
        }
        // A pressed scroll button gets a single flat ring in place of the two raised ones, and its
        // arrow moves one pixel right and down below.
        const QRect inside = pushed ? DrawEdgeDevice(d, r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE)
                                    : DrawEdgeDevice(d, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | flat);
        // The combo box button is a scroll button whose arrow points down.
        const int direction = kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : static_cast<int>(kind);
        Glyph(d, inside.translated(pushed ? 1 : 0, pushed ? 1 : 0),
              [&](QPainter& p, const QRect& b) { Arrow(p, b, direction, text); });
        return TRUE;
      }
      case DFC_CAPTION: {
        const QRect inside = DrawEdgeDevice(d, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | flat);
        const UINT kind = state & 0x1F;
        Glyph(d, inside.adjusted(2, 2, -2, -2), [&](QPainter& p, const QRect& b) {
          p.setPen(QPen(text, 1));
          switch (kind) {
            case DFCS_CAPTIONCLOSE:
              p.drawLine(b.topLeft(), b.bottomRight());
              p.drawLine(b.topRight(), b.bottomLeft());
              break;
            case DFCS_CAPTIONMIN: p.fillRect(QRect(b.left(), b.bottom() - 1, b.width() / 2, 2), text); break;
            case DFCS_CAPTIONMAX:
              p.drawRect(b.adjusted(0, 0, -1, -1));
              p.fillRect(QRect(b.left(), b.top(), b.width(), 2), text);
              break;
            case DFCS_CAPTIONRESTORE:
              // Two overlapping frames: one towards the upper right, the other 3 pixels lower and
              // towards the left.
              p.drawRect(b.adjusted(2, 0, -1, -3));
              p.drawRect(b.adjusted(0, 3, -3, -1));
              break;
            // Any other kind, the help button included, shows a question mark.
            default: p.drawText(b, Qt::AlignCenter, QStringLiteral("?")); break;
          }
        });
        return TRUE;
      }
      case DFC_MENU: {
        FillColour(d, r, COLOR_WINDOW);
        const UINT kind = state & 0x1F;
        Glyph(d, r, [&](QPainter& p, const QRect& b) {
          const QColor black(0, 0, 0);
          if (kind == DFCS_MENUCHECK) {
            CheckMark(p, b, black);
          } else if (kind == DFCS_MENUBULLET) {
            p.setPen(Qt::NoPen);
            p.setBrush(black);
            p.drawEllipse(b.center(), 2, 2);
          } else {
            // Kinds other than check and bullet fall through to the submenu arrow.
            Arrow(p, b, DFCS_SCROLLRIGHT, black);
          }
        });
        return TRUE;
      }
      default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
  });
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    const QRect r = ToDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    // A rectangle that maps to nothing is a success, reported before the surface is touched.
    if (r.isEmpty()) return TRUE;
    DrawScope scope(d);
    if (!scope.ok() || !scope.image()) return FALSE;
    // Every other pixel of the frame is inverted, so a second call restores it.
    QImage& image = *scope.image();
    // The frame is the rectangle minus its interior, limited to the clip. A rectangle one or two
    // pixels wide has no interior, so all of it counts as frame.
    const QRegion frame = (QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1))) & scope.clip();
    for (const QRect& part : frame) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        // Rows are read as 32-bit pixels, so this relies on the surface image having such a
        // format.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) {
          // The pattern depends on the pixel's position on the surface, not in the rectangle, so a
          // repeated call hits the same pixels. The XOR leaves the top byte alone: 0xFF000000
          // becomes 0xFFFFFFFF and then 0xFF000000 again.
          if (((x + y) & 1) == 0) row[x] ^= 0x00FFFFFFu;
        }
      }
    }
    scope.Touch(r);
    return TRUE;
  });
}

// The low four flag bits choose what is drawn and the rest how. Most types first become an image
// in `item`, so the disabled and mono effects below can treat them alike. A cx or cy of 0 means
// the item's own size, except for DST_COMPLEX, which cannot be measured.
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM wData, int x, int y,
                int cx, int cy, UINT flags) {
  auto d = LookupDC(dc);
  if (!d) return FALSE;
  const UINT type = flags & 0x0F;
  const UINT state = flags & ~0x0Fu;
  QImage item;  // ARGB: what is drawn, with alpha where it is
  bool textItem = false;
  {
    // Held for the whole drawing. It has to be recursive because the calls below, and an output
    // callback, may use the same DC and lock it again on this thread.
    std::lock_guard<std::recursive_mutex> guard(d->mutex);
    switch (type) {
      case DST_TEXT:
      case DST_PREFIXTEXT: {
        if (!FontsAvailable()) return FALSE;
        const auto* text = reinterpret_cast<const char*>(data);
        if (!text) return FALSE;
        // A wData of 0 means the text ends at its null byte; otherwise it is the length in bytes,
        // not characters.
        const int length = wData ? static_cast<int>(wData) : static_cast<int>(std::strlen(text));
        const QString s = QString::fromUtf8(text, length);
        const QFont font = FontOf(*d);
        const QFontMetrics fm(font);
        // DSS_RIGHT puts the text at the right edge of a wider box.
        int textFlags = ((state & DSS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine;
        if (type == DST_PREFIXTEXT) textFlags |= (state & DSS_HIDEPREFIX) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
        // The large box keeps the measurement from being limited by a width. Only the size of the
        // result is used, since DSS_RIGHT places it at the far side of that box.
        const QRect measured = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), textFlags, s);
        if (cx == 0) cx = measured.width();
        if (cy == 0) cy = measured.height();
        if (cx <= 0 || cy <= 0) return TRUE;
        item = QImage(cx, cy, QImage::Format_ARGB32_Premultiplied);
        // The image starts transparent, so alpha afterwards tells where the glyphs are.
        item.fill(0u);
        QPainter p(&item);
        p.setFont(font);
        p.setPen(PfQColor(d->state.textColor));
        p.drawText(QRect(0, 0, cx, cy), textFlags, s);
        textItem = true;
        break;
      }
      case DST_ICON: {
        PfIconData icon;
        if (!PfGetIconData(reinterpret_cast<HICON>(data), &icon)) return FALSE;
        item = icon.image;
        if (cx == 0) cx = item.width();
        if (cy == 0) cy = item.height();
        break;
      }
      case DST_BITMAP: {
        item = PfBitmapImage(reinterpret_cast<HBITMAP>(data)).convertToFormat(QImage::Format_ARGB32);
        if (item.isNull()) return FALSE;
        if (cx == 0) cx = item.width();
        if (cy == 0) cy = item.height();
        break;
      }
      case DST_COMPLEX: {
        if (!output || cx <= 0 || cy <= 0) return FALSE;
        if (state == DSS_NORMAL) {
          // Drawn straight on the DC, shifted to (x, y).
          POINT old;
          // Moving the viewport origin lets the callback draw from (0, 0). The old origin must be
          // restored afterwards, or later drawing on the DC would be shifted too.
          OffsetViewportOrgEx(dc, x, y, &old);
          const BOOL result = output(dc, data, wData, cx, cy);
          SetViewportOrgEx(dc, old.x, old.y, nullptr);
          return result;
        }
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, cx, cy};
        // White serves as the background key: pixels still white after the callback are made
        // transparent below, so the fill must precede the callback.
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Gives the callback the caller's font, since a new memory DC starts with the system font.
        SelectObject(memory, d->state.fontHandle);
        output(memory, data, wData, cx, cy);
        // The bitmap is taken out of the memory DC before it is read and deleted, as GDI expects a
        // bitmap not to be selected when it is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
        item = PfBitmapImage(bitmap).convertToFormat(QImage::Format_ARGB32);
        DeleteObject(bitmap);
        for (int yy = 0; yy < item.height(); ++yy) {
          auto* row = reinterpret_cast<QRgb*>(item.scanLine(yy));
          for (int xx = 0; xx < item.width(); ++xx) {
            // White drawn by the callback itself cannot be told from the background and becomes
            // transparent as well.
            if ((row[xx] & 0x00FFFFFFu) == 0x00FFFFFFu) row[xx] = 0;
          }
        }
        break;
      }
      default: return FALSE;
    }
    if (item.isNull() || cx <= 0 || cy <= 0) return TRUE;
    // A size given by the caller stretches the item to fit, without keeping its proportions.
    if (item.size() != QSize(cx, cy)) item = item.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Only the position goes through the mapping; cx and cy are taken as device pixels.
    const QPoint at = ToDevice(d->state, x, y);
    const QRect box(at, QSize(cx, cy));
    auto inkMask = [&](const QColor& colour) {
      QImage mask(item.size(), QImage::Format_ARGB32_Premultiplied);
      mask.fill(0u);
      for (int yy = 0; yy < item.height(); ++yy) {
        for (int xx = 0; xx < item.width(); ++xx) {
          const QRgb px = item.pixel(xx, yy);
          // Text counts as ink by alpha alone, so white text still leaves a mask. Pictures must
          // also be dark enough: an opaque grey of 128 is ink, one of 200 is not.
          const bool ink = textItem ? qAlpha(px) >= 128 : (qAlpha(px) >= 128 && qGray(px) < 192);
          if (ink) mask.setPixel(xx, yy, colour.rgb());
        }
      }
      return mask;
    };
    // DSS_DISABLED is tested first, so it wins over DSS_MONO.
    if (state & DSS_DISABLED) {
      const QImage light = inkMask(PfQColor(SysColor(COLOR_BTNHIGHLIGHT)));
      const QImage dark = inkMask(PfQColor(SysColor(COLOR_BTNSHADOW)));
      // The area is one pixel larger because the light copy lies one pixel right and down. That
      // copy is drawn first, so the dark one covers it and only a light rim shows, giving the
      // engraved look.
      Render(*d, box.adjusted(0, 0, 1, 1), [&](QPainter& p) {
        p.drawImage(at + QPoint(1, 1), light);
        p.drawImage(at, dark);
      });
    } else if (state & DSS_MONO) {
      // With no brush, or one that does not resolve, the mask takes the DC's text colour.
      auto b = brush ? ResolveBrush(brush) : nullptr;
      const QColor colour = b ? PfQColor(b->color) : PfQColor(d->state.textColor);
      const QImage mask = inkMask(colour);
      Render(*d, box, [&](QPainter& p) { p.drawImage(at, mask); });
    } else {
      Render(*d, box, [&](QPainter& p) { p.drawImage(at, item); });
    }
  }
  return TRUE;
}
