// Image lists: the images are kept as 32-bit pixels (0x00RRGGBB, the order
// of a 32-bit DIB) with one mask byte per pixel; drawing reads what lies
// under the image from the device context, composes and writes it back, so
// that masked pixels keep the background.
#include "pf/imagelist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "pf/win_errors.h"

// Creates image lists, cuts bitmap strips into images with a mask, and draws single images onto a
// device context. A handle is the pointer to the PfImageList itself, and a set guarded by a mutex
// records the live ones; the calls that read, fill or draw a list look its handle up there through
// Known first. `pixels` and `masks` grow together in ImageList_AddMasked, one entry each per
// image, so one index serves both. The list lives from ImageList_Create until the caller passes it
// to ImageList_Destroy.
struct PfImageList {
  int cx = 0;
  int cy = 0;
  bool masked = false;
  COLORREF background = CLR_NONE;
  std::vector<std::vector<std::uint32_t>> pixels;  // one row-major cx x cy block per image
  std::vector<std::vector<std::uint8_t>> masks;    // 1: the pixel is masked out
};

namespace {

std::mutex& ListsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<HIMAGELIST>& Lists() {
  static std::set<HIMAGELIST> lists;
  return lists;
}

// The list behind a handle, null (ERROR_INVALID_HANDLE) when it is not a
// live list.
HIMAGELIST Known(HIMAGELIST list) {
  // The handle is only compared with the set and not followed, so a pointer to a destroyed list
  // can be refused without reading freed memory.
  std::lock_guard<std::mutex> guard(ListsMutex());
  if (list && Lists().count(list)) return list;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Swaps the red and blue bytes, as a COLORREF is 0x00BBGGRR: 0x00102030 becomes 0x00302010. The
// top byte is dropped.
std::uint32_t DibPixel(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Each channel halfway between the two pixels' (rounded up).
std::uint32_t HalfAndHalf(std::uint32_t a, std::uint32_t b) {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Channels of 0 and 255 give (255 + 1) / 2 = 128. The result never exceeds 255, so no channel
    // spills into the next.
    const std::uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
    result |= ((sum + 1) / 2) << shift;
  }
  return result;
}

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks for rows from the top down, which lets the callers index pixels as y *
  // width + x. At 32 bits a row needs no padding.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The bitmap's pixels, top row first; empty when it cannot be read.
std::vector<std::uint32_t> ReadPixels(HBITMAP bitmap, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  BITMAPINFO info = TopDown32(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != height) pixels.clear();
  return pixels;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx < 1 || cy < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_unique<PfImageList>();
  list->cx = cx;
  list->cy = cy;
  list->masked = (flags & ILC_MASK) != 0;
  if (initial > 0) {
    // This only reserves room, so the count still starts at 0; `grow` goes unused because the
    // vectors grow by themselves.
    list->pixels.reserve(static_cast<std::size_t>(initial));
    list->masks.reserve(static_cast<std::size_t>(initial));
  }
  (void)grow;
  std::lock_guard<std::mutex> guard(ListsMutex());
  HIMAGELIST handle = list.release();
  Lists().insert(handle);
  return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> guard(ListsMutex());
    // Erasing is also the check: an unknown handle, or one destroyed before, removes nothing and
    // fails here, so a list is deleted once.
    if (!list || Lists().erase(list) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  delete list;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  if (!Known(list)) return 0;
  return static_cast<int>(list->pixels.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Known(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (!Known(list)) return CLR_NONE;
  const COLORREF previous = list->background;
  list->background = color;
  return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  if (!Known(list)) return CLR_NONE;
  return list->background;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF maskColor) {
  if (!Known(list)) return -1;
  BITMAP info{};
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Whole images only: a bitmap 70 wide in a list of 16-pixel images gives 4, and the last 6
  // columns are ignored.
  const int count = info.bmWidth / list->cx;
  if (count < 1 || info.bmHeight < list->cy) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int width = info.bmWidth;
  const std::vector<std::uint32_t> source = ReadPixels(bitmap, width, list->cy);
  if (source.empty()) return -1;
  const std::uint32_t key = DibPixel(maskColor);
  const int first = static_cast<int>(list->pixels.size());
  for (int image = 0; image < count; ++image) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(list->cx * list->cy));
    std::vector<std::uint8_t> mask(pixels.size(), 0);
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        // The strip's images lie side by side, so image 2 of 16-pixel images starts at column 32.
        // The top byte is cleared, else it could keep a pixel from matching the key.
        const std::uint32_t pixel = source[static_cast<std::size_t>(y * width + image * list->cx + x)] & 0xFFFFFFu;
        const std::size_t at = static_cast<std::size_t>(y * list->cx + x);
        pixels[at] = pixel;
        // Without ILC_MASK the mask stays all 0 but is still stored, so that drawing can treat
        // both kinds of list alike.
        if (list->masked && pixel == key) mask[at] = 1;
      }
    }
    list->pixels.push_back(std::move(pixels));
    list->masks.push_back(std::move(mask));
  }
  return first;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
                      COLORREF background, COLORREF foreground, UINT style) {
  if (!Known(list)) return FALSE;
  if (index < 0 || index >= static_cast<int>(list->pixels.size()) || !dc || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A size of 0 means the list's own; a larger one is cut to it, as images are cropped and not
  // stretched.
  const int cx = width > 0 ? std::min(width, list->cx) : list->cx;
  const int cy = height > 0 ? std::min(height, list->cy) : list->cy;
  BITMAPINFO info = TopDown32(cx, cy);
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP canvas = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!memory || !canvas || !bits) {
    if (canvas) DeleteObject(canvas);
    if (memory) DeleteDC(memory);
    return FALSE;
  }
  HGDIOBJ old = SelectObject(memory, canvas);
  // What lies under the image now, so that masked pixels keep it.
  BitBlt(memory, 0, 0, cx, cy, dc, x, y, SRCCOPY);
  auto* out = static_cast<std::uint32_t*>(bits);
  const auto& pixels = list->pixels[static_cast<std::size_t>(index)];
  const auto& mask = list->masks[static_cast<std::size_t>(index)];
  const COLORREF under = background == CLR_DEFAULT ? list->background : background;
  // Masked pixels are painted only when a background colour is in force and ILD_TRANSPARENT is not
  // set; otherwise the copied background shows.
  const bool fillMasked = !(style & ILD_TRANSPARENT) && under != CLR_NONE;
  const std::uint32_t fill = DibPixel(under);
  const COLORREF blendColour = foreground == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
  const bool blend = (style & ILD_BLEND50) && blendColour != CLR_NONE;
  const std::uint32_t blendPixel = DibPixel(blendColour);
  for (int row = 0; row < cy; ++row) {
    for (int column = 0; column < cx; ++column) {
      // The two row lengths differ when the draw is cropped: for 16-pixel images drawn 10 wide,
      // row 2 column 3 is read at 35 and written at 23.
      const std::size_t from = static_cast<std::size_t>(row * list->cx + column);
      std::uint32_t& to = out[static_cast<std::size_t>(row * cx + column)];
      if (!mask[from]) {
        to = blend ? HalfAndHalf(pixels[from], blendPixel) : pixels[from];
      } else if (fillMasked) {
        to = fill;
      }
    }
  }
  BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the device context before it is deleted, as GDI does not delete a
  // selected one.
  SelectObject(memory, old);
  DeleteObject(canvas);
  DeleteDC(memory);
  return TRUE;
}
