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

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QImage mask = PfBitmapImage(info->hbmMask);
  if (mask.isNull()) return nullptr;
  QImage image;
  if (info->hbmColor) {
    // Mask 1 bits are transparent, 0 bits show the colour image.
    image = PfBitmapImage(info->hbmColor).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return nullptr;
    for (int y = 0; y < image.height() && y < mask.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      for (int x = 0; x < image.width() && x < mask.width(); ++x) {
        if (qGray(m[x]) >= 128) row[x] = 0;
      }
    }
  } else {
    // A monochrome icon: the AND mask on top of the XOR image, each half
    // the mask's height.
    const int h = mask.height() / 2;
    image = QImage(mask.width(), h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      const auto* andRow = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      const auto* xorRow = reinterpret_cast<const QRgb*>(mask.constScanLine(y + h));
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < mask.width(); ++x) {
        const bool andBit = qGray(andRow[x]) >= 128, xorBit = qGray(xorRow[x]) >= 128;
        row[x] = andBit ? 0u : (xorBit ? 0xFFFFFFFFu : 0xFF000000u);
      }
    }
  }
  const int hx = info->fIcon ? image.width() / 2 : static_cast<int>(info->xHotspot);
  const int hy = info->fIcon ? image.height() / 2 : static_cast<int>(info->yHotspot);
  return PfCreateIconFromImage(image, hx, hy, !info->fIcon);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto object = LookupAs<Icon>(icon);
  if (!object || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const QImage& image = object->data.image;
  QImage mask(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      mask.setPixel(x, y, qAlpha(image.pixel(x, y)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
    }
  }
  info->fIcon = object->data.isCursor ? FALSE : TRUE;
  info->xHotspot = static_cast<DWORD>(object->data.xHotspot);
  info->yHotspot = static_cast<DWORD>(object->data.yHotspot);
  info->hbmColor = PfCreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
  HBITMAP maskBitmap = CreateBitmap(std::max(1, image.width()), std::max(1, image.height()), 1, 1, nullptr);
  if (maskBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, maskBitmap);
    auto d = LookupAs<DC>(dc);
    {
      std::lock_guard<std::recursive_mutex> guard(d->mutex);
      Blend(*d, mask.rect(), mask, SRCCOPY);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  info->hbmMask = maskBitmap;
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  auto object = LookupAs<Icon>(icon);
  if (!object) return nullptr;
  auto copy = std::make_shared<Icon>();
  copy->data = object->data;
  return static_cast<HICON>(Insert(std::move(copy)));
}

BOOL DestroyIcon(HICON icon) {
  auto object = LookupAs<Icon>(icon);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return Remove(icon) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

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

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
