// Palette functions over the drawing layer's logical palettes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pf/gdi.h"
#include "pixtool_pal.h"

namespace {

// The entries of a palette of at most 256 entries; false when it cannot be
// read.
bool ReadPaletteEntries(HPALETTE palette, std::vector<PALETTEENTRY>& entries) {
  // With no buffer, GetPaletteEntries only reports how many entries there are.
  const UINT count = palette ? GetPaletteEntries(palette, 0, 0, nullptr) : 0;
  // This limit protects callers such as PalSortColors, whose fixed tables hold PXT_PAL_MAX_COLORS
  // colours.
  if (count == 0 || count > static_cast<UINT>(PXT_PAL_MAX_COLORS)) return false;
  entries.resize(count);
  return GetPaletteEntries(palette, 0, count, entries.data()) == count;
}

// True only when every entry was written; a partial write counts as failure.
bool WritePaletteEntries(HPALETTE palette, const std::vector<PALETTEENTRY>& entries) {
  return SetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data()) == entries.size();
}

HPALETTE NewLogicalPalette(const std::vector<PALETTEENTRY>& entries) {
  if (entries.empty() || entries.size() > static_cast<std::size_t>(PXT_PAL_MAX_COLORS)) return nullptr;
  // LOGPALETTE already includes one entry, so the buffer has room for one more than is needed.
  std::vector<unsigned char> bytes(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
  logical->palVersion = PF_LOGPALETTE_VERSION;
  logical->palNumEntries = static_cast<WORD>(entries.size());
  std::copy(entries.begin(), entries.end(), logical->palPalEntry);
  return CreatePalette(logical);
}

// Brightness is the length of the colour vector, cut to an integer, without the channel weights of
// PxtBmpLuminance. White gives 441; pure red, green and blue each give 255.
int PalBrightness(const RGBQUAD& q) {
  return static_cast<int>(std::sqrt(static_cast<double>(q.rgbRed * q.rgbRed + q.rgbGreen * q.rgbGreen +
                                                        q.rgbBlue * q.rgbBlue)));
}

}  // namespace

extern "C" {

// For a palette, GetObjectA fills in a 16-bit entry count. Unlike ReadPaletteEntries, this sets no
// upper limit on it.
std::int32_t PalGetColorCount(HPALETTE palette) {
  if (!palette) return 0;
  WORD count = 0;
  return GetObjectA(palette, sizeof(count), &count) == static_cast<int>(sizeof(count)) ? count : 0;
}

// The buffer must hold as many colours as the palette has entries. The rgbReserved bytes are left
// as they were.
RGBQUAD* PalGetColor(HPALETTE palette, RGBQUAD* colors) {
  std::vector<PALETTEENTRY> entries;
  if (!colors || !ReadPaletteEntries(palette, entries)) return nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    colors[i].rgbBlue = entries[i].peBlue;
    colors[i].rgbGreen = entries[i].peGreen;
    colors[i].rgbRed = entries[i].peRed;
  }
  return colors;
}

// The entries are read first only to learn their number, as the palette keeps its size; colors
// must supply at least that many. Entry flags are reset to 0.
RGBQUAD* PalSetColor(HPALETTE palette, RGBQUAD* colors) {
  std::vector<PALETTEENTRY> entries;
  if (!colors || !ReadPaletteEntries(palette, entries)) return nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  return WritePaletteEntries(palette, entries) ? colors : nullptr;
}

std::int32_t PalSortColors(HPALETTE palette) {
  RGBQUAD table[PXT_PAL_MAX_COLORS];
  const std::int32_t count = PalGetColorCount(palette);
  // This must come before the sort: it stops a null palette and one with more entries than the
  // table holds.
  if (!PalGetColor(palette, table)) return 0;
  // A stable sort keeps colours of equal brightness, such as pure red and pure green, in their old
  // order. Pixels that index the palette are not remapped, so an index may mean another colour
  // afterwards.
  std::stable_sort(table, table + count,
                   [](const RGBQUAD& a, const RGBQUAD& b) { return PalBrightness(a) < PalBrightness(b); });
  PalSetColor(palette, table);
  return 0;
}

std::int32_t PaletteInvertColor(HPALETTE palette) {
  std::vector<PALETTEENTRY> entries;
  if (!ReadPaletteEntries(palette, entries)) return 0;
  for (PALETTEENTRY& e : entries) {
    // Subtracting from 255 undoes itself on a second call. The entry's flags are kept, unlike in
    // PalSetColor.
    e.peRed = static_cast<BYTE>(255 - e.peRed);
    e.peGreen = static_cast<BYTE>(255 - e.peGreen);
    e.peBlue = static_cast<BYTE>(255 - e.peBlue);
  }
  WritePaletteEntries(palette, entries);
  return 0;
}

// Answers 1 for no palette, 2 for one that cannot be read, and 0 once the table has been handed
// over. SetDIBColorTable acts on the DIB section selected into dc, so select it beforehand.
std::int32_t PalToDib(HDC dc, HPALETTE palette) {
  if (!palette) return 1;
  RGBQUAD table[PXT_PAL_MAX_COLORS] = {};
  if (!PalGetColor(palette, table)) return 2;
  SetDIBColorTable(dc, 0, static_cast<UINT>(PalGetColorCount(palette)), table);
  return 0;
}

HPALETTE PaletteCreateGraytone() {
  std::vector<PALETTEENTRY> entries(PXT_PAL_MAX_COLORS);
  for (int i = 0; i < PXT_PAL_MAX_COLORS; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    entries[static_cast<std::size_t>(i)] = PALETTEENTRY{v, v, v, 0};
  }
  return NewLogicalPalette(entries);
}

HPALETTE PalCreateRgb(std::int32_t count, const RGBQUAD* colors) {
  // Checked before the vector is sized, since a negative count would turn into a huge size in the
  // cast.
  if (!colors || count <= 0 || count > PXT_PAL_MAX_COLORS) return nullptr;
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  return NewLogicalPalette(entries);
}

HPALETTE PalCreateRgbEx(std::int32_t count, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::int32_t stride) {
  if (!red || !green || !blue || count <= 0 || count > PXT_PAL_MAX_COLORS) return nullptr;
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The stride counts bytes within one channel. With stride 4 and red starting at byte 2 of a
    // block, entry 3 takes its red from byte 14.
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * stride;
    entries[i] = PALETTEENTRY{red[at], green[at], blue[at], 0};
  }
  return NewLogicalPalette(entries);
}

BOOL PaletteDestroy(HPALETTE palette) { return DeleteObject(palette); }

}  // extern "C"
