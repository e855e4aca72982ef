// CreateMappedBitmap: a bitmap resource with some of its colours replaced,
// for buttons that show a picture on the face colour.
#include <QImage>
#include <vector>

#include "pf/controls.h"
#include "pf/gdi_qt.h"

namespace {

// The classic grey scale of button pictures and the system colours that
// stand for it.
std::vector<COLORMAP> ButtonColours() {
  return {
      {RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
      {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
      {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
      {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)},
  };
}

QRgb Rgb(COLORREF colour) { return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

}  // namespace

HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR bitmapId, UINT, LPCOLORMAP map, int mapSize) {
  HBITMAP original = LoadBitmapA(instance, MAKEINTRESOURCEA(bitmapId));
  if (!original) return nullptr;
  QImage image = PfBitmapImage(original).convertToFormat(QImage::Format_RGB32);
  DeleteObject(original);
  if (image.isNull()) return nullptr;
  const std::vector<COLORMAP> colours = map && mapSize > 0 ? std::vector<COLORMAP>(map, map + mapSize) : ButtonColours();
  // The map as pixels, converted once rather than at every pixel.
  struct PixelMap {
    QRgb from, to;
  };
  std::vector<PixelMap> pixels;
  pixels.reserve(colours.size());
  for (const COLORMAP& entry : colours) pixels.push_back({Rgb(entry.from) & 0xFFFFFFu, Rgb(entry.to)});
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      for (const PixelMap& entry : pixels) {
        if ((row[x] & 0xFFFFFFu) == entry.from) {
          row[x] = entry.to;
          break;
        }
      }
    }
  }
  return PfCreateBitmapFromImage(image);
}
