// Palette functions: conversions to and from colour tables, sorting,
// inverting, the grey and RGB palettes and their limits.
#include "bitmap_test_support.h"

namespace {

// A palette deleted when the scope ends.
struct ScopedPalette {
  // Takes ownership of the palette. A null handle is accepted, so that the result of a creation
  // expected to fail can be wrapped too.
  explicit ScopedPalette(HPALETTE p) : h(p) {}
  ~ScopedPalette() {
    if (h) PaletteDestroy(h);
  }
  // A copy would delete the same palette a second time.
  ScopedPalette(const ScopedPalette&) = delete;
  ScopedPalette& operator=(const ScopedPalette&) = delete;
  HPALETTE h;
};

// Takes red, green, blue, whereas RGBQUAD stores blue first. Values outside 0 to 255 would be cut
// to their low byte.
RGBQUAD Quad(int red, int green, int blue) {
  return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

TEST(PalCreate, RgbPalettesTakeOneToTwoHundredFiftySixEntries) {
  // The table has 300 entries, so even the refused counts 257 and 300 stay within it and the
  // refusal depends on the count alone.
  std::vector<RGBQUAD> colours(300, Quad(1, 2, 3));
  struct Case {
    int count;
    bool made;
  };
  const Case cases[] = {{0, false}, {-1, false}, {1, true}, {256, true}, {257, false}, {300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ScopedPalette rgb(PalCreateRgb(c.count, colours.data()));
    EXPECT_EQ(rgb.h != nullptr, c.made);
    if (rgb.h) {
      EXPECT_EQ(PalGetColorCount(rgb.h), c.count);
    }
    // 600 bytes hold 300 entries at the stride of 2 used below, enough for the largest count.
    const std::uint8_t red[600] = {}, green[600] = {}, blue[600] = {};
    ScopedPalette ex(PalCreateRgbEx(c.count, red, green, blue, 2));
    EXPECT_EQ(ex.h != nullptr, c.made);
  }
  EXPECT_EQ(PalCreateRgb(3, nullptr), nullptr);
}

TEST(PalCreate, SequencesAdvanceByTheirStride) {
  // Interleaved red, green, blue triples.
  const std::uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
  // With a stride of 3, entry 1 takes its red from rgb[3], its green from rgb[4] and its blue from
  // rgb[5]: 40, 50, 60.
  ScopedPalette p(PalCreateRgbEx(2, rgb, rgb + 1, rgb + 2, 3));
  RGBQUAD table[2] = {};
  ASSERT_EQ(PalGetColor(p.h, table), table);
  EXPECT_EQ(table[1].rgbRed, 40);
  EXPECT_EQ(table[1].rgbGreen, 50);
  EXPECT_EQ(table[1].rgbBlue, 60);
  ScopedPalette grey(PaletteCreateGraytone());
  RGBQUAD greys[256] = {};
  ASSERT_NE(PalGetColor(grey.h, greys), nullptr);
  EXPECT_EQ(PalGetColorCount(grey.h), 256);
  EXPECT_EQ(greys[77].rgbRed, 77);
  EXPECT_EQ(greys[77].rgbBlue, 77);
}

TEST(PalColours, GetLeavesTheFourthByteAndSetClearsTheFlags) {
  const RGBQUAD in[2] = {Quad(1, 2, 3), Quad(4, 5, 6)};
  ScopedPalette p(PalCreateRgb(2, in));
  // The fourth bytes are set to marks that the read must leave alone; the colours around them are
  // replaced.
  RGBQUAD out[2] = {{0, 0, 0, 0xAA}, {0, 0, 0, 0xBB}};
  ASSERT_EQ(PalGetColor(p.h, out), out);
  EXPECT_EQ(out[0].rgbReserved, 0xAA);
  EXPECT_EQ(out[1].rgbRed, 4);
  // The initialisers are in the order blue, green, red, so entry 0 has red 7 and blue 9. Its 0xFF
  // in the fourth byte must not turn up as palette flags.
  RGBQUAD fresh[2] = {{9, 8, 7, 0xFF}, {6, 5, 4, 0xFF}};
  ASSERT_EQ(PalSetColor(p.h, fresh), fresh);
  PALETTEENTRY entries[2] = {};
  ASSERT_EQ(GetPaletteEntries(p.h, 0, 2, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 7);
  EXPECT_EQ(entries[0].peBlue, 9);
  EXPECT_EQ(entries[1].peFlags, 0);
  EXPECT_EQ(PalGetColor(p.h, nullptr), nullptr);
  EXPECT_EQ(PalGetColor(nullptr, out), nullptr);
  EXPECT_EQ(PalSetColor(nullptr, out), nullptr);
  EXPECT_EQ(PalGetColorCount(nullptr), 0);
}

TEST(PalColours, LargerPalettesThanATableHoldsAreRefused) {
  // The vector starts zeroed, so the entries are black, and LOGPALETTE brings room for one more
  // than the 300 needed.
  std::vector<unsigned char> bytes(sizeof(LOGPALETTE) + 300 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
  logical->palVersion = PF_LOGPALETTE_VERSION;
  logical->palNumEntries = 300;
  ScopedPalette big(CreatePalette(logical));
  ASSERT_NE(big.h, nullptr);
  RGBQUAD table[256];
  // The table has room for 256 entries, so copying 300 would run past its end. The size has to be
  // checked before anything is copied.
  EXPECT_EQ(PalGetColor(big.h, table), nullptr);
  EXPECT_EQ(BmpCreatePaletteBitmap(big.h, 0), nullptr);
}

TEST(PalColours, InvertAndSortByBrightness) {
  const RGBQUAD in[3] = {Quad(0, 128, 255), Quad(255, 255, 255), Quad(0, 0, 0)};
  ScopedPalette p(PalCreateRgb(3, in));
  EXPECT_EQ(PaletteInvertColor(p.h), 0);
  RGBQUAD out[3] = {};
  PalGetColor(p.h, out);
  // Each channel becomes 255 minus its value: 0, 128, 255 turns into 255, 127, 0.
  EXPECT_EQ(out[0].rgbRed, 255);
  EXPECT_EQ(out[0].rgbGreen, 127);
  EXPECT_EQ(out[0].rgbBlue, 0);

  // A grey palette in a shuffled order comes out black first, white last.
  std::vector<RGBQUAD> shuffled;
  for (int i = 0; i < 256; ++i) {
    // 97 is odd and so shares no factor with 256, which means that each grey value comes up
    // exactly once: 0, 97, 194, 35 and so on.
    const int v = (i * 97) % 256;
    shuffled.push_back(Quad(v, v, v));
  }
  ScopedPalette grey(PalCreateRgb(256, shuffled.data()));
  EXPECT_EQ(PalSortColors(grey.h), 0);
  RGBQUAD sorted[256] = {};
  PalGetColor(grey.h, sorted);
  EXPECT_EQ(sorted[0].rgbRed, 0);
  EXPECT_EQ(sorted[255].rgbRed, 255);
  // Together with the two ends checked above, no step downwards is allowed anywhere in between.
  for (int i = 1; i < 256; ++i) ASSERT_LE(sorted[i - 1].rgbRed, sorted[i].rgbRed) << i;
}

TEST(PalToDib, SetsTheSelectedSectionsTable) {
  // BITMAPINFO itself declares a single colour, but an 8-bit section reads a table of 256, so the
  // buffer is made large enough for all of them.
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // The colour table is set through the device context, so the section has to be selected into it
  // first.
  HGDIOBJ old = SelectObject(dc, section);
  const RGBQUAD red = Quad(250, 0, 0);
  ScopedPalette p(PalCreateRgb(1, &red));
  EXPECT_EQ(PalToDib(dc, p.h), 0);
  // The one pixel shows entry 0, the only one the palette sets, so its colour proves that the
  // table arrived in the section.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(250, 0, 0));
  EXPECT_EQ(PalToDib(dc, nullptr), 1);
  // A bitmap handle in place of a palette gets a result of its own, 2, distinct from the 1 for a
  // null handle.
  EXPECT_EQ(PalToDib(dc, reinterpret_cast<HPALETTE>(section)), 2);
  // The section is taken out of the device context first, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

}  // namespace
