// The GDI layer seen from the other platform libraries that work with Qt
// (the window layer, controls, printing, resources). Code of the suite's
// modules never includes this header.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <memory>

#include "pf/gdi.h"
#include "pf_gdi_export.h"

// Something a device context draws on. Every GDI call locks the surface,
// draws and unlocks it, so a surface may be drawn on by DCs of several
// threads.
class PF_GDI_API PfDrawSurface {
 public:
  PfDrawSurface() = default;
  PfDrawSurface(const PfDrawSurface&) = delete;
  PfDrawSurface& operator=(const PfDrawSurface&) = delete;
  virtual ~PfDrawSurface();

  // What one drawing call works with: the image (pixel operations, raster
  // operations, reading back) or, for a surface without pixels (a printer), a
  // painter that stays active between calls. At least one is set; both null
  // means the surface has gone and nothing is drawn.
  struct Access {
    QImage* image = nullptr;
    QPainter* painter = nullptr;
  };
  // Takes the surface's lock for one call.
  virtual Access Lock() = 0;
  // Ends the call; `changed` is the part that may have been drawn (device
  // coordinates, possibly larger than the surface).
  virtual void Unlock(const QRect& changed) = 0;
  // The area drawing is limited to (device coordinates); false when the whole
  // surface may be drawn on.
  virtual bool VisibleRegion(QRegion* region) const;
  // GetDeviceCaps for this surface; the default answers for the display.
  virtual int DeviceCaps(int index) const;
};

// A DC that draws on `surface`. `systemClip`, when given, limits every call
// (the paint region of BeginPaint, device coordinates); the DC's own clip
// region works inside it. DeleteDC releases the surface.
PF_GDI_API HDC PfCreateSurfaceDC(std::shared_ptr<PfDrawSurface> surface,
                                 const QRegion* systemClip = nullptr);

// A printer or other device DC for CreateDCA with a driver other than
// "DISPLAY": the printing layer installs it when it loads.
using PfDeviceDCFactory =
    std::function<HDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)>;
PF_GDI_API void PfSetDeviceDCFactory(PfDeviceDCFactory factory);

// Conversions.
inline QColor PfQColor(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline QRgb PfQRgb(COLORREF color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); }
inline COLORREF PfColorRef(QRgb rgb) {
  return RGB(static_cast<BYTE>(qRed(rgb)), static_cast<BYTE>(qGreen(rgb)), static_cast<BYTE>(qBlue(rgb)));
}
inline QRect PfQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT PfRect(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// The font a LOGFONTA stands for (face map applied).
PF_GDI_API QFont PfQFontFromLogFont(const LOGFONTA& font);
// The font of a font handle; the default GUI font for anything else.
PF_GDI_API QFont PfQFont(HFONT font);
// True when fonts can be used (a Qt application object exists).
PF_GDI_API bool PfFontsAvailable();

// A copy of a bitmap's pixels as 32-bit RGB (a monochrome bitmap in black
// and white); a null image for a bad handle.
PF_GDI_API QImage PfBitmapImage(HBITMAP bitmap);
// A colour bitmap with a copy of the image.
PF_GDI_API HBITMAP PfCreateBitmapFromImage(const QImage& image);

// Icons and cursors made from an image (its alpha channel is the mask).
// `standardShape` >= 0 marks a standard cursor (a Qt::CursorShape).
PF_GDI_API HICON PfCreateIconFromImage(const QImage& image, int xHotspot, int yHotspot, bool isCursor,
                                       int standardShape = -1);
struct PfIconData {
  QImage image;  // ARGB32
  int xHotspot = 0;
  int yHotspot = 0;
  bool isCursor = false;
  int standardShape = -1;
};
// False for a bad handle.
PF_GDI_API bool PfGetIconData(HICON icon, PfIconData* data);

// Regions as Qt regions and back.
PF_GDI_API QRegion PfQRegion(HRGN region);
PF_GDI_API HRGN PfCreateRegion(const QRegion& region);
