// Icons and cursors.
#include <algorithm>

#include "gdi_internal.h"
#include "pf/win_errors.h"

using namespace pf_gdi;

// Keeps each icon or cursor in the shared object table as one ARGB32 image plus hot spot, with
// transparency held in the alpha channel. CreateIconIndirect folds a mask and an optional colour
// bitmap into that form, and GetIconInfo splits it back into two bitmaps. DrawIconEx scales the
// image to device size and paints it through Render under the DC's lock. An icon may have a null
// image if it names a standard shape, so code that reads the image must allow for that.
HICON PfCreateIconFromImage(const QImage& image, int xHotspot, int yHotspot, bool isCursor,
                            int standardShape) {
  if (image.isNull() && standardShape < 0) return nullptr;
  auto icon = std::make_shared<Icon>();
  icon->data.image = image.convertToFormat(QImage::Format_ARGB32);
  icon->data.xHotspot = xHotspot;
  icon->data.yHotspot = yHotspot;
  icon->data.isCursor = isCursor;
  icon->data.standardShape = standardShape;
  return static_cast<HICON>(Insert(std::move(icon)));
}

bool PfGetIconData(HICON icon, PfIconData* data) {
  auto object = LookupAs<Icon>(icon);
  if (!object || !data) return false;
  *data = object->data;
  return true;
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QImage mask = PfBitmapImage(info->hbmMask);
  if (mask.isNull()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  QImage color = info->hbmColor ? PfBitmapImage(info->hbmColor) : QImage(mask.size(), QImage::Format_RGB32);
  if (color.isNull()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A QImage built from a size has uninitialised pixels, so the black must be written before the
  // mask is applied.
  if (!info->hbmColor) color.fill(Qt::black);
  QImage image = color.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // A set mask bit (white) lets the background through.
      const bool transparent = x < mask.width() && y < mask.height() && qGray(mask.pixel(x, y)) >= 128;
      // Any alpha in the colour bitmap is overridden: 0x00112233 under a clear mask bit becomes
      // 0xFF112233. Pixels beyond a smaller mask stay opaque.
      row[x] = transparent ? qRgba(0, 0, 0, 0) : (row[x] | 0xFF000000u);
    }
  }
  // An icon's hot spot is its centre; a cursor's is given.
  const bool icon = info->fIcon != FALSE;
  const int xHot = icon ? image.width() / 2 : static_cast<int>(info->xHotspot);
  const int yHot = icon ? image.height() / 2 : static_cast<int>(info->yHotspot);
  return PfCreateIconFromImage(image, xHot, yHot, !icon, -1);
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  auto object = LookupAs<Icon>(icon);
  if (!object || !info) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const PfIconData& data = object->data;
  info->fIcon = data.isCursor ? FALSE : TRUE;
  // A negative hot spot is clamped because -1 would turn into 4294967295 as a DWORD.
  info->xHotspot = static_cast<DWORD>(std::max(0, data.xHotspot));
  info->yHotspot = static_cast<DWORD>(std::max(0, data.yHotspot));
  info->hbmMask = nullptr;
  info->hbmColor = nullptr;
  if (data.image.isNull()) return TRUE;
  QImage mask(data.image.size(), QImage::Format_RGB32);
  QImage color(data.image.size(), QImage::Format_RGB32);
  for (int y = 0; y < data.image.height(); ++y) {
    for (int x = 0; x < data.image.width(); ++x) {
      const QRgb p = data.image.pixel(x, y);
      // Alpha is cut at 128: 127 gives a white mask pixel over black colour, 128 a black mask
      // pixel with the colour kept.
      const bool opaque = qAlpha(p) >= 128;
      mask.setPixel(x, y, opaque ? 0xFF000000u : 0xFFFFFFFFu);
      color.setPixel(x, y, opaque ? (p | 0xFF000000u) : 0xFF000000u);
    }
  }
  info->hbmMask = PfCreateBitmapFromImage(mask);
  info->hbmColor = PfCreateBitmapFromImage(color);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto object = LookupAs<Icon>(icon);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Removes only the table entry; a DrawIconEx in progress holds its own reference to the icon.
  return Remove(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flickerFreeBrush,
                UINT flags) {
  auto object = LookupAs<Icon>(icon);
  auto d = LookupDC(dc);
  if (!object || !d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  QImage image = object->data.image;
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? 32 : image.width();
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? 32 : image.height();
  const QRect r = ToDeviceRect(d->state, x, y, x + width, y + height);
  // An empty rectangle or an icon without an image counts as success with nothing drawn.
  if (r.isEmpty() || image.isNull()) return TRUE;
  if (image.size() != r.size()) image = image.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // DI_NORMAL is DI_MASK and DI_IMAGE together, so only DI_MASK alone shows the mask. Scaling came
  // first, so the cut at 128 works on smoothed alpha.
  if ((flags & DI_NORMAL) == DI_MASK) {
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int yy = 0; yy < image.height(); ++yy) {
      for (int xx = 0; xx < image.width(); ++xx) {
        mask.setPixel(xx, yy, qAlpha(image.pixel(xx, yy)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
      }
    }
    image = mask;
  }
  auto brush = flickerFreeBrush ? ResolveBrush(flickerFreeBrush) : nullptr;
  const QBrush background = brush ? MakeQBrush(*d, *brush) : QBrush(Qt::NoBrush);
  // Background and image go into one Render call, so they reach the surface as one drawing
  // operation.
  Render(*d, r, [&](QPainter& p) {
    if (background.style() != Qt::NoBrush) p.fillRect(r, background);
    p.drawImage(r.topLeft(), image);
  });
  return TRUE;
}
