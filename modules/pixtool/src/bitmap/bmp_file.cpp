// BMP files: reading one from an open file (every header field checked
// against the file's size) and writing a bitmap as one.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "bitmap/bmp_record.h"
#include "files/path_helpers.h"
#include "pf/file_io.h"
#include "pf/win_errors.h"
#include "pixtool_pal.h"

namespace {

// Turns the bytes of a BMP file into a bitmap record and a DIB record back into a file. Reading
// goes from the open handle into one buffer, then through PxtBmpReadBytes, which checks sizes and
// offsets against the buffer length before it copies colours and pixels into a record made by
// PxtBmpCreateFromHeader. Writing builds the headers and colour data in memory first and sends
// them ahead of the pixels. The little-endian helpers at the top serve both directions, and the
// field order in ParseInfoHeader and PutInfoHeader has to stay the same.
constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kMaskBytes = 12;

// The whole file open in `file`, read from its start; false when it is no
// open file, is 4 GiB or more, cannot be held in memory or cannot be read.
bool ReadWholeFile(HANDLE file, std::vector<std::uint8_t>& bytes) {
  DWORD sizeHigh = 0;
  const DWORD size = GetFileSize(file, &sizeHigh);
  // INVALID_FILE_SIZE is also a possible low half of a real size, so the last error decides
  // whether the call failed.
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
  if (sizeHigh != 0) return false;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD read = 0;
  // A short read counts as failure, so the caller never parses a buffer whose tail was not filled.
  return FileReadAt(bytes.data(), 0, size, &read, file) && read == size;
}

// Writes all `count` bytes at the file pointer.
bool WriteAll(HANDLE file, const void* data, std::size_t count) {
  // WriteFile takes a 32-bit count; a larger one would be cut by the cast below and write too
  // little.
  if (count > 0xFFFFFFFFu) return false;
  DWORD written = 0;
  return WriteFile(file, data, static_cast<DWORD>(count), &written, nullptr) && written == count;
}

std::uint16_t BmpFileLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
// 24 would not fit in an int.
std::uint32_t BmpFileLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void BmpFilePut16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, each half low byte first: 54 goes out as 36 00 00 00 in hexadecimal.
void BmpFilePut32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  BmpFilePut16(out, v & 0xFFFF);
  BmpFilePut16(out, v >> 16);
}

// The 40 bytes of an info header, field by field.
BITMAPINFOHEADER ParseInfoHeader(const std::uint8_t* p) {
  BITMAPINFOHEADER h{};
  h.biSize = BmpFileLe32(p);
  h.biWidth = static_cast<LONG>(BmpFileLe32(p + 4));
  // The sign matters: 0xFFFFFFFF becomes -1 here, and PxtBmpReadBytes turns such top-down heights
  // away.
  h.biHeight = static_cast<LONG>(BmpFileLe32(p + 8));
  h.biPlanes = BmpFileLe16(p + 12);
  h.biBitCount = BmpFileLe16(p + 14);
  h.biCompression = BmpFileLe32(p + 16);
  h.biSizeImage = BmpFileLe32(p + 20);
  h.biXPelsPerMeter = static_cast<LONG>(BmpFileLe32(p + 24));
  h.biYPelsPerMeter = static_cast<LONG>(BmpFileLe32(p + 28));
  h.biClrUsed = BmpFileLe32(p + 32);
  h.biClrImportant = BmpFileLe32(p + 36);
  return h;
}

// Writes the size field as 40 whatever h.biSize holds, because exactly these 40 bytes follow.
void PutInfoHeader(std::vector<std::uint8_t>& out, const BITMAPINFOHEADER& h) {
  BmpFilePut32(out, static_cast<std::uint32_t>(kInfoHeaderBytes));
  BmpFilePut32(out, static_cast<std::uint32_t>(h.biWidth));
  BmpFilePut32(out, static_cast<std::uint32_t>(h.biHeight));
  BmpFilePut16(out, h.biPlanes);
  BmpFilePut16(out, h.biBitCount);
  BmpFilePut32(out, h.biCompression);
  BmpFilePut32(out, h.biSizeImage);
  BmpFilePut32(out, static_cast<std::uint32_t>(h.biXPelsPerMeter));
  BmpFilePut32(out, static_cast<std::uint32_t>(h.biYPelsPerMeter));
  BmpFilePut32(out, h.biClrUsed);
  BmpFilePut32(out, h.biClrImportant);
}

// A palette of the colour table, realised on the display as a window's
// palette would be.
HPALETTE RealisedPalette(std::int32_t count, const RGBQUAD* table) {
  HPALETTE palette = PalCreateRgb(count, table);
  if (!palette) return nullptr;
  if (HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    // The palette has to leave the DC before the DC goes, so that the caller gets one it can
    // select elsewhere and delete. Without a screen DC the palette is still returned, just not
    // realised.
    if (previous) SelectPalette(screen, previous, FALSE);
    DeleteDC(screen);
  }
  return palette;
}

}  // namespace

// Needs at least 54 bytes (14 + 40) before it looks at a field. The caller owns the returned
// bitmap and the palette; `*palette` stays null on failure and for depths above 8 bits.
HPXTBMP PxtBmpReadBytes(const std::uint8_t* data, std::size_t size, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  if (!data || size < kFileHeaderBytes + kInfoHeaderBytes || BmpFileLe16(data) != kBmpSignature) return nullptr;
  const std::uint64_t pixelOffset = BmpFileLe32(data + 10);
  const BITMAPINFOHEADER header = ParseInfoHeader(data + kFileHeaderBytes);
  // The subtraction cannot wrap, as size is known to be 54 or more by now.
  if (header.biSize < kInfoHeaderBytes || header.biSize > size - kFileHeaderBytes) return nullptr;
  if (header.biWidth <= 0 || header.biHeight <= 0 || !PxtBmpDepthSupported(header.biBitCount)) return nullptr;
  const int bits = header.biBitCount;
  const bool bitFields = header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
  if (header.biCompression != BI_RGB && !bitFields) return nullptr;

  // The colour table (or the masks) right behind the info header.
  const std::uint64_t colourStart = kFileHeaderBytes + header.biSize;
  RGBQUAD colours[256] = {};
  std::size_t entries = 0;
  if (bits <= 8) {
    const std::uint64_t full = static_cast<std::uint64_t>(PxtBmpColorsOf(bits));
    // A count of 0 stands for the full table, and larger counts are cut to it: a 4-bit file
    // claiming 300 colours gives 16. This also keeps the copy within the 256 entries of `colours`.
    entries = static_cast<std::size_t>(header.biClrUsed == 0 ? full : std::min<std::uint64_t>(header.biClrUsed, full));
    if (colourStart + entries * 4 > size) return nullptr;
    std::memcpy(colours, data + colourStart, entries * 4);
  } else if (bitFields) {
    // The masks follow the 40 bytes of the header, inside a larger header too.
    const std::uint64_t maskStart = kFileHeaderBytes + kInfoHeaderBytes;
    if (maskStart + kMaskBytes > size) return nullptr;
    // The three 32-bit masks travel in the first three RGBQUAD slots, the form
    // PxtBmpCreateFromHeader takes them in.
    std::memcpy(colours, data + maskStart, kMaskBytes);
    entries = 3;
  }

  const std::int64_t stride = PxtBmpStride(header.biWidth, bits);
  if (stride < 0) return nullptr;
  const std::uint64_t imageBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(header.biHeight);
  // imageBytes is compared with size first so that size - imageBytes cannot wrap. An image 10
  // pixels wide and 5 high at 24 bits has 32-byte rows and needs 160 bytes from pixelOffset on.
  if (pixelOffset < kFileHeaderBytes + kInfoHeaderBytes || imageBytes > size || pixelOffset > size - imageBytes) {
    return nullptr;
  }
  HPXTBMP bitmap = PxtBmpCreateFromHeader(header, colours, entries);
  if (!bitmap) return nullptr;
  // The record's buffer was sized with the same PxtBmpStride and height, so imageBytes fills it
  // exactly, short of its spare row.
  std::memcpy(bitmap->bits, data + pixelOffset, static_cast<std::size_t>(imageBytes));
  if (palette && bits <= 8) *palette = RealisedPalette(PxtBmpColorsOf(bits), PxtBmpTable(*bitmap));
  return bitmap;
}

extern "C" {

HPXTBMP BmpReadFile(HANDLE file, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(file, bytes) || bytes.empty()) return nullptr;
  return PxtBmpReadBytes(bytes.data(), bytes.size(), palette);
}

// Returns 1 when everything was written and the file closed, else 0. A wrapped device bitmap has
// no pixel block here and gives 0.
std::int32_t BmpWriteFile(const char* path, HPXTBMP bitmap) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r || !path) return 0;
  const BITMAPINFOHEADER& h = PxtBmpHeader(*r);
  const std::size_t tableBytes = static_cast<std::size_t>(PxtBmpColorsOf(h.biBitCount)) * sizeof(RGBQUAD);
  // A bit-field DIB stores three masks where a palette would be; otherwise the full table is
  // written, which is empty above 8 bits. At 8 bits that is 1024 bytes, putting the pixels at
  // offset 14 + 40 + 1024 = 1078.
  const std::size_t colourBytes = h.biCompression == BI_BITFIELDS ? kMaskBytes : tableBytes;
  const std::size_t imageBytes = static_cast<std::size_t>(PxtBmpRowBytes(*r)) * static_cast<std::size_t>(PxtBmpHeight(*r));
  const std::size_t headerBytes = kFileHeaderBytes + kInfoHeaderBytes + colourBytes;

  std::vector<std::uint8_t> head;
  head.reserve(headerBytes);
  BmpFilePut16(head, kBmpSignature);
  BmpFilePut32(head, static_cast<std::uint32_t>(headerBytes + imageBytes));
  BmpFilePut32(head, 0);
  // The pixel offset equals the size of all that precedes it, so anything added to `head` must be
  // counted in headerBytes too.
  BmpFilePut32(head, static_cast<std::uint32_t>(headerBytes));
  PutInfoHeader(head, h);
  const auto* colours = reinterpret_cast<const std::uint8_t*>(PxtBmpTable(*r));
  head.insert(head.end(), colours, colours + colourBytes);

  HANDLE file = INVALID_HANDLE_VALUE;
  if (!FileCreateWrite(&file, path)) return 0;
  const bool written = WriteAll(file, head.data(), head.size()) && WriteAll(file, r->bits, imageBytes);
  // The file is closed even after a failed write, and a failing close also makes the result 0.
  const bool closed = CloseHandle(file) != FALSE;
  return written && closed ? 1 : 0;
}

}  // extern "C"
