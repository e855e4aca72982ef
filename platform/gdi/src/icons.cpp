// Icons and cursors.
#include "gdi_internal.h"
#include "pf/win_errors.h"

using namespace pf_gdi;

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

BOOL DestroyIcon(HICON icon) {
  auto object = LookupAs<Icon>(icon);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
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
  if (r.isEmpty() || image.isNull()) return TRUE;
  if (image.size() != r.size()) image = image.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
  Render(*d, r, [&](QPainter& p) {
    if (background.style() != Qt::NoBrush) p.fillRect(r, background);
    p.drawImage(r.topLeft(), image);
  });
  return TRUE;
}
