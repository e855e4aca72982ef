// Bitmaps and the drawing layer: device bitmaps made into DIBs, drawing,
// printing and copying.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmap/bmp_record.h"
#include "pixtool_pal.h"

namespace {

// A memory DC for one call, deleted with it.
class BmpWorkDc {
 public:
  // A null argument asks for a memory DC matching the screen. Creation can fail, so users that
  // depend on the DC test get() first.
  BmpWorkDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~BmpWorkDc() {
    if (dc_) DeleteDC(dc_);
  }
  // A copy would delete the same DC a second time.
  BmpWorkDc(const BmpWorkDc&) = delete;
  BmpWorkDc& operator=(const BmpWorkDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// The source rectangle cut to a bitmap of width x height; false when
// nothing is left.
bool CutToBitmap(int bitmapWidth, int bitmapHeight, std::int32_t sourceX, std::int32_t sourceY,
                 std::int32_t& width, std::int32_t& height) {
  // A source origin outside the bitmap is refused, not shifted. It also ensures at least one
  // column and row remain for the subtractions below.
  if (sourceX < 0 || sourceY < 0 || sourceX >= bitmapWidth || sourceY >= bitmapHeight) return false;
  // With a bitmap 100 wide, sourceX 90 and width 20, the width becomes 10. The caller's variables
  // change, so the target area shrinks along with the source and the drawing stays 1:1.
  width = std::min(width, bitmapWidth - sourceX);
  height = std::min(height, bitmapHeight - sourceY);
  return width > 0 && height > 0;
}

// The DIB at 1:1 (source rows counted from the top) with a raster operation.
void DrawDib(HDC dc, PxtBmpRecord& r, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             std::int32_t sourceX, std::int32_t sourceY, DWORD rop) {
  if (!CutToBitmap(PxtBmpWidth(r), PxtBmpHeight(r), sourceX, sourceY, width, height)) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  // For a DIB 100 high, sourceY 10 and height 20 this gives 70: stored rows 70 to 89 are rows 10
  // to 29 from the top. It needs the height already cut by CutToBitmap.
  const int bottomRow = PxtBmpHeight(r) - sourceY - height;  // rows of a DIB count from the bottom
  StretchDIBits(dc, x, y, width, height, sourceX, bottomRow, width, height, r.bits, r.info, DIB_RGB_COLORS, rop);
}

// A DIB's colour table selected (in the background) and realised in a DC
// for the length of a drawing call; nothing above 8 bits.
class RealisedTable {
 public:
  // Without a palette the constructor stops early and previous_ stays null, which leaves the
  // destructor nothing to do.
  RealisedTable(HDC dc, HPXTBMP bitmap) : dc_(dc), palette_(BmpExportPalette(bitmap)) {
    if (!palette_) return;
    previous_ = SelectPalette(dc_, palette_, TRUE);
    RealizePalette(dc_);
  }
  ~RealisedTable() {
    // The old palette goes back first, because a palette still selected into a DC must not be
    // deleted.
    if (previous_) SelectPalette(dc_, previous_, TRUE);
    if (palette_) PaletteDestroy(palette_);
  }
  RealisedTable(const RealisedTable&) = delete;
  RealisedTable& operator=(const RealisedTable&) = delete;

 private:
  HDC dc_;
  HPALETTE palette_;
  HPALETTE previous_ = nullptr;
};

}  // namespace

extern "C" {

// On success the new DIB replaces `device`, which is deleted; when null comes back the caller
// still has its device bitmap.
HPXTBMP _BmpConvertToDib(HBITMAP device) {
  BITMAP description{};
  if (GetObjectA(device, sizeof(description), &description) != static_cast<int>(sizeof(description))) return nullptr;
  BmpWorkDc work;
  if (!work.get()) return nullptr;
  // One zeroed block holds the header with the colour table or masks behind it, as GetDIBits may
  // write past the bare header.
  std::vector<std::uint8_t> block(kPxtBmpInfoBytes, 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  // With a bit count of 0 and no buffer, GetDIBits just fills in the header. If it fails, the
  // header is put together from the BITMAP description.
  if (!GetDIBits(work.get(), device, 0, 0, nullptr, info, DIB_RGB_COLORS)) {
    h.biWidth = description.bmWidth;
    h.biHeight = description.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = description.bmBitsPixel;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(description.bmWidthBytes) * static_cast<DWORD>(description.bmHeight);
    auto* masks = reinterpret_cast<DWORD*>(info->bmiColors);
    if (h.biBitCount == 16) {
      h.biCompression = BI_BITFIELDS;
      // Five bits of red, six of green and five of blue, from the top bit down.
      masks[0] = 0xF800;
      masks[1] = 0x07E0;
      masks[2] = 0x001F;
    } else if (h.biBitCount == 32) {
      h.biCompression = BI_BITFIELDS;
      masks[0] = 0x00FF0000;
      masks[1] = 0x0000FF00;
      masks[2] = 0x000000FF;
    }
  }
  // The three entries matter as masks. For a palette depth they are merely the first colours, and
  // the table is filled further down.
  HPXTBMP bitmap = PxtBmpCreateFromHeader(h, info->bmiColors, 3);
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return nullptr;
  const int colours = PxtBmpColorsOf(PxtBmpBits(*r));
  if (colours > 0) {
    HGDIOBJ previous = SelectObject(work.get(), device);
    PALETTEENTRY system[256] = {};
    GetSystemPaletteEntries(work.get(), 0, 256, system);
    for (int i = 0; i < colours; ++i)
      PxtBmpTable(*r)[i] = RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    if (previous) SelectObject(work.get(), previous);
  }
  GetDIBits(work.get(), device, 0, static_cast<UINT>(PxtBmpHeight(*r)), r->bits, r->info, DIB_RGB_COLORS);
  DeleteObject(device);
  return bitmap;
}

// Below 16 bits the device bitmap is wrapped, so the returned record takes the handle over and
// BmpDestroy deletes it. From 16 bits up the pixels are copied into a new DIB and the device
// bitmap is deleted.
HPXTBMP BmpConvertToDib(HBITMAP device) {
  BITMAP description{};
  if (GetObjectA(device, sizeof(description), &description) != static_cast<int>(sizeof(description))) return nullptr;
  if (description.bmBitsPixel < 16) return PxtBmpWrap(device);
  HPXTBMP bitmap = BmpCreate(description.bmWidth, description.bmHeight, description.bmBitsPixel, nullptr);
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return nullptr;
  BmpWorkDc work;
  if (!work.get() ||
      GetDIBits(work.get(), device, 0, static_cast<UINT>(PxtBmpHeight(*r)), r->bits, r->info, DIB_RGB_COLORS) == 0) {
    // The half-made DIB goes, while `device` is left with the caller.
    BmpDestroy(bitmap);
    return nullptr;
  }
  DeleteObject(device);
  return bitmap;
}

// Returns 0 on every path, so the result does not tell whether anything was drawn.
std::int32_t _BmpDraw(HDC dc, HBITMAP device, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      std::int32_t sourceX, std::int32_t sourceY) {
  BITMAP description{};
  if (GetObjectA(device, sizeof(description), &description) != static_cast<int>(sizeof(description))) return 0;
  if (!CutToBitmap(description.bmWidth, description.bmHeight, sourceX, sourceY, width, height)) return 0;
  BmpWorkDc source;
  HGDIOBJ previous = SelectObject(source.get(), device);
  // A null result means the bitmap could not be selected, for instance because another DC holds
  // it.
  if (!previous) return 0;
  BitBlt(dc, x, y, width, height, source.get(), sourceX, sourceY, SRCCOPY);
  // Taken out before `source` deletes its DC, so the bitmap is free to be selected again.
  SelectObject(source.get(), previous);
  return 0;
}

std::int32_t BmpDraw(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::int32_t sourceX, std::int32_t sourceY) {
  PxtBmpRecord* r = PxtBmpLive(bitmap);
  if (!r) return 0;
  if (r->device) return _BmpDraw(dc, r->device, x, y, width, height, sourceX, sourceY);
  DrawDib(dc, *r, x, y, width, height, sourceX, sourceY, SRCCOPY);
  return 0;
}

// Unlike BmpDraw, a DIB's own colour table is realised for the call and the caller chooses its
// raster operation.
std::int32_t BmpDrawEx(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t sourceX, std::int32_t sourceY, DWORD rop) {
  PxtBmpRecord* r = PxtBmpLive(bitmap);
  if (!r) return 0;
  if (r->device) return _BmpDraw(dc, r->device, x, y, width, height, sourceX, sourceY);
  // Has to outlive the DrawDib call, since its destructor puts the old palette back.
  RealisedTable table(dc, bitmap);
  DrawDib(dc, *r, x, y, width, height, sourceX, sourceY, rop);
  return 0;
}

// Scales the whole DIB to width x height, where the draw calls work at 1:1. Device bitmaps are not
// printed, as PxtBmpLiveDib gives no record for them.
std::int32_t BmpPrint(HDC dc, HPXTBMP bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) {
  PxtBmpRecord* r = PxtBmpLiveDib(bitmap);
  if (!r) return 0;
  RealisedTable table(dc, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, width, height, 0, 0, PxtBmpWidth(*r), PxtBmpHeight(*r), r->bits, r->info,
                DIB_RGB_COLORS, SRCCOPY);
  return 0;
}

// Draws the source at the top left of the destination at 1:1. A device bitmap is drawn on
// directly; a DIB goes into a temporary section and back.
std::int32_t BmpCopyBitmap(HPXTBMP destination, HPXTBMP source) {
  enum CopyResult : std::int32_t { kCopied = 0, kNoDc = 1, kNotSelected = 2 };
  PxtBmpRecord* to = PxtBmpLive(destination);
  PxtBmpRecord* from = PxtBmpLive(source);
  if (!to || !from) return kNotSelected;
  BmpWorkDc dc;
  if (!dc.get()) return kNoDc;
  // A DIB destination is drawn on through a DIB section of its layout.
  void* sectionBits = nullptr;
  HBITMAP target = to->device;
  if (!target) target = CreateDIBSection(dc.get(), to->info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  const std::size_t imageBytes = static_cast<std::size_t>(to->bitsEnd - to->bits);
  // The present pixels go in first, so what the source does not cover survives: a 50 x 50 source
  // changes just that corner of a 100 x 100 destination.
  if (sectionBits) std::memcpy(sectionBits, to->bits, imageBytes);
  HGDIOBJ previous = target ? SelectObject(dc.get(), target) : nullptr;
  if (!previous) {
    // Just the temporary section is deleted; a device bitmap belongs to its record.
    if (!to->device && target) DeleteObject(target);
    return kNotSelected;
  }
  {
    // The inner block ends the table's life, and with it the palette selection, while the DC still
    // exists.
    RealisedTable table(dc.get(), destination);
    BmpDraw(dc.get(), source, 0, 0, BmpGetWidth(source), BmpGetHeight(source), 0, 0);
  }
  SelectObject(dc.get(), previous);
  if (sectionBits) {
    // Copied back before the section is deleted, because sectionBits is memory of the section.
    std::memcpy(to->bits, sectionBits, imageBytes);
    DeleteObject(target);
  }
  return kCopied;
}

}  // extern "C"
