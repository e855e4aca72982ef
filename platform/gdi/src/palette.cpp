// Logical palettes, the display's fixed palette, DIB colour tables and
// stretch modes. The display has true colour, so palettes hold entries for
// the calls that read them back and change nothing drawn.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Builds palette entries from an index by arithmetic and small tables, and serves them through the
// palette calls. Palette objects live behind handles: creation copies the caller's entries in, and
// reads and writes look the object up, clip the requested range with Available and copy under the
// palette's mutex. The system palette has no stored table; each entry is computed when asked for.
// SetDIBColorTable works on the bitmap of a memory DC instead, and is the one call here that
// alters pixels, since it reloads the image through the new colours.
constexpr int kSystemPaletteSize = 256;
constexpr int kStaticColoursEachEnd = 10;

// The static colours: the first ten entries and the last ten.
constexpr BYTE kLowStatic[kStaticColoursEachEnd][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr BYTE kHighStatic[kStaticColoursEachEnd][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

constexpr int kCubeSteps = 6;
constexpr int kCubeSize = kCubeSteps * kCubeSteps * kCubeSteps;
// The entries left between the two static ends once the cube is placed: 256 - 20 - 216 = 20.
// Changing the cube or the static count changes this too, so the four ranges still add up to 256.
constexpr int kGreySteps = kSystemPaletteSize - 2 * kStaticColoursEachEnd - kCubeSize;  // 20

PALETTEENTRY Entry(int red, int green, int blue) {
  return PALETTEENTRY{static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue), 0};
}

// Sets the last error itself, so callers just return their failure value when the result is null.
std::shared_ptr<Palette> LookupPalette(HPALETTE handle) {
  auto palette = LookupAs<Palette>(handle);
  if (!palette) SetLastError(ERROR_INVALID_HANDLE);
  return palette;
}

// The part [start, start + count) of a table of `size` entries that exists.
UINT Available(UINT start, UINT count, std::size_t size) {
  // This test must come before the subtraction below, which would wrap round for a start past the
  // end. With start 250, count 10 and size 256 the result is 6.
  if (start >= size) return 0;
  return static_cast<UINT>(std::min<std::size_t>(count, size - start));
}

}  // namespace

// Index ranges are 0-9 low static, 10-225 colour cube, 226-245 greys and 246-255 high static. An
// index outside the table gives black rather than an error.
PALETTEENTRY SystemPaletteEntry(int index) {
  if (index < 0 || index >= kSystemPaletteSize) return Entry(0, 0, 0);
  if (index < kStaticColoursEachEnd) {
    const BYTE* c = kLowStatic[index];
    return Entry(c[0], c[1], c[2]);
  }
  if (index >= kSystemPaletteSize - kStaticColoursEachEnd) {
    const BYTE* c = kHighStatic[index - (kSystemPaletteSize - kStaticColoursEachEnd)];
    return Entry(c[0], c[1], c[2]);
  }
  const int inner = index - kStaticColoursEachEnd;
  if (inner < kCubeSize) {
    // The step is 51, so six levels run from 0 to 255 exactly. Red changes slowest and blue
    // fastest: index 61 has inner 51, which splits into 1, 2, 3 and gives (51, 102, 153).
    const int step = 255 / (kCubeSteps - 1);
    return Entry(inner / (kCubeSteps * kCubeSteps) * step, inner / kCubeSteps % kCubeSteps * step,
                 inner % kCubeSteps * step);
  }
  // Dividing by 21 rather than 20 and starting at 1 leaves out black and white, which the static
  // colours already hold. The first grey is 255 / 21 = 12 and the last is 5100 / 21 = 242.
  const int grey = (inner - kCubeSize + 1) * 255 / (kGreySteps + 1);
  return Entry(grey, grey, grey);
}

// Holds the 20 static colours packed together, so its index 10 is system index 246, not 10.
std::shared_ptr<Palette> NewDefaultPalette() {
  auto palette = std::make_shared<Palette>();
  for (int i = 0; i < kStaticColoursEachEnd; ++i) palette->entries.push_back(SystemPaletteEntry(i));
  for (int i = kSystemPaletteSize - kStaticColoursEachEnd; i < kSystemPaletteSize; ++i) {
    palette->entries.push_back(SystemPaletteEntry(i));
  }
  return palette;
}

}  // namespace pf_gdi

using namespace pf_gdi;

HPALETTE CreatePalette(const LOGPALETTE* logical) {
  // The header is checked before any entry is read, because palNumEntries decides how far the copy
  // below reaches into the caller's memory.
  if (!logical || logical->palVersion != PF_LOGPALETTE_VERSION || logical->palNumEntries == 0 ||
      logical->palNumEntries > PF_LOGPALETTE_MAX_ENTRIES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto palette = std::make_shared<Palette>();
  palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  return static_cast<HPALETTE>(Insert(std::move(palette)));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
  auto palette = LookupPalette(handle);
  if (!palette) return 0;
  std::lock_guard<std::mutex> guard(palette->mutex);
  // A null buffer asks for the size of the palette, whatever start and count say.
  if (!entries) return static_cast<UINT>(palette->entries.size());
  const UINT n = Available(start, count, palette->entries.size());
  std::copy_n(palette->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto palette = LookupPalette(handle);
  if (!palette || !entries) return 0;
  // Stock palettes are shared by every user of the stock handle, so they refuse changes.
  if (palette->stock) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::lock_guard<std::mutex> guard(palette->mutex);
  const UINT n = Available(start, count, palette->entries.size());
  std::copy_n(entries, n, palette->entries.begin() + start);
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE handle, BOOL /*forceBackground*/) {
  auto d = LookupDC(dc);
  auto palette = LookupPalette(handle);
  // Both lookups must succeed before the DC is touched, so a failed call leaves the old selection
  // in place.
  if (!d || !palette) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  // A DC that has had no palette selected reports the stock default, so the caller has a handle to
  // select back later.
  HGDIOBJ previous = d->state.paletteHandle ? d->state.paletteHandle : StockHandle(DEFAULT_PALETTE);
  d->state.palette = std::move(palette);
  d->state.paletteHandle = handle;
  return static_cast<HPALETTE>(previous);
}

UINT RealizePalette(HDC dc) {
  // No entry is ever remapped, so a valid DC reports zero changed entries.
  return WithDC(dc, GDI_ERROR, [](DC&) { return UINT{0}; });
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!LookupDC(dc)) return 0;
  if (!entries) return kSystemPaletteSize;
  const UINT n = Available(start, count, kSystemPaletteSize);
  for (UINT i = 0; i < n; ++i) entries[i] = SystemPaletteEntry(static_cast<int>(start + i));
  return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  if (!colors) return 0;
  return WithDC(dc, UINT{0}, [&](DC& d) -> UINT {
    const std::shared_ptr<Bitmap> bitmap = d.memory ? d.state.bitmap : nullptr;
    if (!bitmap) return 0;
    std::lock_guard<std::mutex> lock(bitmap->mutex);
    // Colour tables exist only for depths up to 8 bits per pixel, and only a section keeps the
    // header and bits that are edited here.
    if (!bitmap->dibSection || bitmap->bitsPixel > 8) return 0;
    const std::size_t full = std::size_t{1} << bitmap->bitsPixel;
    const UINT n = Available(start, count, full);
    if (n == 0) return 0;
    // The table grows to cover the entries set; the header counts them.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bitmap->info.data());
    // Entries below start that were not in the table before become zero, which is black. Setting 2
    // entries at 4 in a table of 3 makes it 6 long.
    const std::size_t used = std::max<std::size_t>(header->biClrUsed, start + n);
    const std::size_t need = sizeof(BITMAPINFOHEADER) + used * sizeof(RGBQUAD);
    if (bitmap->info.size() < need) bitmap->info.resize(need, 0);
    // The resize may have moved the storage, so the earlier pointer must not be used after it.
    header = reinterpret_cast<BITMAPINFOHEADER*>(bitmap->info.data());
    header->biClrUsed = static_cast<DWORD>(used);
    unsigned char* table = bitmap->info.data() + sizeof(BITMAPINFOHEADER);
    for (UINT i = 0; i < n; ++i) {
      RGBQUAD quad = colors[i];
      quad.rgbReserved = 0;
      std::memcpy(table + (start + i) * sizeof(RGBQUAD), &quad, sizeof(quad));
    }
    // The stored indices are unchanged but now mean other colours, so a row-by-row comparison
    // would find nothing to do. The full reload runs while the bitmap's mutex is still held.
    bitmap->ReloadAllFromBits();
    return n;
  });
}

int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Returns the mode that was in force, which lets a caller restore it afterwards.
  return WithDC(dc, 0, [&](DC& d) { return std::exchange(d.state.stretchMode, mode); });
}

int GetStretchBltMode(HDC dc) {
  return WithDC(dc, 0, [](DC& d) { return d.state.stretchMode; });
}
