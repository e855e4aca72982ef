// The table of GDI objects, the stock objects, and the calls that create,
// select, describe and delete pens, brushes and fonts.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Maps opaque handle values to shared objects, with one mutex guarding the map, the handle counter
// and the cached stock handles. Creation calls build an object and pass it to Insert; later calls
// turn the handle back into a shared reference through Lookup, which stays valid after the lock is
// released. SelectObject stores such a reference in the DC state, so deleting a selected object
// kills its handle while the DC can go on drawing with it. Stock objects and system colour brushes
// are made on first request and survive deletion.
struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
  // Handle values are never reused, and stay above the range of system
  // colour indexes + 1 that brush parameters also accept.
  std::uintptr_t next = 0x10000;
  // Indexed directly by stock number; a null slot means that object has not been made yet.
  std::array<HGDIOBJ, DC_PEN + 1> stock{};
  std::array<HGDIOBJ, COLOR_GRADIENTINACTIVECAPTION + 1> sysBrushes{};
  HGDIOBJ stockBitmap = nullptr;
};

// Initialisation of a function-local static is thread-safe, so threads may race to make the first
// call.
Table& TheTable() {
  // Never destroyed: objects may be released by threads still running at exit.
  static Table* table = new Table;
  return *table;
}

// The caller must hold `t.mutex`. StockHandle and the other lazy creators already own that
// non-recursive lock, so calling Insert from them would deadlock. Values run 0x10000, 0x10004,
// 0x10008 and so on.
HGDIOBJ InsertLocked(Table& t, std::shared_ptr<Object> object) {
  const std::uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

// Splits the packed style word into its fields. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH, for
// example, gives style PS_DASH, geometric true and a flat cap, while the absent join bits read as
// PS_JOIN_ROUND, which is zero. The top byte of the colour is dropped.
std::shared_ptr<Pen> NewPen(int style, int width, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  pen->style = style & PS_STYLE_MASK;
  pen->width = width;
  pen->color = color & 0x00FFFFFFu;
  pen->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  pen->endCap = style & PS_ENDCAP_MASK;
  pen->join = style & PS_JOIN_MASK;
  return pen;
}

std::shared_ptr<Brush> NewSolidBrush(COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->style = BS_SOLID;
  brush->color = color & 0x00FFFFFFu;
  return brush;
}

std::shared_ptr<Font> NewFont(LONG height, LONG weight, const char* face) {
  auto font = std::make_shared<Font>();
  font->lf.lfHeight = height;
  font->lf.lfWeight = weight;
  font->lf.lfCharSet = DEFAULT_CHARSET;
  // The LOGFONTA starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
  // stays terminated even when cut.
  std::strncpy(font->lf.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// Runs while StockHandle holds the table lock, so nothing called here may use Insert or Lookup. A
// number with no stock object, such as 9, gives null.
std::shared_ptr<Object> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return NewSolidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return NewSolidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return NewSolidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return NewSolidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return NewSolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH: {
      auto brush = std::make_shared<Brush>();
      brush->style = BS_NULL;
      return brush;
    }
    // Width 0 still draws: DevicePenWidth raises it to one pixel.
    case WHITE_PEN: return NewPen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return NewPen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return NewPen(PS_NULL, 0, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return NewFont(16, FW_NORMAL, "Courier");
    case ANSI_VAR_FONT: return NewFont(-11, FW_NORMAL, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return NewFont(16, FW_BOLD, "System");
    case DEFAULT_GUI_FONT: return NewFont(-11, FW_NORMAL, "MS Shell Dlg");
    case DEFAULT_PALETTE: return NewDefaultPalette();
    // The DC brush and pen, in the colours a new DC gives them.
    case DC_BRUSH: return NewSolidBrush(RGB(255, 255, 255));
    case DC_PEN: return NewPen(PS_SOLID, 0, 0);
    default: return nullptr;
  }
}

}  // namespace

HGDIOBJ Insert(std::shared_ptr<Object> object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.mutex);
  return InsertLocked(t, std::move(object));
}

// Returns shared ownership, so the object outlives a Remove on another thread. Null means an
// unknown or deleted handle; the last error is left for the caller to set.
std::shared_ptr<Object> Lookup(HGDIOBJ handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<DC> LookupDC(HDC dc) {
  auto result = LookupAs<DC>(dc);
  if (!result) SetLastError(ERROR_INVALID_HANDLE);
  return result;
}

bool Remove(HGDIOBJ handle) {
  Table& t = TheTable();
  std::shared_ptr<Object> doomed;  // released after the lock
  // Locals are destroyed in reverse order, so the guard declared after `doomed` unlocks first. The
  // destructor of a bitmap or DC then runs without holding up the table, and could use it without
  // deadlock.
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  // Deleting a stock object reports success but leaves it in place, so the cached handle stays
  // valid.
  if (it->second->stock) return true;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

HGDIOBJ StockHandle(int index) {
  if (index < 0 || index > DC_PEN) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (!t.stock[index]) {
    std::shared_ptr<Object> object = MakeStock(index);
    if (!object) return nullptr;
    // Set before the object enters the table, so no other thread can find it unmarked and remove
    // it.
    object->stock = true;
    t.stock[index] = InsertLocked(t, std::move(object));
  }
  return t.stock[index];
}

HGDIOBJ StockBitmapHandle() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (!t.stockBitmap) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    bitmap->image.fill(0xFFFFFFFFu);
    bitmap->mono = true;
    bitmap->bitsPixel = 1;
    bitmap->stock = true;
    t.stockBitmap = InsertLocked(t, std::move(bitmap));
  }
  return t.stockBitmap;
}

// StockBitmapHandle has released the table lock by the time LookupAs takes it again; the two steps
// cannot share one lock.
std::shared_ptr<Bitmap> StockBitmap() { return LookupAs<Bitmap>(StockBitmapHandle()); }

std::shared_ptr<Brush> ResolveBrush(HBRUSH brush) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Small values are colour indexes plus one: COLOR_WINDOW + 1 is 6 and resolves to index 5. Zero
  // falls through to Lookup and gives null. Real handles begin at 0x10000, so the two ranges
  // cannot meet.
  if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_GRADIENTINACTIVECAPTION) + 1) {
    return LookupAs<Brush>(GetSysColorBrush(static_cast<int>(value) - 1));
  }
  return LookupAs<Brush>(brush);
}

}  // namespace pf_gdi

using namespace pf_gdi;

HGDIOBJ GetStockObject(int object) { return StockHandle(object); }

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_GRADIENTINACTIVECAPTION) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (!t.sysBrushes[index]) {
    // The colour is read once, when the brush is first made; later calls return the same handle.
    auto brush = NewSolidBrush(SysColor(index));
    brush->stock = true;
    t.sysBrushes[index] = InsertLocked(t, std::move(brush));
  }
  return static_cast<HBRUSH>(t.sysBrushes[index]);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A negative width is stored as 0, which draws one pixel wide.
  return static_cast<HPEN>(Insert(NewPen(style, std::max(width, 0), color)));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Insert(NewSolidBrush(color))); }

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto source = LookupAs<Bitmap>(bitmap);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto brush = std::make_shared<Brush>();
  brush->style = BS_PATTERN;
  {
    std::lock_guard<std::mutex> guard(source->mutex);
    // The caller may have written straight into a DIB section's memory, so the image is brought up
    // to date first. LoadFromBits needs the bitmap's mutex held.
    if (source->dibSection) source->LoadFromBits();
    // A deep copy: later drawing on the bitmap, or deleting it, does not change the brush.
    brush->pattern = source->image.copy();
    brush->monoPattern = source->mono;
  }
  if (brush->pattern.isNull()) return nullptr;
  return static_cast<HBRUSH>(Insert(std::move(brush)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<Font>();
  object->lf = *font;
  // The caller's array may be filled to the last byte, so termination is forced here.
  object->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(Insert(std::move(object)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = Lookup(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::DC: return static_cast<DC*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
    // Icons have no OBJ_ code, so a live icon gives 0 without setting the last error.
    case Kind::Icon: return 0;
  }
  return 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = Lookup(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Shared size rule for all kinds: a null buffer returns the size needed, a short buffer gets a
  // truncated copy and the count copied, and a size of zero or less copies nothing and returns 0.
  auto copyOut = [&](const void* data, int dataSize) {
    if (!buffer) return dataSize;
    const int n = std::min(size, dataSize);
    if (n <= 0) return 0;
    std::memcpy(buffer, data, static_cast<std::size_t>(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: {
      const auto& pen = static_cast<const Pen&>(*o);
      LOGPEN lp{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color};
      return copyOut(&lp, sizeof(lp));
    }
    case Kind::Brush: {
      const auto& brush = static_cast<const Brush&>(*o);
      LOGBRUSH lb{brush.style, brush.color, 0};
      return copyOut(&lb, sizeof(lb));
    }
    case Kind::Font: return copyOut(&static_cast<const Font&>(*o).lf, sizeof(LOGFONTA));
    case Kind::Palette: {
      auto& palette = static_cast<Palette&>(*o);
      std::lock_guard<std::mutex> guard(palette.mutex);
      // A palette reports only its entry count, as a two-byte WORD, not the entries.
      const WORD count = static_cast<WORD>(palette.entries.size());
      return copyOut(&count, sizeof(count));
    }
    case Kind::Bitmap: {
      auto& bitmap = static_cast<Bitmap&>(*o);
      std::lock_guard<std::mutex> guard(bitmap.mutex);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = bitmap.Width();
      ds.dsBm.bmHeight = bitmap.Height();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(bitmap.bitsPixel);
      if (bitmap.dibSection) {
        ds.dsBm.bmWidthBytes = DibStride(bitmap.Width(), bitmap.bitsPixel);
        ds.dsBm.bmBits = bitmap.bits;
        std::memcpy(&ds.dsBmih, bitmap.info.data(), sizeof(BITMAPINFOHEADER));
        const auto& h = ds.dsBmih;
        // For BI_BITFIELDS the three colour masks, 12 bytes, directly follow the header; the size
        // check keeps the copy inside `info`.
        if (h.biCompression == BI_BITFIELDS && bitmap.info.size() >= sizeof(BITMAPINFOHEADER) + 12) {
          std::memcpy(ds.dsBitfields, bitmap.info.data() + sizeof(BITMAPINFOHEADER), 12);
        }
        if (ds.dsBmih.biSizeImage == 0) ds.dsBmih.biSizeImage = static_cast<DWORD>(bitmap.bitsSize);
        // A buffer too small for a DIBSECTION falls through to the plain BITMAP below, while a
        // null buffer is told the DIBSECTION size.
        if (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer) return copyOut(&ds, sizeof(DIBSECTION));
      } else {
        // Rows round up to 16 bits here: 17 monochrome pixels give (17 + 15) / 16 * 2 = 4 bytes.
        ds.dsBm.bmWidthBytes = ((bitmap.Width() * bitmap.bitsPixel + 15) / 16) * 2;
      }
      return copyOut(&ds.dsBm, sizeof(BITMAP));
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = LookupDC(dc);
  auto o = Lookup(object);
  if (!d || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The lock is recursive, so the region case can call SelectClipRgn on the same DC while holding
  // it.
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  DcState& s = d->state;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      previous = s.penHandle;
      // Reference and handle are updated together: drawing uses the reference, and the handle is
      // what the next selection returns as previous.
      s.pen = std::static_pointer_cast<Pen>(o);
      s.penHandle = object;
      return previous;
    case Kind::Brush:
      previous = s.brushHandle;
      s.brush = std::static_pointer_cast<Brush>(o);
      s.brushHandle = object;
      return previous;
    case Kind::Font:
      previous = s.fontHandle;
      s.font = std::static_pointer_cast<Font>(o);
      s.fontHandle = object;
      return previous;
    case Kind::Bitmap:
      // Only a memory DC takes a bitmap; other DCs draw on their own surface.
      if (!d->memory) return nullptr;
      previous = s.bitmapHandle;
      s.bitmap = std::static_pointer_cast<Bitmap>(o);
      s.bitmapHandle = object;
      return previous;
    case Kind::Region: {
      const int type = SelectClipRgn(dc, static_cast<HRGN>(object));
      // A region has no previous handle to return, so the clip result travels in the handle type,
      // with ERROR turned into -1.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(type == ERROR ? -1 : type));
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  auto o = Lookup(object);
  // DCs and icons are refused here; icons go through DestroyIcon instead.
  if (!o || o->kind == Kind::DC || o->kind == Kind::Icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return Remove(object) ? TRUE : FALSE;
}
