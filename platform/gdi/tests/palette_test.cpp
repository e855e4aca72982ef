// Logical palettes, the display's fixed palette, DIB colour tables and
// stretch modes.
#include <array>
#include <cstring>
#include <vector>

#include "gdi_test_support.h"

namespace {

// A LOGPALETTE with room for its entries.
struct LogPalette {
  // LOGPALETTE already declares one entry, so the buffer is one entry larger than needed and even
  // an empty list leaves a whole structure. The copy is skipped for an empty list, whose data
  // pointer may be null.
  explicit LogPalette(const std::vector<PALETTEENTRY>& entries, WORD version = PF_LOGPALETTE_VERSION)
      : bytes(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY)) {
    auto* p = reinterpret_cast<LOGPALETTE*>(bytes.data());
    p->palVersion = version;
    p->palNumEntries = static_cast<WORD>(entries.size());
    if (!entries.empty()) std::memcpy(p->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
  }
  // The pointer goes into this object's buffer. A temporary LogPalette in a CreatePalette argument
  // lives until that whole expression ends, which is long enough for the call.
  const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(bytes.data()); }
  std::vector<unsigned char> bytes;
};

// The flags count as well, so PC_NOCOLLAPSE in the second entry of kThree has to survive storing
// and reading.
bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

const std::vector<PALETTEENTRY> kThree = {{10, 20, 30, 0}, {40, 50, 60, PC_NOCOLLAPSE}, {70, 80, 90, 0}};

TEST(Palette, KeepsItsEntriesAndTellsItsSize) {
  HPALETTE palette = CreatePalette(LogPalette(kThree).get());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetObjectType(palette), OBJ_PAL);
  WORD count = 0;
  // For a palette GetObjectA yields just the entry count, a WORD, hence the 2 bytes.
  EXPECT_EQ(GetObjectA(palette, sizeof(count), &count), 2);
  EXPECT_EQ(count, 3);
  // Without a buffer the call reports the palette's size and copies nothing.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);

  std::array<PALETTEENTRY, 4> out{};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 4, out.data()), 3u);  // cut to the palette
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameEntry(out[i], kThree[i])) << i;
  // Cleared so that entries from the read above cannot satisfy the next check.
  out = {};
  // Five are asked for from index 2 of 3 entries, so only one is left to copy. Index 3, just past
  // the end, gives 0.
  ASSERT_EQ(GetPaletteEntries(palette, 2, 5, out.data()), 1u);
  EXPECT_TRUE(SameEntry(out[0], kThree[2]));
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out.data()), 0u);
  EXPECT_TRUE(DeleteObject(palette));
  // The handle is dead after deletion, and the call answers 0.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 1, out.data()), 0u);
}

TEST(Palette, CreationRefusesWrongVersionsAndSizes) {
  struct Case {
    const char* what;
    std::size_t entries;
    WORD version;
  };
  const Case cases[] = {
      {"no entries", 0, PF_LOGPALETTE_VERSION},
      {"too many entries", PF_LOGPALETTE_MAX_ENTRIES + 1u, PF_LOGPALETTE_VERSION},
      {"another version", 3, 0x200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The entries themselves are valid, so only the count or the version can be the cause of the
    // refusal.
    LogPalette logical(std::vector<PALETTEENTRY>(c.entries, PALETTEENTRY{1, 2, 3, 0}), c.version);
    EXPECT_EQ(CreatePalette(logical.get()), nullptr);
  }
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  // The other side of the limit: exactly the maximum is accepted, one more was refused above.
  HPALETTE largest =
      CreatePalette(LogPalette(std::vector<PALETTEENTRY>(PF_LOGPALETTE_MAX_ENTRIES, PALETTEENTRY{})).get());
  EXPECT_NE(largest, nullptr);
  DeleteObject(largest);
}

TEST(Palette, SetEntriesStoresInsideThePaletteOnly) {
  HPALETTE palette = CreatePalette(LogPalette(kThree).get());
  const PALETTEENTRY fresh[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  // Two entries are offered at index 2 of 3: fresh[0] is stored there and fresh[1] is dropped, so
  // the result is 1.
  EXPECT_EQ(SetPaletteEntries(palette, 2, 2, fresh), 1u);
  EXPECT_EQ(SetPaletteEntries(palette, 3, 1, fresh), 0u);
  EXPECT_EQ(SetPaletteEntries(palette, 0, 1, nullptr), 0u);
  std::array<PALETTEENTRY, 3> out{};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, out.data()), 3u);
  // The entry before the start index keeps its old value.
  EXPECT_TRUE(SameEntry(out[1], kThree[1]));
  EXPECT_TRUE(SameEntry(out[2], fresh[0]));
  // The stock palette is not for changing.
  EXPECT_EQ(SetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 1, fresh), 0u);
  DeleteObject(palette);
}

TEST(Palette, SelectionHandsBackThePreviousPaletteAndOutlivesDeletion) {
  Canvas canvas(2, 2);
  HPALETTE first = CreatePalette(LogPalette(kThree).get());
  HPALETTE second = CreatePalette(LogPalette(kThree).get());
  const HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
  // A new DC holds the stock palette, so that is what the first selection hands back.
  EXPECT_EQ(SelectPalette(canvas.dc(), first, FALSE), stock);
  // Zero is the number of entries remapped and means success; failure is GDI_ERROR, as with the
  // null DC below.
  EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
  EXPECT_EQ(SelectPalette(canvas.dc(), second, TRUE), first);
  // Deleting a selected palette takes its handle; the DC keeps it until
  // another one is selected, and drawing goes on.
  EXPECT_TRUE(DeleteObject(second));
  EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
  // The deleted palette is still handed back as the previous one. Its handle is only compared
  // here, not used again.
  EXPECT_EQ(SelectPalette(canvas.dc(), stock, FALSE), second);
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));

  EXPECT_EQ(SelectPalette(nullptr, first, FALSE), nullptr);
  // A live handle of another type: the object has to be a palette, not merely exist.
  EXPECT_EQ(SelectPalette(canvas.dc(), reinterpret_cast<HPALETTE>(canvas.bitmap()), FALSE), nullptr);
  EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
  DeleteObject(first);
}

TEST(SystemPalette, IsAFixedTableWithTheStaticColoursAtItsEnds) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  // As with logical palettes, a null buffer asks for the size alone.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 0, nullptr), 256u);
  std::array<PALETTEENTRY, 256> all{};
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, all.data()), 256u);
  struct Case {
    int index;
    PALETTEENTRY colour;
  };
  // Index 10 is the black that starts the cube, 15 is full blue five places on, and 225 is the
  // white that ends it. The others lie among the static colours at the two ends.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},       {1, {128, 0, 0, 0}},     {7, {192, 192, 192, 0}},
      {10, {0, 0, 0, 0}},      {15, {0, 0, 255, 0}},    {225, {255, 255, 255, 0}},
      {248, {128, 128, 128, 0}}, {249, {255, 0, 0, 0}}, {255, {255, 255, 255, 0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameEntry(all[c.index], c.colour)) << c.index;
  // The grey ramp between the cube and the upper static colours rises.
  for (int i = 227; i < 246; ++i) {
    // Each grey must be lighter than the one before. The loop starts at 227 so that its first
    // comparison is with 226, the first entry after the cube's white.
    EXPECT_EQ(all[i].peRed, all[i].peBlue) << i;
    EXPECT_GT(all[i].peRed, all[i - 1].peRed) << i;
  }
  // The stock palette is made of the static colours.
  std::array<PALETTEENTRY, 20> stock{};
  ASSERT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, stock.data()), 20u);
  // The stock palette's 20 entries are split: 0 to 9 match the system's 0 to 9, and 10 to 19 its
  // last ten, from 246.
  EXPECT_TRUE(SameEntry(stock[9], all[9]));
  EXPECT_TRUE(SameEntry(stock[10], all[246]));

  std::array<PALETTEENTRY, 8> tail{};
  // From 252 only 252 to 255 remain of the 256, so 4 of the 8 asked for are copied, and tail[3] is
  // the last one.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 252, 8, tail.data()), 4u);
  EXPECT_TRUE(SameEntry(tail[3], all[255]));
  EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 8, tail.data()), 0u);
  DeleteDC(screen);
}

// An 8- or 4-bit DIB section selected into a memory DC, every pixel index 1.
struct IndexedSection {
  // The zeroed buffer has room for 256 colours, though the header declares 2. Both of these are
  // black, so the pixels look black until a test changes the table. The section stays selected in
  // dc, since SetDIBColorTable works through the DC.
  explicit IndexedSection(WORD bits) : info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)) {
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = 2;
    bi->bmiHeader.biHeight = 2;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = bits;
    bi->bmiHeader.biClrUsed = 2;
    bi->bmiColors[1] = RGBQUAD{0, 0, 0, 0};
    void* raw = nullptr;
    bitmap = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &raw, nullptr, 0);
    auto* pixels = static_cast<unsigned char*>(raw);
    // At 8 bits a byte is one pixel. At 4 bits it holds two, so 0x11 gives index 1 to both.
    const unsigned char ones = bits == 8 ? 0x01 : 0x11;
    // Rows are padded to four bytes, so the second row starts at byte 4.
    for (int row = 0; row < 2; ++row) pixels[row * 4] = pixels[row * 4 + 1] = ones;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~IndexedSection() {
    // The order matters: the old bitmap goes back first, so that the section is in no DC when it
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  std::vector<unsigned char> info;
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

TEST(SetDIBColorTable, RecoloursTheSelectedSectionsPixels) {
  IndexedSection section(8);
  ASSERT_NE(section.bitmap, nullptr);
  EXPECT_EQ(GetPixel(section.dc, 0, 0), RGB(0, 0, 0));
  const RGBQUAD colours[3] = {{0, 0, 0, 0}, {30, 20, 200, 0}, {9, 9, 9, 0}};
  // Beyond the two entries the section was made with: the table grows.
  EXPECT_EQ(SetDIBColorTable(section.dc, 0, 3, colours), 3u);
  // The pixel still holds index 1; only the table entry changed. The entry {30, 20, 200} is blue,
  // green, red, and so reads as RGB(200, 20, 30).
  EXPECT_EQ(GetPixel(section.dc, 1, 1), RGB(200, 20, 30));
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(section.bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  // The header's colour count follows the table's growth from 2 to 3.
  EXPECT_EQ(ds.dsBmih.biClrUsed, 3u);
  EXPECT_EQ(SetDIBColorTable(section.dc, 255, 2, colours), 1u);  // cut at 256 entries
  EXPECT_EQ(SetDIBColorTable(section.dc, 256, 1, colours), 0u);
  EXPECT_EQ(SetDIBColorTable(section.dc, 0, 1, nullptr), 0u);
}

TEST(SetDIBColorTable, StopsAtTheDepthsTableAndNeedsAnIndexedSection) {
  IndexedSection four(4);
  const RGBQUAD colours[4] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}};
  // A 4-bit table ends at index 15, so of four colours offered from 14 only two are stored.
  EXPECT_EQ(SetDIBColorTable(four.dc, 14, 4, colours), 2u);
  EXPECT_EQ(SetDIBColorTable(four.dc, 16, 1, colours), 0u);

  Canvas plain(2, 2);  // a device bitmap has no colour table
  EXPECT_EQ(SetDIBColorTable(plain.dc(), 0, 1, colours), 0u);
  EXPECT_EQ(SetDIBColorTable(nullptr, 0, 1, colours), 0u);
}

TEST(StretchBltMode, IsKeptPerDcAndSavedWithIt) {
  Canvas canvas(2, 2);
  EXPECT_EQ(GetStretchBltMode(canvas.dc()), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), COLORONCOLOR), BLACKONWHITE);
  const int saved = SaveDC(canvas.dc());
  // Set after SaveDC, so RestoreDC has to bring back COLORONCOLOR.
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), HALFTONE), COLORONCOLOR);
  // The values just outside the valid modes 1 to 4, and a negative one. 0 can report failure
  // because no mode has that value.
  for (int bad : {0, 5, -1}) EXPECT_EQ(SetStretchBltMode(canvas.dc(), bad), 0) << bad;
  EXPECT_EQ(GetStretchBltMode(canvas.dc()), HALFTONE);
  RestoreDC(canvas.dc(), saved);
  // STRETCH_DELETESCANS is another name for COLORONCOLOR, the mode that was saved.
  EXPECT_EQ(GetStretchBltMode(canvas.dc()), STRETCH_DELETESCANS);
  EXPECT_EQ(SetStretchBltMode(nullptr, COLORONCOLOR), 0);
  EXPECT_EQ(GetStretchBltMode(nullptr), 0);
}

}  // namespace
