// Palettes: sizes, indexes and counts kept inside the 256 entries, entries
// out of use always zero, and the copies into the Windows and core forms.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "rastra_palette.h"

namespace {

// Components are ints rather than bytes, so a failed expectation prints numbers; a BYTE streamed
// directly would come out as a character.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

// Reads the members by name because RGBTRIPLE lays its bytes out blue, green, red. The index goes
// on unchecked, which the test of outside indexes relies on.
Rgb ColorOf(const CIPalette& p, int index) {
  const RGBTRIPLE t = p.GetColor(index);
  return {t.rgbtRed, t.rgbtGreen, t.rgbtBlue};
}

// ASSERT_EQ leaves only this helper, so a bad palette reports its first wrong entry once and the
// calling test goes on. With from = 256 the loop checks nothing.
void ExpectZeroFrom(const CIPalette& p, int from) {
  for (int i = from; i < 256; ++i) ASSERT_EQ((Rgb{0, 0, 0}), ColorOf(p, i)) << "entry " << i;
}

TEST(Palette, InsertSetsAnEntryAndGrowsTheSizeOnlyUpwards) {
  CIPalette p;
  EXPECT_EQ(0, p.GetSize());
  // The size becomes index + 1, here 10 + 1 = 11, although only one entry was set.
  EXPECT_EQ(1, p.Insert(10, 1, 2, 3));
  EXPECT_EQ(11, p.GetSize());
  const RGBTRIPLE t = p.GetColor(10);
  EXPECT_EQ(3, t.rgbtBlue);
  EXPECT_EQ(2, t.rgbtGreen);
  EXPECT_EQ(1, t.rgbtRed);
  for (int i = 0; i < 10; ++i) EXPECT_EQ((Rgb{0, 0, 0}), ColorOf(p, i)) << "an entry between is zero";

  // The ramp 0..19 has 20 entries. Entry 3 lies inside it, so the size stays 20, while entry 255
  // raises it to the full 256.
  CIPalette twenty(0, 19);
  EXPECT_EQ(1, twenty.Insert(3, 9, 8, 7));
  EXPECT_EQ(20, twenty.GetSize());
  EXPECT_EQ((Rgb{9, 8, 7}), ColorOf(twenty, 3));
  EXPECT_EQ(1, twenty.Insert(255, 1, 1, 1));
  EXPECT_EQ(256, twenty.GetSize());
}

TEST(Palette, IndexesOutsideTheTableChangeNothing) {
  CIPalette p(0, 3);
  const CIPalette before = p;
  // Cut to one byte, 256 and -256 would hit entry 0 and -1 would hit entry 255. For 0x7FFFFFFF,
  // index + 1 does not fit an int, so the range has to be checked before a size is computed.
  for (int index : {256, 1000, -1, -256, 0x7FFFFFFF, int(0x80000000)}) {
    EXPECT_EQ(0, p.Insert(index, 1, 2, 3)) << index;
    EXPECT_EQ((Rgb{0, 0, 0}), ColorOf(p, index)) << index;
  }
  EXPECT_EQ(before, p);
}

TEST(Palette, RampsAreEmptyWhenReversedAndAtMost256Entries) {
  // Both ends are included, so 10..13 gives 4 entries. In the last row, from the smallest int to
  // the largest, last - first + 1 does not fit an int, yet the expected size is still 256.
  const struct {
    int first, last, size;
    Rgb at0, atLast;
  } cases[] = {
      {5, 4, 0, {0, 0, 0}, {0, 0, 0}},
      {0, 255, 256, {0, 0, 0}, {255, 255, 255}},
      {10, 13, 4, {10, 10, 10}, {13, 13, 13}},
      {0, 1000, 256, {0, 0, 0}, {255, 255, 255}},
      {-2147483647 - 1, 2147483647, 256, {0, 0, 0}, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    const CIPalette p(c.first, c.last);
    EXPECT_EQ(c.size, p.GetSize());
    EXPECT_EQ(c.at0, ColorOf(p, 0));
    // An empty ramp has no last entry; reading entry 0 avoids index -1 and must give zero.
    EXPECT_EQ(c.atLast, ColorOf(p, c.size ? c.size - 1 : 0));
    ExpectZeroFrom(p, c.size);
  }
}

TEST(Palette, ComponentArraysAreReadInterleavedOrAsSeparateTables) {
  const unsigned char rgb[] = {1, 2, 3, 4, 5, 6};
  // The three pointers start one byte apart and step by 3, so entry 1 takes rgb[3], rgb[4] and
  // rgb[5], that is 4, 5, 6.
  const CIPalette interleaved(rgb, rgb + 1, rgb + 2, 3, 2);
  EXPECT_EQ(2, interleaved.GetSize());
  EXPECT_EQ((Rgb{1, 2, 3}), ColorOf(interleaved, 0));
  EXPECT_EQ((Rgb{4, 5, 6}), ColorOf(interleaved, 1));

  const unsigned char r[] = {10, 11}, g[] = {20, 21}, b[] = {30, 31};
  // With a step of 1 each component has a table of its own, and entry 1 is r[1], g[1], b[1].
  const CIPalette separate(r, g, b, 1, 2);
  EXPECT_EQ((Rgb{11, 21, 31}), ColorOf(separate, 1));
  // A missing component table or a negative count gives an empty palette.
  EXPECT_EQ(0, CIPalette(nullptr, g, b, 1, 2).GetSize());
  EXPECT_EQ(0, CIPalette(r, g, b, 1, -4).GetSize());
}

TEST(Palette, ACountBeyond256ReadsOnly256Entries) {
  // Exactly as many bytes as 256 interleaved entries: reading a 257th would
  // leave the array.
  std::vector<unsigned char> table(256 * 3);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i);
  const CIPalette p(table.data(), table.data() + 1, table.data() + 2, 3, 100000);
  EXPECT_EQ(256, p.GetSize());
  // Entry 255 starts at byte 765, and the table holds offsets modulo 256, so its colour is 253,
  // 254, 255.
  EXPECT_EQ((Rgb{(255 * 3) & 0xFF, (255 * 3 + 1) & 0xFF, (255 * 3 + 2) & 0xFF}), ColorOf(p, 255));

  CIPalette q;
  // The same bytes taken as packed triplets must give an equal palette, with the returned count
  // also limited to 256.
  EXPECT_EQ(256, PaletteFromTriplets(&q, table.data(), 100000));
  EXPECT_EQ(256, q.GetSize());
  EXPECT_EQ(p, q);
}

TEST(Palette, CopyToTheCoreRecordWritesNoStaleBytes) {
  // A palette that once had 256 colours, cleared and given two.
  CIPalette p(0, 255);
  // Clear has to wipe the entries as well as the size: the copy below raises the size to 16 and
  // would otherwise bring back ramp colours such as 5, 5, 5 in entry 5.
  p.Clear();
  EXPECT_EQ(0, p.GetSize());
  p.Insert(0, 0, 0, 0);
  p.Insert(1, 255, 128, 64);
  rgb_palette core;
  // The fill tells entries written as zero from entries never touched, which still hold 0xAA.
  std::memset(core, 0xAA, sizeof core);
  EXPECT_EQ(16, p.CopyTo(&core, 16));
  // Copying also sets the palette's own size to the count, here up from 2 to 16.
  EXPECT_EQ(16, p.GetSize());
  EXPECT_EQ(255, core[1][0]);
  EXPECT_EQ(128, core[1][1]);
  EXPECT_EQ(64, core[1][2]);
  for (int i = 2; i < 16; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(0, core[i][c]) << "entry " << i << " carries an old colour";
  for (int i = 16; i < 256; ++i) ASSERT_EQ(0xAA, core[i][0]) << "entry " << i << " is not the copy's";
}

TEST(Palette, CopyToTheCoreRecordKeepsItsCountInsideTheRecord) {
  CIPalette p(0, 255);
  rgb_palette core;
  EXPECT_EQ(256, p.CopyTo(&core, 100000));
  EXPECT_EQ(256, p.GetSize());
  EXPECT_EQ(200, core[200][1]);
  // Shrinking drops the entries past the count: they are zero afterwards.
  EXPECT_EQ(16, p.CopyTo(&core, 16));
  EXPECT_EQ(16, p.GetSize());
  ExpectZeroFrom(p, 16);
  // A negative count is taken as 0 and empties the palette.
  EXPECT_EQ(0, p.CopyTo(&core, -3));
  EXPECT_EQ(0, p.GetSize());
}

TEST(Palette, WindowsFormsCarryTheStoredColours) {
  CIPalette p;
  p.Insert(0, 1, 2, 3);
  p.Insert(1, 4, 5, 6);

  std::array<RGBTRIPLE, 3> triples{};
  EXPECT_EQ(2, p.CopyTo(triples.data()));
  EXPECT_EQ(3, triples[0].rgbtBlue);
  EXPECT_EQ(4, triples[1].rgbtRed);

  std::array<RGBQUAD, 3> quads;
  // The non-zero fill shows that rgbReserved is really written as 0 and that the third quad is
  // left alone.
  std::memset(quads.data(), 0x55, sizeof quads);
  // The count of 256 is larger than the array; the palette's size of 2 is what bounds the copy.
  EXPECT_EQ(2, p.CopyTo(quads.data(), 256));
  EXPECT_EQ(6, quads[1].rgbBlue);
  EXPECT_EQ(5, quads[1].rgbGreen);
  EXPECT_EQ(4, quads[1].rgbRed);
  EXPECT_EQ(0, quads[1].rgbReserved);
  EXPECT_EQ(0x55, quads[2].rgbBlue) << "only size quads are written";

  // LOGPALETTE already contains one PALETTEENTRY, so this leaves room for three entries.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  EXPECT_EQ(2, p.CopyTo(log, 0));
  EXPECT_EQ(0x300, log->palVersion);
  EXPECT_EQ(2, log->palNumEntries);
  const PALETTEENTRY* e = log->palPalEntry;
  EXPECT_EQ(4, e[1].peRed);
  EXPECT_EQ(5, e[1].peGreen);
  EXPECT_EQ(6, e[1].peBlue);
  EXPECT_EQ(0, e[1].peFlags);

  unsigned char rgb[6];
  EXPECT_EQ(2, PaletteToTriplets(&p, rgb));
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 4, 5, 6}), std::vector<unsigned char>(rgb, rgb + 6));
}

TEST(Palette, CopyFromQuadsTakesTheCountAndZeroesTheRest) {
  std::vector<RGBQUAD> quads(300);
  // RGBQUAD's members run blue, green, red, so quad 10 holds blue 10, green 11, red 12 and must
  // read back as 12, 11, 10.
  for (int i = 0; i < 300; ++i) quads[i] = RGBQUAD{BYTE(i), BYTE(i + 1), BYTE(i + 2), 99};
  CIPalette p;
  EXPECT_EQ(256, p.CopyFrom(quads.data(), 300));
  EXPECT_EQ(256, p.GetSize());
  EXPECT_EQ((Rgb{12, 11, 10}), ColorOf(p, 10));
  // CopyFrom sets the size to its count even when that shrinks the palette, unlike Insert and
  // PaletteFromTriplets.
  EXPECT_EQ(2, p.CopyFrom(quads.data(), 2));
  EXPECT_EQ(2, p.GetSize());
  ExpectZeroFrom(p, 2);
}

TEST(Palette, TripletsGrowTheSizeOnlyUpwards) {
  const unsigned char rgb[] = {7, 8, 9, 10, 11, 12};
  CIPalette small;
  EXPECT_EQ(2, PaletteFromTriplets(&small, rgb, 2));
  EXPECT_EQ(2, small.GetSize());
  CIPalette large(0, 99);
  // Only entries 0 and 1 are overwritten; the size stays 100 and entry 2 keeps its ramp colour.
  EXPECT_EQ(2, PaletteFromTriplets(&large, rgb, 2));
  EXPECT_EQ(100, large.GetSize());
  EXPECT_EQ((Rgb{10, 11, 12}), ColorOf(large, 1));
  EXPECT_EQ((Rgb{2, 2, 2}), ColorOf(large, 2));
}

TEST(Palette, ACopyIsIndependentOfItsSource) {
  CIPalette original(0, 15);
  const CIPalette copy = original;
  // One insert changes an entry both palettes have, the other grows the source to 41, so shared
  // entries and a shared size would both show.
  original.Insert(3, 200, 200, 200);
  original.Insert(40, 1, 1, 1);
  EXPECT_EQ((Rgb{3, 3, 3}), ColorOf(copy, 3));
  EXPECT_EQ(16, copy.GetSize());
}

TEST(Palette, ComponentReferencesAddressTheStoredBytes) {
  CIPalette p;
  p.Insert(0, 1, 2, 3);
  p.Insert(2, 4, 5, 6);
  EXPECT_EQ(3, CIPalette::GetDistance());
  EXPECT_EQ(1, p.R());
  EXPECT_EQ(2, p.G());
  EXPECT_EQ(3, p.B());
  // R() refers to the red byte of entry 0, and GetDistance gives the 3 bytes between entries, so
  // offset 3 * 2 reaches the red of entry 2.
  EXPECT_EQ(4, (&p.R())[3 * 2]);
  EXPECT_EQ(6, (&p.B())[3 * 2]);
}

}  // namespace
