// Icons, cursors and bitmaps of a module's resources (the image files the
// resource scripts name, compiled into the module), and the same from files.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

#include "controls_internal.h"
#include "pf/win_errors.h"

namespace pf_controls {

namespace {

// Turns image resources and image files into icon, cursor and bitmap handles. PfFindResource or
// ReadFile supplies the raw bytes, Qt decodes them, and PfCreateIconFromImage or
// PfCreateBitmapFromImage makes the handle. Icons and cursors from a module go through
// LoadIconResource, which keeps them in a cache guarded by a mutex; bitmaps and images from files
// are made anew on each call. LoadImageA sorts requests by source and type and sends them down
// these paths. InstallIconLoader registers IconLoader, the way in for icons asked for by number
// alone.
constexpr UINT kSizeGripBitmap = 32766;  // the platform's standard size-grip bitmap

struct Decoded {
  QImage image;
  int xHotspot = 0;
  int yHotspot = 0;
};

// Reads a little-endian 16-bit value, so the bytes 0x20 0x01 give 0x0120. The caller makes sure
// that `at + 1` lies in the data.
unsigned Word(const unsigned char* data, std::size_t at) {
  return static_cast<unsigned>(data[at]) | (static_cast<unsigned>(data[at + 1]) << 8);
}

// Decodes an .ico or .cur file (bytes): the image nearest the size asked
// (0: the platform's icon size), with the cursor's hot spot.
Decoded DecodeIconFile(const unsigned char* data, std::size_t size, bool cursor, int width, int height) {
  Decoded out;
  if (size < 6 || Word(data, 0) != 0) return out;
  const unsigned count = Word(data, 4);
  // The directory is a 6-byte header and 16 bytes per entry, so three images need at least 54
  // bytes. This check covers the entry reads below.
  if (count == 0 || size < 6 + 16u * count) return out;
  if (width <= 0) width = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  if (height <= 0) height = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  // Pick the directory entry nearest in size (0 in the directory means 256).
  unsigned best = 0;
  long bestScore = -1;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* entry = data + 6 + 16 * i;
    const int w = entry[0] ? entry[0] : 256;
    const int h = entry[1] ? entry[1] : 256;
    const long score = static_cast<long>(std::abs(w - width)) + std::abs(h - height);
    // The score is the difference in width plus that in height. Asked for 32 x 32, square entries
    // of 16 and 48 both score 32, and the strict comparison keeps the first.
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  const unsigned char* entry = data + 6 + 16 * best;
  if (cursor) {
    // In a cursor's directory these two words hold the hot spot; in an icon's they mean something
    // else, so they are read for cursors only.
    out.xHotspot = static_cast<int>(Word(entry, 4));
    out.yHotspot = static_cast<int>(Word(entry, 6));
  }
  // This deep copy lets the type word be changed below without writing to the caller's bytes.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Qt's reader takes cursors as icons: the directory differs in its type
  // word only.
  if (cursor) bytes[2] = 1;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  if (reader.imageCount() > 0 && static_cast<int>(best) < reader.imageCount()) reader.jumpToImage(static_cast<int>(best));
  QImage image = reader.read();
  if (image.isNull()) return out;
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.width() != width || image.height() != height) {
    // The hot spot is scaled with the image: (10, 16) in a 32 x 32 cursor becomes (15, 24) at 48 x
    // 48. The factors need the old size, so they are taken before the image is replaced.
    const double sx = static_cast<double>(width) / image.width();
    const double sy = static_cast<double>(height) / image.height();
    out.xHotspot = static_cast<int>(out.xHotspot * sx);
    out.yHotspot = static_cast<int>(out.yHotspot * sy);
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  out.image = image;
  return out;
}

QImage DecodeBitmapFile(const unsigned char* data, std::size_t size) {
  QImage image;
  image.loadFromData(data, static_cast<int>(size), "BMP");
  return image;
}

const PfImageResource* FindImage(HINSTANCE instance, UINT type, UINT id) {
  return static_cast<const PfImageResource*>(PfFindResource(instance, type, id));
}

// Icons and cursors are shared: the same request gives the same handle.
struct IconCache {
  std::mutex mutex;
  std::map<std::tuple<HINSTANCE, UINT, bool, int, int>, HICON> icons;
};

IconCache& Cache() {
  // Allocated once and never freed, so that the cache stays usable while other static objects are
  // destroyed at exit.
  static auto* cache = new IconCache;
  return *cache;
}

HBITMAP SizeGripBitmap() {
  QImage image(13, 13, QImage::Format_RGB32);
  image.fill(PfQColor(GetSysColor(COLOR_3DFACE)));
  QPainter painter(&image);
  for (int line = 0; line < 3; ++line) {
    // Offsets 1, 5 and 9 give three diagonal ridges from the bottom edge to the right edge, each
    // one highlight line followed by two shadow lines.
    const int offset = 4 * line + 1;
    painter.setPen(PfQColor(GetSysColor(COLOR_3DHIGHLIGHT)));
    painter.drawLine(offset, 12, 12, offset);
    painter.setPen(PfQColor(GetSysColor(COLOR_3DSHADOW)));
    painter.drawLine(offset + 1, 12, 12, offset + 1);
    painter.drawLine(offset + 2, 12, 12, offset + 2);
  }
  painter.end();
  return PfCreateBitmapFromImage(image);
}

bool ReadFile(const char* path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  // An empty file still counts as read and fails later, in decoding, so LoadImageA reports bad
  // data and not a missing file.
  return true;
}

HICON IconLoader(HINSTANCE instance, LPCSTR name, bool isCursor) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  return LoadIconResource(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)), isCursor);
}

}  // namespace

HICON LoadIconResource(HINSTANCE instance, UINT id, bool cursor, int width, int height) {
  // Resolved before the key is built, so that null and the program's own module share a cache
  // entry.
  if (!instance) instance = PfProgramModule();
  const auto key = std::make_tuple(instance, id, cursor, width, height);
  IconCache& cache = Cache();
  {
    // The lock covers the lookup only; decoding runs without it, so two threads may decode the
    // same icon at once.
    std::lock_guard<std::mutex> guard(cache.mutex);
    const auto found = cache.icons.find(key);
    if (found != cache.icons.end()) return found->second;
  }
  const PfImageResource* resource = FindImage(instance, cursor ? PF_RT_CURSOR : PF_RT_ICON, id);
  if (!resource) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const Decoded decoded = DecodeIconFile(resource->data, resource->size, cursor, width, height);
  if (decoded.image.isNull()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HICON icon = PfCreateIconFromImage(decoded.image, decoded.xHotspot, decoded.yHotspot, cursor);
  std::lock_guard<std::mutex> guard(cache.mutex);
  // When another thread has stored the same icon in the meantime, its handle wins and this one is
  // destroyed, so both callers share one handle.
  const auto [at, inserted] = cache.icons.emplace(key, icon);
  if (!inserted) {
    DestroyIcon(icon);
    return at->second;
  }
  return icon;
}

HBITMAP LoadBitmapResource(HINSTANCE instance, UINT id) {
  const PfImageResource* resource = FindImage(instance, PF_RT_BITMAP, id);
  if (!resource) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const QImage image = DecodeBitmapFile(resource->data, resource->size);
  if (image.isNull()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return PfCreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
}

void InstallIconLoader() { PfSetIconResourceLoader(&IconLoader); }

}  // namespace pf_controls

using namespace pf_controls;

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (!name || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  // The size grip is drawn in code with the current system colours; the same id with a module is
  // looked up as an ordinary resource.
  if (!instance && id == kSizeGripBitmap) return SizeGripBitmap();
  return LoadBitmapResource(instance, id);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (flags & LR_LOADFROMFILE) {
    std::string bytes;
    if (!name || IS_INTRESOURCE(name) || !ReadFile(name, &bytes)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (type == IMAGE_BITMAP) {
      QImage image = DecodeBitmapFile(data, bytes.size());
      if (image.isNull()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
      }
      if (width > 0 && height > 0) image = image.scaled(width, height);
      return PfCreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
    }
    const bool cursor = type == IMAGE_CURSOR;
    const Decoded decoded = DecodeIconFile(data, bytes.size(), cursor, width, height);
    if (decoded.image.isNull()) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    return PfCreateIconFromImage(decoded.image, decoded.xHotspot, decoded.yHotspot, cursor);
  }
  if (!name || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  switch (type) {
    case IMAGE_BITMAP: {
      HBITMAP bitmap = LoadBitmapA(instance, name);
      if (bitmap && width > 0 && height > 0) {
        const QImage scaled = PfBitmapImage(bitmap).scaled(width, height);
        // The unscaled bitmap was made for this call alone, so it is released once its scaled copy
        // exists.
        DeleteObject(bitmap);
        bitmap = PfCreateBitmapFromImage(scaled);
      }
      return bitmap;
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR:
      if (!instance) {
        return type == IMAGE_ICON ? static_cast<HANDLE>(LoadIconA(nullptr, name))
                                  : static_cast<HANDLE>(LoadCursorA(nullptr, name));
      }
      // LR_DEFAULTSIZE passes 0, which DecodeIconFile replaces with the system's icon or cursor
      // size.
      return LoadIconResource(instance, id, type == IMAGE_CURSOR, (flags & LR_DEFAULTSIZE) ? 0 : width,
                              (flags & LR_DEFAULTSIZE) ? 0 : height);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}
