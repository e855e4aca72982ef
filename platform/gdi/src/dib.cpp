// Bitmaps: device-dependent bitmaps, DIB sections, and the conversions
// between DIB rows (1 to 32 bits, bottom-up or top-down) and 32-bit pixels.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {

namespace {

// The largest bitmap the layer makes (pixels), so that a damaged header
// cannot ask for more memory than any image the suite draws needs.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// A colour table entry is stored blue, green, red, then a reserved byte that is ignored here. qRgb
// makes the result opaque.
QRgb FromQuad(const unsigned char* quad) { return qRgb(quad[2], quad[1], quad[0]); }

// Gives the colours for an indexed image that brings none of its own: 2, 16 or 256 entries. Any
// other depth gets an empty table.
std::vector<QRgb> DefaultTable(int bpp) {
  std::vector<QRgb> table;
  if (bpp == 1) {
    table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  } else if (bpp == 4) {
    static const int kVga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                    {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : kVga) table.push_back(qRgb(c[0], c[1], c[2]));
  } else if (bpp == 8) {
    // The first 216 entries are a colour cube with six levels a channel, 51 apart, so a colour
    // sits at r * 36 + g * 6 + b and index 215 is white.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) table.push_back(qRgb(r * 51, g * 51, b * 51));
    // 40 greys fill the table up to 256 entries; dividing by 39 makes the last one exactly 255.
    for (int i = 0; i < 40; ++i) table.push_back(qRgb(i * 255 / 39, i * 255 / 39, i * 255 / 39));
  }
  return table;
}

// The masks of uncompressed 16-bit (5-5-5) and 32-bit pixels.
void SetDefaultMasks(DibFormat& f) {
  // Depths other than 16 and 32 leave the masks as they are, because their rows are read and
  // written without them.
  if (f.bpp == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  } else if (f.bpp == 32) {
    f.masks[0] = 0x00FF0000;
    f.masks[1] = 0x0000FF00;
    f.masks[2] = 0x000000FF;
  }
}

// Takes the bits under the mask and scales them to 0 to 255, rounding down. The mask has to be one
// unbroken run of bits, since its width is taken from the number of set bits. With mask 0x7C00 and
// value 0x4000 the shift is 10, v is 16 and max is 31, which gives 16 * 255 / 31 = 131.
int ChannelFromMask(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t v = (value & mask) >> shift;
  // Shifting a 32-bit value by 32 is undefined, so a mask of all 32 bits gets its maximum
  // separately. The product below is 64 bits wide for the same full mask.
  const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return static_cast<int>(static_cast<std::uint64_t>(v) * 255 / max);
}

// The reverse of ChannelFromMask, rounded to the nearest step so that a value which was read and
// is written back keeps its bits. For five bits, 131 becomes (131 * 31 + 127) / 255 = 16, the
// value that ChannelFromMask turned into 131.
std::uint32_t ChannelToMask(int channel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return (static_cast<std::uint32_t>((static_cast<std::uint64_t>(channel) * max + 127) / 255) << shift) & mask;
}

// Searches for the smallest squared distance in red, green and blue; alpha plays no part. On a tie
// the lowest index wins, because a later entry must be strictly closer. An empty table gives 0,
// which is then not a valid index.
int NearestIndex(const std::vector<QRgb>& table, QRgb colour) {
  int best = 0;
  // The largest possible distance is 3 * 255 * 255 = 195075, so the first entry always replaces
  // this start value.
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int dr = qRed(table[i]) - qRed(colour), dg = qGreen(table[i]) - qGreen(colour),
              db = qBlue(table[i]) - qBlue(colour);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Makes the Bitmap that the creating functions below build on, or sets the last error and returns
// null. The image holds 32-bit pixels even for a monochrome bitmap, which differs in its flag, its
// reported depth and its white start; others start black.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, bool mono) {
  // The product is formed in 64 bits, as two large int sizes could overflow and slip under the
  // limit.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) {
    SetLastError(width <= 0 || height <= 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->image = QImage(width, height, QImage::Format_RGB32);
  if (bitmap->image.isNull()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bitmap->image.fill(mono ? 0xFFFFFFFFu : 0xFF000000u);
  bitmap->mono = mono;
  bitmap->bitsPixel = mono ? 1 : 32;
  return bitmap;
}

// True for a memory DC that holds a monochrome bitmap or none at all. Any other DC, or an unknown
// handle, gives false. The DC's lock is held while its state is read.
bool DcHasMonoBitmap(HDC dc) {
  auto d = LookupAs<DC>(dc);
  if (!d || !d->memory) return false;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  return !d->state.bitmap || d->state.bitmap->mono;
}

}  // namespace

// Rounds a row up to a multiple of four bytes. Five 24-bit pixels take 120 bits: (120 + 31) / 32 =
// 4 double words, so 16 bytes of which the last is padding.
int DibStride(int width, int bits) {
  return static_cast<int>(((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4);
}

// The number of table entries that follow the header. A biClrUsed of 0 stands for the full table,
// and a count above the depth's range is cut back, so 20 colours at 4 bits count as 16. Depths
// above 8 bits report none, whatever biClrUsed says.
int DibColorCount(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return 0;
  const int full = 1 << header.biBitCount;
  if (header.biClrUsed == 0) return full;
  return static_cast<int>(std::min<DWORD>(header.biClrUsed, static_cast<DWORD>(full)));
}

// Checks the header and turns it into a DibFormat that the row functions can use. The result is
// written only on success, so a caller's format is untouched on failure. The memory after the
// header must really hold the table or masks the header promises; its length is not known here.
bool ParseDib(const BITMAPINFO* info, UINT usage, DibFormat* format) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  // A negative height marks a top-down image. It is widened before the sign changes, because the
  // lowest 32-bit value has no positive counterpart.
  const std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  if (static_cast<std::int64_t>(h.biWidth) * rows > kMaxPixels) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Run-length and other compressed forms are refused, as the row functions find a pixel by its
  // position in a row of fixed length. Bit masks are accepted at 16 and 32 bits.
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) {
    return false;
  }
  DibFormat f;
  f.width = h.biWidth;
  f.height = static_cast<int>(rows);
  f.bpp = bpp;
  f.bottomUp = h.biHeight > 0;
  f.stride = DibStride(f.width, bpp);
  // The table or masks are found by the size the header states, not by the size of the structure.
  const auto* after = reinterpret_cast<const unsigned char*>(info) + h.biSize;
  if (bpp <= 8) {
    const int count = DibColorCount(h);
    // With this usage the table holds 16-bit indexes instead of four-byte colours. No palette is
    // looked up: the low byte of each entry becomes a grey level, so 0x0080 gives grey 128.
    if (usage == DIB_PAL_COLORS) {
      const auto* indexes = reinterpret_cast<const WORD*>(after);
      for (int i = 0; i < count; ++i) {
        const int grey = indexes[i] & 0xFF;
        f.table.push_back(qRgb(grey, grey, grey));
      }
    } else {
      for (int i = 0; i < count; ++i) f.table.push_back(FromQuad(after + 4 * i));
    }
  } else if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(f.masks, after, sizeof(f.masks));
  } else {
    SetDefaultMasks(f);
  }
  *format = std::move(f);
  return true;
}

// Converts count pixels, starting at pixel x0 of a stored row, to opaque 32-bit pixels at out.
// Nothing checks the range against f.width, so callers clip first. An index past the end of a
// short colour table reads as black.
void ReadDibRow(const DibFormat& f, const unsigned char* row, int x0, int count, QRgb* out) {
  auto indexed = [&](int index) {
    return index < static_cast<int>(f.table.size()) ? (0xFF000000u | f.table[static_cast<std::size_t>(index)]) : 0xFF000000u;
  };
  // Preparing all 256 byte values costs 256 look-ups, which pays off once the row has more pixels
  // than that. The result is the same as in the loop below.
  if (f.bpp == 8 && count > 256) {
    // A long row of indexes: their colours once, then one look-up a pixel.
    QRgb colours[256];
    for (int index = 0; index < 256; ++index) colours[index] = indexed(index);
    const unsigned char* in = row + x0;
    for (int i = 0; i < count; ++i) out[i] = colours[in[i]];
    return;
  }
  for (int i = 0; i < count; ++i) {
    const int x = x0 + i;
    switch (f.bpp) {
      // The leftmost pixel is in the highest bit. Pixel 10 is in byte 1, and a shift of 7 - 2 = 5
      // brings its bit down.
      case 1: out[i] = indexed((row[x >> 3] >> (7 - (x & 7))) & 1); break;
      // An even pixel is in the upper half of its byte, an odd one in the lower half.
      case 4: out[i] = indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F); break;
      case 8: out[i] = indexed(row[x]); break;
      case 16: {
        const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
        out[i] = qRgb(ChannelFromMask(v, f.masks[0]), ChannelFromMask(v, f.masks[1]), ChannelFromMask(v, f.masks[2]));
        break;
      }
      case 24: out[i] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
      case 32: {
        const unsigned char* p = row + 4 * x;
        // The bytes are joined lowest first, whatever the machine's own order. The top byte is
        // widened to unsigned before its shift so that it does not run into the sign bit of an
        // int.
        const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // These masks match the layout of QRgb, so the pixel is taken over whole and its unused
        // top byte is replaced by full opacity.
        if (f.masks[0] == 0x00FF0000 && f.masks[1] == 0x0000FF00 && f.masks[2] == 0x000000FF) {
          out[i] = 0xFF000000u | (v & 0x00FFFFFFu);
        } else {
          out[i] = qRgb(ChannelFromMask(v, f.masks[0]), ChannelFromMask(v, f.masks[1]), ChannelFromMask(v, f.masks[2]));
        }
        break;
      }
      default: out[i] = 0xFF000000u; break;
    }
  }
}

// The counterpart of ReadDibRow: stores count pixels from in[0] onwards at pixel x0 of the row.
// Pixels outside that range and the padding keep their contents, even where 1-bit and 4-bit pixels
// share a byte with the range. Source alpha is dropped.
void WriteDibRow(const DibFormat& f, const QRgb* in, int x0, int count, unsigned char* row) {
  QRgb lastColour = 0;
  int lastIndex = -1;
  auto index = [&](QRgb colour) {
    colour |= 0xFF000000u;
    // Searching the table is the slow part, so the last answer is kept and a run of one colour is
    // searched once. A lastIndex of -1 means that nothing has been looked up yet.
    if (lastIndex < 0 || colour != lastColour) {
      lastColour = colour;
      lastIndex = f.table.empty() ? 0 : NearestIndex(f.table, colour);
    }
    return lastIndex;
  };
  for (int i = 0; i < count; ++i) {
    const int x = x0 + i;
    const QRgb c = in[i];
    switch (f.bpp) {
      case 1: {
        // The bit is set or cleared on its own, as the other seven belong to neighbouring pixels.
        const unsigned char bit = static_cast<unsigned char>(0x80u >> (x & 7));
        if (index(c) & 1) {
          row[x >> 3] |= bit;
        } else {
          row[x >> 3] &= static_cast<unsigned char>(~bit);
        }
        break;
      }
      case 4: {
        const int v = index(c) & 0x0F;
        unsigned char& b = row[x >> 1];
        // Replaces one half of the byte and keeps the other, which holds the neighbouring pixel.
        b = (x & 1) ? static_cast<unsigned char>((b & 0xF0) | v) : static_cast<unsigned char>((b & 0x0F) | (v << 4));
        break;
      }
      case 8: row[x] = static_cast<unsigned char>(index(c)); break;
      case 16: {
        const std::uint32_t v = ChannelToMask(qRed(c), f.masks[0]) | ChannelToMask(qGreen(c), f.masks[1]) |
                                ChannelToMask(qBlue(c), f.masks[2]);
        row[2 * x] = static_cast<unsigned char>(v & 0xFF);
        row[2 * x + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        break;
      }
      case 24:
        row[3 * x] = static_cast<unsigned char>(qBlue(c));
        row[3 * x + 1] = static_cast<unsigned char>(qGreen(c));
        row[3 * x + 2] = static_cast<unsigned char>(qRed(c));
        break;
      case 32: {
        // Bits outside the three masks come out as 0, so with the default masks the fourth byte is
        // 0 and not an opacity.
        const std::uint32_t v = ChannelToMask(qRed(c), f.masks[0]) | ChannelToMask(qGreen(c), f.masks[1]) |
                                ChannelToMask(qBlue(c), f.masks[2]);
        unsigned char* p = row + 4 * x;
        p[0] = static_cast<unsigned char>(v & 0xFF);
        p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
        p[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
        break;
      }
      default: break;
    }
  }
}

// Cuts an area, given in top-down coordinates with (0, 0) at the upper left, out of a DIB. The
// image has the size of the area even where that reaches past the DIB; those pixels are
// transparent. A null image means missing bits, an empty area, an unusable header or no memory.
QImage DibToImage(const BITMAPINFO* info, const void* bits, UINT usage, const QRect& area) {
  DibFormat f;
  if (!bits || area.isEmpty() || !ParseDib(info, usage, &f)) return QImage();
  const QRect inside = area & QRect(0, 0, f.width, f.height);
  // Alpha is needed only when part of the area has no pixels behind it. A full area is overwritten
  // pixel by pixel, so it needs no fill.
  const bool partial = inside != area;
  QImage image(area.size(), partial ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  if (partial) image.fill(0u);
  const auto* base = static_cast<const unsigned char*>(bits);
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // In a bottom-up DIB the top row is stored last: row 0 of 10 is stored row 9.
    const int stored = f.bottomUp ? f.height - 1 - y : y;
    const unsigned char* row = base + static_cast<std::ptrdiff_t>(stored) * f.stride;
    // Shifts the output to where the DIB begins within the area. For an area that starts at x =
    // -3, inside.x() is 0 and writing begins at column 3.
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y - area.y())) + (inside.x() - area.x());
    ReadDibRow(f, row, inside.x(), inside.width(), out);
  }
  return image;
}

// Writes the part of the image within area into the DIB at the same coordinates; nothing is moved
// or scaled. The area is cut to both the DIB and the image, and the rest of the DIB is left alone.
// With no bits or an unusable header it does nothing.
void ImageToDib(const QImage& image, const QRect& area, const BITMAPINFO* info, void* bits) {
  DibFormat f;
  if (!bits || !ParseDib(info, DIB_RGB_COLORS, &f)) return;
  const QRect inside = area & QRect(0, 0, f.width, f.height) & image.rect();
  auto* base = static_cast<unsigned char*>(bits);
  // The loop reads rows as QRgb, so any format without that 32-bit layout is converted first.
  const QImage src = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const int stored = f.bottomUp ? f.height - 1 - y : y;
    unsigned char* row = base + static_cast<std::ptrdiff_t>(stored) * f.stride;
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y)) + inside.x();
    WriteDibRow(f, in, inside.x(), inside.width(), row);
  }
}

// Each output pixel copies the source pixel at its position scaled down to a whole number, so no
// new colours arise. From 3 to 6 columns, x = 5 takes column 5 * 3 / 6 = 2, or column 0 when
// mirrored.
QImage ScaleNearest(const QImage& source, int width, int height, bool mirrorX, bool mirrorY) {
  if (width <= 0 || height <= 0 || source.isNull()) return QImage();
  // Both target formats have 32 bits a pixel, which the row loops rely on; the choice keeps alpha
  // if the source has it.
  const QImage src = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32)
                                              : source.convertToFormat(QImage::Format_RGB32);
  QImage out(width, height, src.format());
  const int sw = src.width(), sh = src.height();
  // The column mapping is the same for every row, so its divisions are done once.
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    int sx = static_cast<int>(static_cast<std::int64_t>(x) * sw / width);
    if (mirrorX) sx = sw - 1 - sx;
    columns[static_cast<std::size_t>(x)] = sx;
  }
  for (int y = 0; y < height; ++y) {
    int sy = static_cast<int>(static_cast<std::int64_t>(y) * sh / height);
    if (mirrorY) sy = sh - 1 - sy;
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = in[columns[static_cast<std::size_t>(x)]];
  }
  return out;
}

}  // namespace pf_gdi

using namespace pf_gdi;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!LookupDC(dc)) return nullptr;
  // An empty size is not an error here: the caller gets a monochrome bitmap of one pixel.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(Insert(NewBitmap(1, 1, true)));
  // The new bitmap follows what the DC holds. A memory DC with no bitmap, or with a monochrome
  // one, yields a monochrome bitmap; other DCs yield 32 bits.
  auto bitmap = NewBitmap(width, height, DcHasMonoBitmap(dc));
  return bitmap ? static_cast<HBITMAP>(Insert(std::move(bitmap))) : nullptr;
}

// Makes a bitmap of 1 or 32 bits; the other depths describe the caller's bits and are converted
// while reading. Bits of a depth not listed below are not read, and the bitmap keeps its initial
// fill.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool mono = bitsPerPixel == 1;
  auto bitmap = NewBitmap(width, height, mono);
  if (!bitmap) return nullptr;
  if (bits && (bitsPerPixel == 1 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32)) {
    DibFormat f;
    f.width = width;
    f.height = height;
    f.bpp = static_cast<int>(bitsPerPixel);
    // The caller's rows run from top to bottom, so row y is read straight at y times the stride.
    f.bottomUp = false;
    // Nine 1-bit pixels take (9 + 15) / 16 * 2 = 2 bytes here, where DibStride would give 4.
    f.stride = ((width * f.bpp + 15) / 16) * 2;  // rows of a device bitmap end on a word
    // Used at 1 bit, where 0 reads as black and 1 as white; deeper pixels do not consult the
    // table.
    f.table = DefaultTable(1);
    SetDefaultMasks(f);
    const auto* base = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < height; ++y) {
      ReadDibRow(f, base + static_cast<std::ptrdiff_t>(y) * f.stride, 0, width,
                 reinterpret_cast<QRgb*>(bitmap->image.scanLine(y)));
    }
  }
  return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

// Makes a bitmap whose pixel memory the caller can write to directly. That memory belongs to the
// Bitmap, and *bits is just a pointer into it. Memory from a file mapping is not supported, so a
// section handle is refused.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  // Cleared first, so that every failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (section) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  DibFormat f;
  if (!ParseDib(info, usage, &f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = NewBitmap(f.width, f.height, false);
  if (!bitmap) return nullptr;
  const std::size_t size = static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height);
  // Zeroed memory, so the section starts with index 0 or zero colour bits everywhere. It comes
  // from calloc and has to be released with free.
  bitmap->bits = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
  if (!bitmap->bits) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bitmap->bitsSize = size;
  bitmap->dibSection = true;
  bitmap->bitsPixel = f.bpp;
  // The section keeps its own description: a plain header with the colour
  // table (as RGB values) or the bit masks.
  BITMAPINFOHEADER header = info->bmiHeader;
  // The table is stored right after a plain header, and ParseDib finds it through biSize, so a
  // longer size from the caller must not survive.
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biSizeImage = static_cast<DWORD>(size);
  // The true length of the table, so that DibColorCount returns the same number when this
  // description is parsed again.
  header.biClrUsed = f.bpp <= 8 ? static_cast<DWORD>(f.table.size()) : 0;
  // At least 12 bytes follow the header, enough for the three masks of a 16-bit or 32-bit section.
  bitmap->info.resize(sizeof(BITMAPINFOHEADER) + std::max<std::size_t>(f.table.size() * 4, 12));
  std::memcpy(bitmap->info.data(), &header, sizeof(header));
  unsigned char* after = bitmap->info.data() + sizeof(BITMAPINFOHEADER);
  if (f.bpp <= 8) {
    for (std::size_t i = 0; i < f.table.size(); ++i) {
      // Palette indexes were already turned into colours by ParseDib, so the stored table has to
      // be read as DIB_RGB_COLORS, as DescribeRequest does.
      after[4 * i] = static_cast<unsigned char>(qBlue(f.table[i]));
      after[4 * i + 1] = static_cast<unsigned char>(qGreen(f.table[i]));
      after[4 * i + 2] = static_cast<unsigned char>(qRed(f.table[i]));
      after[4 * i + 3] = 0;
    }
  } else if (header.biCompression == BI_BITFIELDS) {
    std::memcpy(after, f.masks, sizeof(f.masks));
  }
  bitmap->LoadFromBits();
  if (bits) *bits = bitmap->bits;
  return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

namespace {

// Fills biSizeImage and, up to 8 bits, the colour table of a request.
void DescribeRequest(const Bitmap& bitmap, LPBITMAPINFO info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount)) * static_cast<DWORD>(rows);
  if (h.biBitCount > 8) return;
  std::vector<QRgb> table;
  // The section's own colours fit only a request of the same depth; any other depth gets the
  // default table.
  if (bitmap.dibSection && bitmap.bitsPixel == h.biBitCount) {
    DibFormat own;
    if (ParseDib(reinterpret_cast<const BITMAPINFO*>(bitmap.info.data()), DIB_RGB_COLORS, &own)) {
      table = own.table;
    }
  }
  if (table.empty()) table = DefaultTable(h.biBitCount);
  // 0 announces a full table, which is what the loop writes. The caller's memory must have room
  // for it after the header: 1024 bytes at 8 bits.
  h.biClrUsed = 0;
  auto* quads = reinterpret_cast<unsigned char*>(info) + h.biSize;
  const std::size_t full = std::size_t{1} << h.biBitCount;
  for (std::size_t i = 0; i < full; ++i) {
    // A section may have fewer colours than its depth allows; the remaining entries become black.
    const QRgb c = i < table.size() ? table[i] : 0u;
    quads[4 * i] = static_cast<unsigned char>(qBlue(c));
    quads[4 * i + 1] = static_cast<unsigned char>(qGreen(c));
    quads[4 * i + 2] = static_cast<unsigned char>(qRed(c));
    quads[4 * i + 3] = 0;
  }
}

}  // namespace

// Works in three ways. Without bits and with a bit count of 0 it describes the bitmap in the
// header; without bits but with a depth it completes the request; both return the bitmap's height.
// With bits it copies up to lines rows and returns how many were copied. A return of 0 can mean
// failure or that no row was in range.
int GetDIBits(HDC dc, HBITMAP bitmapHandle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
              UINT usage) {
  auto bitmap = LookupAs<Bitmap>(bitmapHandle);
  if (!bitmap || !info || !LookupDC(dc) || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Held to the end, so that the pixels cannot be changed by another holder of this lock between
  // the reload and the copy.
  std::lock_guard<std::mutex> guard(bitmap->mutex);
  // A program writes to a section through a plain pointer, with no call to announce it, so the
  // image is brought up to date before it is read.
  if (bitmap->dibSection) bitmap->LoadFromBits();
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits && h.biBitCount == 0) {
    // Describe the bitmap itself.
    if (bitmap->dibSection) {
      const auto* own = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap->info.data());
      // The caller's header size is put back after the copy, because it tells where the caller's
      // own table begins.
      const DWORD size = h.biSize;
      h = *own;
      h.biSize = size;
    } else {
      h.biWidth = bitmap->Width();
      h.biHeight = bitmap->Height();
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(bitmap->bitsPixel);
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount)) * static_cast<DWORD>(h.biHeight);
      h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
      h.biClrUsed = h.biClrImportant = 0;
    }
    return bitmap->Height();
  }
  if (h.biPlanes == 0) h.biPlanes = 1;
  if (h.biWidth <= 0 || h.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // This has to come before ParseDib, which reads the table back from info: with DIB_RGB_COLORS
  // the pixels are then matched to the very colours the caller receives.
  if (h.biBitCount <= 8 && h.biCompression == BI_RGB) DescribeRequest(*bitmap, info);
  if (h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)) {
    auto* masks = reinterpret_cast<DWORD*>(reinterpret_cast<unsigned char*>(info) + h.biSize);
    // Masks the caller has filled in are respected. Three zero masks are replaced, at 16 bits by
    // 5-6-5 rather than the 5-5-5 of an uncompressed image.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
      const bool sixteen = h.biBitCount == 16;
      masks[0] = sixteen ? 0xF800u : 0x00FF0000u;
      masks[1] = sixteen ? 0x07E0u : 0x0000FF00u;
      masks[2] = sixteen ? 0x001Fu : 0x000000FFu;
    }
  }
  if (h.biBitCount > 8) {
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount)) * static_cast<DWORD>(rows);
  }
  if (!bits) return bitmap->Height();
  DibFormat f;
  if (!ParseDib(info, usage, &f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int height = bitmap->Height();
  // If the request is wider than the bitmap, the rest of each row in the buffer is left as it was.
  const int width = std::min(f.width, bitmap->Width());
  auto* base = static_cast<unsigned char*>(bits);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    const std::int64_t scan = static_cast<std::int64_t>(start) + i;
    if (scan >= height || scan >= f.height) break;
    // Scan lines of a bottom-up request count from the bitmap's lowest row. With a height of 100
    // and start 10, the first line copied is y = 99 - 10 = 89.
    const int y = f.bottomUp ? height - 1 - static_cast<int>(scan) : static_cast<int>(scan);
    // The buffer begins with scan line start, so the row is placed by i and not by scan.
    unsigned char* row = base + static_cast<std::ptrdiff_t>(i) * f.stride;
    WriteDibRow(f, reinterpret_cast<const QRgb*>(bitmap->image.constScanLine(y)), 0, width, row);
    ++copied;
  }
  return copied;
}

// Returns a deep copy made under the lock, so later drawing on the bitmap does not show in it. An
// unknown handle gives a null image.
QImage PfBitmapImage(HBITMAP bitmapHandle) {
  auto bitmap = LookupAs<Bitmap>(bitmapHandle);
  if (!bitmap) return QImage();
  std::lock_guard<std::mutex> guard(bitmap->mutex);
  if (bitmap->dibSection) bitmap->LoadFromBits();
  return bitmap->image.copy();
}

HBITMAP PfCreateBitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  // NewBitmap checks the size and sets the depth; its black image is then replaced by the
  // converted one, which has no alpha.
  auto bitmap = NewBitmap(image.width(), image.height(), false);
  if (!bitmap) return nullptr;
  bitmap->image = image.convertToFormat(QImage::Format_RGB32);
  return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}
