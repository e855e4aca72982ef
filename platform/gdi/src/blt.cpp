// Block transfers: BitBlt, StretchBlt, TransparentBlt, StretchDIBits and
// SetDIBitsToDevice.
#include <optional>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// A destination or source rectangle given by a corner and signed extents, in
// device coordinates; `mirror` when the extents point backwards.
struct Span {
  QRect rect;
  bool mirrorX = false;
  bool mirrorY = false;
};

Span DeviceSpan(const DcState& s, int x, int y, int width, int height) {
  const QPoint a = ToDevice(s, x, y);
  const QPoint b = ToDevice(s, x + width, y + height);
  Span span;
  span.mirrorX = b.x() < a.x();
  span.mirrorY = b.y() < a.y();
  const int l = span.mirrorX ? b.x() + 1 : a.x();
  const int t = span.mirrorY ? b.y() + 1 : a.y();
  span.rect = QRect(l, t, std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
  return span;
}

// Scales and mirrors source pixels to the destination size by dropping or
// repeating pixels.
void FitTo(QImage& pixels, QSize size, bool mirrorX, bool mirrorY) {
  if (pixels.size() == size && !mirrorX && !mirrorY) return;
  pixels = ScaleNearest(pixels, size.width(), size.height(), mirrorX, mirrorY);
}

bool IsMonoDC(DC& d) { return d.memory && (!d.state.bitmap || d.state.bitmap->mono); }

// Brings source pixels to the destination's kind: a monochrome source takes
// the destination's text (0) and background (1) colours; a colour source on
// a monochrome destination becomes white where it has the source DC's
// background colour and black elsewhere.
void ConvertForDestination(QImage& image, bool sourceMono, COLORREF sourceBk, bool destMono,
                           COLORREF destText, COLORREF destBk) {
  if (sourceMono == destMono) return;
  const QRgb zero = 0xFF000000u | PfQRgb(destText), one = 0xFF000000u | PfQRgb(destBk);
  const QRgb key = PfQRgb(sourceBk) & 0x00FFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb alpha = row[x] & 0xFF000000u;
      if (sourceMono) {
        row[x] = (alpha == 0) ? 0u : ((row[x] & 0x00FFFFFFu) ? one : zero);
      } else {
        row[x] = alpha | (((row[x] & 0x00FFFFFFu) == key) ? 0x00FFFFFFu : 0u);
      }
    }
  }
}

BOOL Transfer(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc,
              int ySrc, int srcWidth, int srcHeight, DWORD rop, std::optional<COLORREF> transparent) {
  auto d = LookupDC(dest);
  if (!d) return FALSE;
  if (!RopUsesSource(rop)) {
    std::lock_guard<std::recursive_mutex> guard(d->mutex);
    const Span span = DeviceSpan(d->state, xDest, yDest, destWidth, destHeight);
    Blend(*d, span.rect, QImage(), rop);
    return TRUE;
  }
  auto s = LookupDC(source);
  if (!s) return FALSE;

  // Copy the source pixels first, so that no two surfaces are locked at once.
  QImage pixels;
  Span from;
  bool sourceMono;
  COLORREF sourceBk;
  {
    std::lock_guard<std::recursive_mutex> guard(s->mutex);
    from = DeviceSpan(s->state, xSrc, ySrc, srcWidth, srcHeight);
    if (from.rect.isEmpty()) return TRUE;
    DrawScope scope(*s);
    if (!scope.ok() || !scope.image()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    const QRect bounds = scope.image()->rect();
    if (bounds.contains(from.rect)) {
      pixels = scope.image()->copy(from.rect);
    } else {
      // Pixels outside the source are left out of the transfer.
      pixels = QImage(from.rect.size(), QImage::Format_ARGB32);
      pixels.fill(0u);
      const QRect inside = from.rect & bounds;
      for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(scope.image()->constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y - from.rect.y()));
        for (int x = inside.left(); x <= inside.right(); ++x) out[x - from.rect.x()] = 0xFF000000u | in[x];
      }
    }
    sourceMono = IsMonoDC(*s);
    sourceBk = s->state.bkColor;
  }

  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const Span to = DeviceSpan(d->state, xDest, yDest, destWidth, destHeight);
  if (to.rect.isEmpty()) return TRUE;
  std::optional<QRgb> key;
  if (transparent) key = PfQRgb(*transparent);
  ConvertForDestination(pixels, sourceMono, sourceBk, IsMonoDC(*d), d->state.textColor, d->state.bkColor);
  FitTo(pixels, to.rect.size(), from.mirrorX != to.mirrorX, from.mirrorY != to.mirrorY);
  Blend(*d, to.rect, pixels, rop, key);
  return TRUE;
}

// A DC locked for a call that draws DIB bits, and the layout of the bits
// (ok false, with the last error, when either is unusable).
struct LockedDib {
  LockedDib(HDC handle, const void* bits, const BITMAPINFO* info, UINT usage) : dc(LookupDC(handle)) {
    if (!dc) return;
    lock = std::unique_lock<std::recursive_mutex>(dc->mutex);
    ok = bits && ParseDib(info, usage, &format);
    if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  }
  std::shared_ptr<DC> dc;
  std::unique_lock<std::recursive_mutex> lock;
  DibFormat format;
  bool ok = false;
};

// A DIB copied 1:1 (SRCCOPY, no mirror, no stretch, the source rectangle
// inside the DIB) onto a surface with pixels: its rows are converted
// straight into the surface's rows where the clip lets them, as the general
// path (a converted image, then Blend) would leave them. False, with nothing
// drawn, when the surface has no pixels to write into.
bool CopyDibOnto(DrawScope& scope, const QRect& to, const DibFormat& f, const unsigned char* bits, const QRect& area) {
  if (!scope.ok() || !scope.image()) return false;
  QImage& image = *scope.image();
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return false;
  for (const QRect& r : scope.clip() & to) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const int dibRow = area.y() + (y - to.y());
      const int stored = f.bottomUp ? f.height - 1 - dibRow : dibRow;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left();
      ReadDibRow(f, bits + static_cast<std::ptrdiff_t>(stored) * f.stride, area.x() + (r.left() - to.x()), r.width(), out);
    }
  }
  scope.Touch(to);
  return true;
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  return Transfer(dc, x, y, width, height, source, xSrc, ySrc, width, height, rop, std::nullopt);
}

BOOL StretchBlt(HDC dc, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc,
                int ySrc, int srcWidth, int srcHeight, DWORD rop) {
  return Transfer(dc, xDest, yDest, destWidth, destHeight, source, xSrc, ySrc, srcWidth, srcHeight,
                  rop, std::nullopt);
}

BOOL TransparentBlt(HDC dc, int xDest, int yDest, int destWidth, int destHeight, HDC source,
                    int xSrc, int ySrc, int srcWidth, int srcHeight, UINT transparent) {
  if (destWidth < 0 || destHeight < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  return Transfer(dc, xDest, yDest, destWidth, destHeight, source, xSrc, ySrc, srcWidth, srcHeight,
                  SRCCOPY, static_cast<COLORREF>(transparent));
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
  LockedDib target(dc, bits, info, usage);
  if (!target.ok) return 0;
  const std::shared_ptr<DC>& d = target.dc;
  const DibFormat& f = target.format;
  if (srcWidth == 0 || srcHeight == 0 || destWidth == 0 || destHeight == 0) return 0;
  // The source rectangle in DIB coordinates (y from the bottom row for a
  // bottom-up DIB), then as top-down image rows.
  const bool srcMirrorX = srcWidth < 0, srcMirrorY = srcHeight < 0;
  const int sx = srcMirrorX ? xSrc + srcWidth + 1 : xSrc;
  const int sy = srcMirrorY ? ySrc + srcHeight + 1 : ySrc;
  const int sw = std::abs(srcWidth), sh = std::abs(srcHeight);
  const int top = f.bottomUp ? f.height - (sy + sh) : sy;
  const QRect area(sx, top, sw, sh);
  const Span to = DeviceSpan(d->state, xDest, yDest, destWidth, destHeight);
  if (to.rect.isEmpty()) return sh;
  // One drawing call: the surface is locked (and a printer's abort
  // procedure asked) once, whichever way the pixels go.
  DrawScope scope(*d);
  if (rop == SRCCOPY && !srcMirrorX && !srcMirrorY && !to.mirrorX && !to.mirrorY && to.rect.size() == area.size() &&
      QRect(0, 0, f.width, f.height).contains(area) && !IsMonoDC(*d) &&
      CopyDibOnto(scope, to.rect, f, static_cast<const unsigned char*>(bits), area))
    return sh;
  QImage pixels = DibToImage(info, bits, usage, area);
  if (pixels.isNull()) return 0;
  FitTo(pixels, to.rect.size(), srcMirrorX != to.mirrorX, srcMirrorY != to.mirrorY);
  if (IsMonoDC(*d)) ConvertForDestination(pixels, false, RGB(255, 255, 255), true, 0, 0);
  if (!Blend(scope, *d, to.rect, pixels, rop)) return 0;
  return sh;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  LockedDib target(dc, bits, info, usage);
  if (!target.ok) return 0;
  const std::shared_ptr<DC>& d = target.dc;
  const DibFormat& f = target.format;
  if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24)) return 0;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // Scan lines [startScan, startScan + lines) are in `bits`, counted from the
  // bottom for a bottom-up DIB and from the top otherwise; the source
  // rectangle's rows are [ySrc, ySrc + height) in the same count.
  QImage pixels(w, h, QImage::Format_ARGB32);
  pixels.fill(0u);
  const auto* base = static_cast<const unsigned char*>(bits);
  const std::int64_t first = std::max<std::int64_t>(ySrc, startScan);
  const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(ySrc) + h,
                                                   static_cast<std::int64_t>(startScan) + lines);
  const int x0 = std::max(xSrc, 0);
  const int x1 = std::min(xSrc + w, f.width);
  int copied = 0;
  std::vector<QRgb> row(static_cast<std::size_t>(std::max(x1 - x0, 0)));
  for (std::int64_t scan = first; scan < last; ++scan) {
    if (scan < 0 || scan >= f.height) continue;
    const unsigned char* stored = base + static_cast<std::ptrdiff_t>(scan - startScan) * f.stride;
    const int y = f.bottomUp ? static_cast<int>(ySrc + h - 1 - scan) : static_cast<int>(scan - ySrc);
    if (x1 > x0) {
      ReadDibRow(f, stored, x0, x1 - x0, row.data());
      auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y));
      for (int x = x0; x < x1; ++x) out[x - xSrc] = row[static_cast<std::size_t>(x - x0)];
    }
    ++copied;
  }
  const QPoint at = ToDevice(d->state, xDest, yDest);
  Blend(*d, QRect(at, QSize(w, h)), pixels, SRCCOPY);
  return copied;
}
