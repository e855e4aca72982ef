// Device contexts: creation, the state they keep, coordinates and the
// device's capabilities.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <strings.h>

#include "gdi_internal.h"
#include "pf/win_errors.h"

// Builds device contexts, holds the drawing state that belongs to each and answers questions about
// the device behind them. A creation function fills a DC with stock objects and hands it to
// Insert, which yields the handle; later calls find the DC by that handle, mostly through WithDC.
// A window or device DC holds a surface, while a memory DC takes its surface from the bitmap in
// its state. The origin, extent and map mode setters change the numbers that ToDevice and
// ToLogical read, so they affect coordinates converted afterwards. SaveDC and RestoreDC copy that
// whole state to and from a stack in the DC.
PfDrawSurface::~PfDrawSurface() = default;

// The base class has no region to report: it returns false and leaves the output untouched, so a
// caller must test the result before reading the region.
bool PfDrawSurface::VisibleRegion(QRegion*) const { return false; }

namespace {

QSize ScreenSize() {
  // The application object may be absent or a plain QCoreApplication, which has no screens. The
  // cast is then null and the fixed size below is used, as it is when no primary screen exists.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
  }
  return QSize(1280, 1024);
}

}  // namespace

int PfDrawSurface::DeviceCaps(int index) const {
  const QSize screen = ScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Pixels become millimetres at 96 dots per inch: a width of 1280 gives 1280 * 25.4 / 96 =
    // 338.67, so 339. The resolution must stay in step with LOGPIXELSX and LOGPIXELSY below.
    case HORZSIZE: return static_cast<int>(std::lround(screen.width() * 25.4 / 96));
    case VERTSIZE: return static_cast<int>(std::lround(screen.height() * 25.4 / 96));
    case HORZRES:
    case DESKTOPHORZRES: return screen.width();
    case VERTRES:
    case DESKTOPVERTRES: return screen.height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7E00;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
             RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect above: sqrt(36² + 36²) = 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
  }
}

namespace pf_gdi {

DC::~DC() = default;

// A memory DC gets a surface built from its current bitmap on each call, so a newly selected
// bitmap takes effect at the next call. With no bitmap the stock one stands in.
std::shared_ptr<PfDrawSurface> DC::Surface() {
  if (!memory) return surface;
  return MakeBitmapSurface(state.bitmap ? state.bitmap : StockBitmap());
}

namespace {

// One axis of the mapping: (value - from) * numerator / denominator + to,
// rounded to the nearest integer and kept inside int.
int MapAxis(int value, int from, int numerator, int denominator, int to) {
  // The subtraction is done in 64 bits because two ints can differ by more than an int holds. The
  // denominator is an extent and must not be 0; SetExtent refuses zeros and FitIsotropic keeps its
  // results at 1 or more in size.
  const double scaled = static_cast<double>(static_cast<std::int64_t>(value) - from) * numerator / denominator;
  const double mapped = std::round(scaled) + to;
  // Clamping comes before the cast because converting a double outside the range of int is
  // undefined.
  return static_cast<int>(std::clamp<double>(mapped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Maps window to viewport. With window origin 10 and extent 100, viewport origin 5 and extent 200,
// x = 60 gives (60 - 10) * 200 / 100 + 5 = 105.
QPoint ToDevice(const DcState& s, int x, int y) {
  return QPoint(MapAxis(x, s.windowOrg.x(), s.viewportExt.width(), s.windowExt.width(), s.viewportOrg.x()),
                MapAxis(y, s.windowOrg.y(), s.viewportExt.height(), s.windowExt.height(), s.viewportOrg.y()));
}

// The same formula with window and viewport exchanged. Rounding can make a round trip inexact:
// with window extent 3 and viewport extent 1, logical 1 maps to device 0, which maps back to 0.
QPoint ToLogical(const DcState& s, int x, int y) {
  return QPoint(MapAxis(x, s.viewportOrg.x(), s.windowExt.width(), s.viewportExt.width(), s.windowOrg.x()),
                MapAxis(y, s.viewportOrg.y(), s.windowExt.height(), s.viewportExt.height(), s.windowOrg.y()));
}

QRect ToDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
  const QPoint a = ToDevice(s, left, top);
  const QPoint b = ToDevice(s, right, bottom);
  // Extents of opposite sign flip an axis, so the mapped corners may arrive in reverse order.
  // Sorting them keeps width and height from going negative; right and bottom stay exclusive, so
  // 10 to 30 covers pixels 10 to 29.
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
  return QRect(l, t, r - l, bt - t);
}

namespace {

// The display as a surface: a DC on it measures and answers device
// questions; what is drawn on it goes nowhere.
class ScreenSurface : public PfDrawSurface {
 public:
  // Returns with the mutex held until Unlock, so the calls must be paired, and a thread must not
  // lock twice because the mutex is not recursive. The one-pixel image gives callers a valid
  // target without storing a screen's worth of pixels.
  Access Lock() override {
    mutex_.lock();
    if (image_.isNull()) image_ = QImage(1, 1, QImage::Format_RGB32);
    return Access{&image_, nullptr};
  }
  void Unlock(const QRect&) override { mutex_.unlock(); }

 private:
  std::mutex mutex_;
  QImage image_;
};

// Each object is stored with its handle, and the two must be kept in step. No bitmap is set here;
// CreateCompatibleDC adds that for memory DCs.
void InitState(DcState& s) {
  s.pen = LookupAs<Pen>(GetStockObject(BLACK_PEN));
  s.penHandle = GetStockObject(BLACK_PEN);
  s.brush = LookupAs<Brush>(GetStockObject(WHITE_BRUSH));
  s.brushHandle = GetStockObject(WHITE_BRUSH);
  s.font = LookupAs<Font>(GetStockObject(SYSTEM_FONT));
  s.fontHandle = GetStockObject(SYSTEM_FONT);
}

// Allocated on first use and never freed, as is the mutex below, so both remain usable while other
// static objects are destroyed at exit.
PfDeviceDCFactory& DeviceFactory() {
  static auto* factory = new PfDeviceDCFactory;
  return *factory;
}
std::mutex& DeviceFactoryMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

}  // namespace
}  // namespace pf_gdi

using namespace pf_gdi;

// The DC shares ownership of the surface, while the clip region is copied, so the caller's region
// need not outlive the call. A null surface gives a null handle.
HDC PfCreateSurfaceDC(std::shared_ptr<PfDrawSurface> surface, const QRegion* systemClip) {
  if (!surface) return nullptr;
  auto dc = std::make_shared<DC>();
  dc->surface = std::move(surface);
  if (systemClip) dc->systemClip = *systemClip;
  InitState(dc->state);
  return static_cast<HDC>(Insert(std::move(dc)));
}

// Replaces the factory that CreateDCA uses for anything but the display. An empty one makes those
// calls fail with ERROR_INVALID_PRINTER_NAME.
void PfSetDeviceDCFactory(PfDeviceDCFactory factory) {
  std::lock_guard<std::mutex> guard(DeviceFactoryMutex());
  DeviceFactory() = std::move(factory);
}

// The reference is only checked for validity; nothing is copied from it, and null is accepted. The
// new DC starts with the stock objects and the stock bitmap.
HDC CreateCompatibleDC(HDC reference) {
  if (reference && !LookupDC(reference)) return nullptr;
  auto dc = std::make_shared<DC>();
  dc->memory = true;
  InitState(dc->state);
  dc->state.bitmap = StockBitmap();
  dc->state.bitmapHandle = StockBitmapHandle();
  return static_cast<HDC>(Insert(std::move(dc)));
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  if (driver && strcasecmp(driver, "DISPLAY") == 0) {
    return PfCreateSurfaceDC(std::make_shared<ScreenSurface>());
  }
  // The factory is copied under the lock but called after its release, so it may itself call
  // CreateDCA or PfSetDeviceDCFactory without deadlocking.
  PfDeviceDCFactory factory;
  {
    std::lock_guard<std::mutex> guard(DeviceFactoryMutex());
    factory = DeviceFactory();
  }
  if (!factory) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return factory(driver, device, output, initData);
}

BOOL DeleteDC(HDC dc) {
  auto d = LookupDC(dc);
  if (!d) return FALSE;
  return Remove(dc) ? TRUE : FALSE;
}

// The result is the stack depth after the push, so levels start at 1 and 0 is left to mean
// failure.
int SaveDC(HDC dc) {
  return WithDC(dc, 0, [](DC& d) {
    d.saved.push_back(d.state);
    return static_cast<int>(d.saved.size());
  });
}

BOOL RestoreDC(HDC dc, int savedDc) {
  return WithDC(dc, FALSE, [&](DC& d) {
    const int count = static_cast<int>(d.saved.size());
    // A negative number counts back from the newest level. With three saved, -1 gives 3 and -3
    // gives 1, while 0 and -4 both give 0 and are refused.
    const int level = savedDc < 0 ? count + 1 + savedDc : savedDc;
    if (level < 1 || level > count) return FALSE;
    d.state = d.saved[static_cast<std::size_t>(level - 1)];
    // The restored level and those above it are dropped: restoring 2 of 3 leaves one. The copy
    // above must come first, since this destroys its source.
    d.saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
  });
}

int GetDeviceCaps(HDC dc, int index) {
  auto d = LookupDC(dc);
  if (!d) return 0;
  // Memory DCs created here have no surface of their own, so they answer as the display does,
  // except for the colour depth, which follows the selected bitmap.
  if (d->memory) {
    static const PfDrawSurface* display = new ScreenSurface;
    if (index == BITSPIXEL) {
      std::lock_guard<std::recursive_mutex> guard(d->mutex);
      return d->state.bitmap && d->state.bitmap->mono ? 1 : 32;
    }
    return display->DeviceCaps(index);
  }
  return d->surface->DeviceCaps(index);
}

// Generates a getter that reads one state field inside WithDC and returns `fail` when the handle
// does not resolve.
#define PF_DC_GETTER(Name, Type, field, fail)                                                    \
  Type Name(HDC dc) {                                                                            \
    return WithDC(dc, static_cast<Type>(fail), [&](DC& d) { return static_cast<Type>(d.state.field); }); \
  }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return WithDC(dc, CLR_INVALID, [&](DC& d) {
    COLORREF previous = d.state.bkColor;
    // Clearing the top byte means a stored colour can never equal CLR_INVALID, so the previous
    // colour returned here is distinct from a failure.
    d.state.bkColor = color & 0x00FFFFFFu;
    return previous;
  });
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
  return WithDC(dc, CLR_INVALID, [&](DC& d) {
    COLORREF previous = d.state.textColor;
    d.state.textColor = color & 0x00FFFFFFu;
    return previous;
  });
}
PF_DC_GETTER(GetBkColor, COLORREF, bkColor, CLR_INVALID)
PF_DC_GETTER(GetTextColor, COLORREF, textColor, CLR_INVALID)
PF_DC_GETTER(GetBkMode, int, bkMode, 0)

int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDC(dc, 0, [&](DC& d) { return std::exchange(d.state.bkMode, mode); });
}
// The valid modes run without gaps from R2_BLACK to R2_WHITE. Anything else returns 0 and leaves
// the state alone.
int SetROP2(HDC dc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return WithDC(dc, 0, [&](DC& d) { return std::exchange(d.state.rop2, mode); });
}

namespace {
void Out(LPPOINT p, QPoint v) {
  if (p) *p = POINT{v.x(), v.y()};
}
}  // namespace

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    Out(previous, d.state.brushOrg);
    d.state.brushOrg = QPoint(x, y);
    return TRUE;
  });
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    Out(previous, d.state.windowOrg);
    d.state.windowOrg = QPoint(x, y);
    return TRUE;
  });
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    Out(previous, d.state.viewportOrg);
    d.state.viewportOrg = QPoint(x, y);
    return TRUE;
  });
}
// The shift is added in device units, unaffected by the extents. DrawStateA uses this to move a
// callback's drawing.
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return WithDC(dc, FALSE, [&](DC& d) {
    Out(previous, d.state.viewportOrg);
    d.state.viewportOrg += QPoint(dx, dy);
    return TRUE;
  });
}

// Converts the points in place, all within one WithDC call and so with one mapping. A count of 0
// succeeds if the handle is valid and `points` is not null.
BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
  if (!points || count < 0) return FALSE;
  return WithDC(dc, FALSE, [&](DC& d) {
    for (int i = 0; i < count; ++i) {
      const QPoint p = ToDevice(d.state, points[i].x, points[i].y);
      points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
  });
}

namespace {

void OutSize(LPSIZE p, QSize v) {
  if (p) *p = SIZE{v.width(), v.height()};
}

bool ScalableMode(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// MM_ISOTROPIC: the axis whose viewport/window ratio is larger in size is
// shrunk to the other's ratio, its sign kept.
void FitIsotropic(DcState& s) {
  // Widened before abs, because the size of the smallest int does not fit in an int. The products
  // below also need 64 bits.
  const std::int64_t wx = std::abs(static_cast<std::int64_t>(s.windowExt.width()));
  const std::int64_t wy = std::abs(static_cast<std::int64_t>(s.windowExt.height()));
  const std::int64_t vx = std::abs(static_cast<std::int64_t>(s.viewportExt.width()));
  const std::int64_t vy = std::abs(static_cast<std::int64_t>(s.viewportExt.height()));
  const auto shrunk = [](std::int64_t keep, std::int64_t num, std::int64_t den, int sign) {
    // Adding half the divisor rounds to nearest, and the minimum of 1 stops an extent becoming 0,
    // which ToLogical would divide by.
    const std::int64_t size = std::max<std::int64_t>(1, (keep * num + den / 2) / den);
    return static_cast<int>(std::min<std::int64_t>(size, std::numeric_limits<int>::max())) * sign;
  };
  // Compares vx / wx with vy / wy by cross multiplication, avoiding fractions. Window 100 by 100
  // with viewport 200 by 300 gives 20000 < 30000, so the height becomes 200 * 100 / 100 = 200.
  if (vx * wy < vy * wx) {
    s.viewportExt.setHeight(shrunk(vx, wy, wx, s.viewportExt.height() < 0 ? -1 : 1));
  } else if (vy * wx < vx * wy) {
    s.viewportExt.setWidth(shrunk(vy, wx, wy, s.viewportExt.width() < 0 ? -1 : 1));
  }
}

// Sets the window or viewport extent of a DC in a scalable mode.
BOOL SetExtent(HDC dc, int x, int y, LPSIZE previous, QSize DcState::*extent) {
  // A zero extent would end up as a divisor in MapAxis.
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDC(dc, FALSE, [&](DC& d) {
    OutSize(previous, d.state.*extent);
    // In MM_TEXT the extents stay at 1 by 1. The call still succeeds and has already reported the
    // current extent.
    if (!ScalableMode(d.state.mapMode)) return TRUE;
    d.state.*extent = QSize(x, y);
    // Setting either extent refits the viewport, which can only shrink. A caller should therefore
    // set the window extent first, or a viewport already chosen may be cut down.
    if (d.state.mapMode == MM_ISOTROPIC) FitIsotropic(d.state);
    return TRUE;
  });
}

}  // namespace

int SetMapMode(HDC dc, int mode) {
  if (mode != MM_TEXT && !ScalableMode(mode)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto d = LookupDC(dc);
  if (!d) return 0;
  // The device's size, read before the DC is locked here (GetDeviceCaps locks
  // it itself).
  const QSize millimetres(GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE));
  const QSize pixels(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  const int previous = d->state.mapMode;
  // Choosing the current mode again returns early, so extents set by the caller survive.
  if (mode == previous) return previous;
  d->state.mapMode = mode;
  if (mode == MM_TEXT) {
    d->state.windowExt = d->state.viewportExt = QSize(1, 1);
  } else if (mode == MM_ISOTROPIC && millimetres.width() > 0 && millimetres.height() > 0 && pixels.width() > 0 &&
             pixels.height() > 0) {
    // Starts with units of a tenth of a millimetre and y growing upwards. A 1280 by 1024 screen,
    // 339 by 271 mm, gives window 3390 by 2710 and viewport 1280 by -1024, which the fit turns
    // into 1280 by -1023. MM_ANISOTROPIC instead keeps the extents it finds.
    d->state.windowExt = millimetres * 10;
    d->state.viewportExt = QSize(pixels.width(), -pixels.height());
    FitIsotropic(d->state);
  }
  return previous;
}

PF_DC_GETTER(GetMapMode, int, mapMode, 0)

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) {
  return SetExtent(dc, x, y, previous, &DcState::windowExt);
}

BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) {
  return SetExtent(dc, x, y, previous, &DcState::viewportExt);
}
