// Internal types of the GDI layer: the object table, device contexts and the
// drawing helpers shared by the sources.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pf/gdi.h"
#include "pf/gdi_qt.h"

namespace pf_gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Icon, DC };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;  // PS_STYLE_MASK part
  int width = 1;
  COLORREF color = 0;
  bool geometric = false;
  int endCap = PS_ENDCAP_ROUND;
  int join = PS_JOIN_ROUND;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  QImage pattern;  // BS_PATTERN: RGB32; a monochrome pattern in black and white
  bool monoPattern = false;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA lf{};
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  std::mutex mutex;
  QImage image;  // RGB32; black and white only for a monochrome bitmap
  bool mono = false;
  int bitsPixel = 32;
  // DIB sections: the caller's view of the pixels.
  bool dibSection = false;
  unsigned char* bits = nullptr;
  std::vector<unsigned char> info;  // BITMAPINFOHEADER + colour table / masks
  std::size_t bitsSize = 0;

  // The bits as the image last matched them, and the image as a drawing call
  // found it: a call reloads only the rows the caller rewrote since, and
  // stores back every pixel it changed.
  std::vector<unsigned char> synced;
  std::vector<QRgb> drawnOn;

  int Width() const { return image.width(); }
  int Height() const { return image.height(); }
  // Under `mutex`: the rows of the DIB bits that differ from `synced` into
  // the image.
  void LoadFromBits();
  // Under `mutex`: every row into the image, as after a change of the
  // colour table, which changes what unchanged bits show.
  void ReloadAllFromBits();
  // Under `mutex`, around one drawing call on the image: keeps the image as
  // the call finds it, then stores `area` and every other pixel the call
  // changed into the bits, and reads them back, so that the image shows what
  // the bits hold (the nearest colour of a palette, the bits of a mask).
  void BeginDrawing();
  void StoreToBits(const QRect& area);
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  QRegion region;
};

// A logical palette (the stock DEFAULT_PALETTE holds the display's 20
// static colours). The display has true colour, so a palette changes
// nothing drawn.
struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::mutex mutex;  // guards `entries`
  std::vector<PALETTEENTRY> entries;
};

struct Icon : Object {
  Icon() : Object(Kind::Icon) {}
  PfIconData data;
};

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;
  HGDIOBJ penHandle = nullptr;
  HGDIOBJ brushHandle = nullptr;
  HGDIOBJ fontHandle = nullptr;
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<Palette> palette;  // null: the stock palette
  HGDIOBJ paletteHandle = nullptr;
  int stretchMode = BLACKONWHITE;
  std::optional<QRegion> clip;  // device coordinates
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  QPoint brushOrg{0, 0};
  // Logical -> device: (logical - windowOrg) * viewportExt / windowExt +
  // viewportOrg; MM_TEXT keeps both extents at 1 x 1.
  int mapMode = MM_TEXT;
  QPoint windowOrg{0, 0};
  QPoint viewportOrg{0, 0};
  QSize windowExt{1, 1};
  QSize viewportExt{1, 1};
  QPoint position{0, 0};  // logical
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  ~DC() override;
  std::recursive_mutex mutex;  // one call at a time on this DC
  bool memory = false;
  std::shared_ptr<PfDrawSurface> surface;  // null for a memory DC
  std::optional<QRegion> systemClip;
  DcState state;
  std::vector<DcState> saved;
  // Path recording.
  bool pathOpen = false;
  bool pathClosed = false;
  QPainterPath path;  // device coordinates
  int styleOffset = 0;  // position in the pen's dash pattern along a polyline

  // The surface drawn on: the window's, or the selected bitmap's.
  std::shared_ptr<PfDrawSurface> Surface();
};

// ---- object table (objects.cpp)
HGDIOBJ Insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(Lookup(handle));
}
std::shared_ptr<DC> LookupDC(HDC dc);
// Runs `f` on a DC under its lock; `fail` for a bad handle.
template <class R, class F>
R WithDC(HDC dc, R fail, F f) {
  auto d = LookupDC(dc);
  if (!d) return fail;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  return f(*d);
}
bool Remove(HGDIOBJ handle);
// The stock objects (created on first use).
HGDIOBJ StockHandle(int index);
std::shared_ptr<Bitmap> StockBitmap();  // 1 x 1 monochrome
HGDIOBJ StockBitmapHandle();
// A brush handle or a system colour index + 1.
std::shared_ptr<Brush> ResolveBrush(HBRUSH brush);

// ---- surfaces (surface.cpp)
std::shared_ptr<PfDrawSurface> MakeBitmapSurface(std::shared_ptr<Bitmap> bitmap);

// ---- coordinates (dc.cpp): logical to device through the mapping mode
QPoint ToDevice(const DcState& state, int x, int y);
QRect ToDeviceRect(const DcState& state, int left, int top, int right, int bottom);
// Device to logical, the inverse of ToDevice.
QPoint ToLogical(const DcState& state, int x, int y);
// A pen's width in pixels (0 and 1 are one pixel).
inline int DevicePenWidth(int width) { return std::max(width, 1); }

// ---- drawing (draw.cpp)

// "Everything" for a clip region: larger than any surface.
inline const QRect kEverything(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);

// One drawing call on a DC: the surface locked, the effective clip worked out.
class DrawScope {
 public:
  explicit DrawScope(DC& dc);
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;
  bool ok() const { return ok_; }
  QImage* image() const { return access_.image; }
  QPainter* devicePainter() const { return access_.painter; }
  const QRegion& clip() const { return clip_; }
  QRect bounds() const { return bounds_; }  // the surface's rectangle
  void Touch(const QRect& r) { changed_ |= r; }

 private:
  DC& dc_;
  std::shared_ptr<PfDrawSurface> surface_;
  PfDrawSurface::Access access_;
  QRegion clip_;
  QRect bounds_;
  QRect changed_;
  bool ok_ = false;
};

// Pixels of a cosmetic line, in device coordinates.
using PixelList = std::vector<QPoint>;
// The pixels of the segment a -> b without b; the pen's dash pattern is
// applied from `offset`, which moves on by the length drawn.
void LinePixels(QPoint a, QPoint b, int style, int& offset, PixelList& out);
// Draws with the DC's raster operation: `paint` paints in device coordinates
// onto a painter (copy mode straight on the surface, else onto a layer that
// is combined pixel by pixel); `pixels` are set in `pixelColor`.
void Render(DC& dc, const QRect& deviceBounds, const std::function<void(QPainter&)>& paint,
            const PixelList* pixels = nullptr, COLORREF pixelColor = 0);
// Fills a device region with a brush, whatever the DC's raster operation
// (FillRect and the brush fills are pattern copies).
void FillDevice(DC& dc, const QRegion& region, const QBrush& brush);
// The Qt brush for a GDI brush in this DC (a monochrome pattern in its colours);
// Qt::NoBrush for a null brush.
QBrush MakeQBrush(const DC& dc, const Brush& brush);
COLORREF PenColor(const DC& dc);
bool PenIsNull(const DC& dc);
bool PenIsCosmetic(const DC& dc);  // drawn by the pixel rasteriser
QPen MakeQPen(const DC& dc);
// Binary raster operation on 24-bit colours.
QRgb Rop2(int rop, QRgb pen, QRgb dst);
// Ternary raster operation on 24-bit colours.
QRgb Rop3(DWORD rop, QRgb pattern, QRgb src, QRgb dst);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
// Combines a source image (already at destination size, placed at
// `destRect` in device coordinates) with the surface through a ternary ROP.
// `transparentKey`, when set, leaves those source pixels out, and so does a
// source alpha below 128 (pixels the source does not have). False when the
// surface takes no drawing (a printer outside a page, or after its job was
// aborted).
bool Blend(DC& dc, const QRect& destRect, const QImage& source, DWORD rop,
           std::optional<QRgb> transparentKey = std::nullopt);
// The same within a drawing call already begun (the surface locked once).
bool Blend(DrawScope& scope, DC& dc, const QRect& destRect, const QImage& source, DWORD rop,
           std::optional<QRgb> transparentKey = std::nullopt);

// ---- bitmaps (dib.cpp)
int DibStride(int width, int bits);
int DibColorCount(const BITMAPINFOHEADER& header);
// The layout of a DIB as a header describes it.
struct DibFormat {
  int width = 0;
  int height = 0;  // rows, always positive
  int bpp = 0;
  bool bottomUp = true;
  int stride = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // 16 and 32 bits: red, green, blue
  std::vector<QRgb> table;             // up to 8 bits
};
// False for a header this layer cannot read (compressed, odd depth, bad size).
// With DIB_PAL_COLORS the table holds indexes into a palette; the display
// has none, so an index stands for the grey level of its low byte.
bool ParseDib(const BITMAPINFO* info, UINT usage, DibFormat* format);
// `count` pixels from column x0 of a stored row, as 0xFFRRGGBB.
void ReadDibRow(const DibFormat& format, const unsigned char* row, int x0, int count, QRgb* out);
// Stores pixels into a row (up to 8 bits: the nearest colour of the table).
void WriteDibRow(const DibFormat& format, const QRgb* in, int x0, int count, unsigned char* row);
// The DIB pixels of the top-down rectangle `area` as RGB32 (null image when
// the format is not supported).
QImage DibToImage(const BITMAPINFO* info, const void* bits, UINT usage, const QRect& area);
// Writes the image's pixels of `area` (top-down rows) into DIB bits of the
// format of `info`.
void ImageToDib(const QImage& image, const QRect& area, const BITMAPINFO* info, void* bits);
// Nearest-neighbour scaling with mirroring, as GDI's deleting stretch modes do.
QImage ScaleNearest(const QImage& source, int width, int height, bool mirrorX, bool mirrorY);

// ---- fonts and text (text.cpp)
QFont FontOf(const DC& dc);
bool FontsAvailable();

// System colours (syscolors.cpp).
COLORREF SysColor(int index);

// ---- palettes (palette.cpp)
// Entry i of the display's fixed 256-entry palette.
PALETTEENTRY SystemPaletteEntry(int index);
// The stock palette: the display's 20 static colours.
std::shared_ptr<Palette> NewDefaultPalette();

}  // namespace pf_gdi
