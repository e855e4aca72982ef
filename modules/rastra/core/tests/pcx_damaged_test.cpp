// The PCX reader on damaged copies of whole files: cut at several points,
// header sizes raised past the data, a block of the code spoiled. Each is
// refused, or fails at the first line it cannot deliver, or (where the
// damage cannot be told from an image) reads as a whole image; never a
// shorter image, a crash or a hang.
#include "damaged_file.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using PcxDamage = rastra_test::CoreTest;

int Le16At(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// A whole file of our writer (damaged_file.h), with some runs.
Bytes WholeFile(const std::string& path, const ci_pixdesc& desc, int bytes, int height, int width, uint32_t seed) {
  return raster_test::WholeFile(path, CI_TYPE_PCX, desc, bytes, height, width, seed, true);
}

using Fixture = WholeFileCase;

std::vector<Fixture> Fixtures() {
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  ci_pixdesc palette16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  Noise noise(4);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) palette.palette[i][c] = palette16.palette[i][c] = noise.Next();
  return {
      {"1 bit, 101 x 9", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), 13, 9, 101},
      {"8-bit grey, 101 x 9", Desc(CI_KIND_GREY), 101, 9, 0},
      {"256 colours, 57 x 7", palette, 57, 7, 0},
      {"16 colours, 13 x 5", palette16, 7, 5, 13},
      {"24 bits, 13 x 7", Desc(CI_KIND_COLOUR, CI_FORM_RGB), 39, 7, 0},
  };
}

TEST_F(PcxDamage, EveryDamagedCopyIsReported) {
  uint32_t seed = 1;
  for (const Fixture& fx : Fixtures()) {
    SCOPED_TRACE(fx.what);
    const std::string path = Path("whole.pcx");
    const Bytes whole = WholeFile(path, fx.desc, fx.bytes, fx.height, fx.width, seed++);
    ASSERT_GT(whole.size(), 128u);
    // The whole file reads whole.
    const DamagedRead good = ReadDamaged(path, CI_TYPE_PCX);
    ASSERT_TRUE(good.opened);
    ASSERT_EQ(fx.height, good.delivered);
    ASSERT_EQ(-1, good.end);

    const bool trailing = fx.desc.kind != CI_KIND_BILEVEL && fx.desc.palkind != CI_PAL_NONE;
    const size_t dataEnd = whole.size() - (trailing ? 769 : 0);
    const int ymax = Le16At(whole, 10), bpl = Le16At(whole, 66), xmax = Le16At(whole, 8);
    std::vector<Damaged> fails = CutCopies(whole, 128);
    fails.push_back({"cut one byte short of the image data's end", CutTo(whole, dataEnd - 1)});
    fails.push_back({"one line more than the data hold", WithField(whole, 10, uint32_t(ymax + 1), 2, false)});
    fails.push_back({"many lines more than the data hold", WithField(whole, 10, 60000, 2, false)});
    fails.push_back({"bytes per line doubled", WithField(whole, 66, uint32_t(2 * bpl), 2, false)});
    fails.push_back({"a width no line holds", WithField(whole, 8, uint32_t(xmax + 8 * bpl), 2, false)});
    if (trailing) fails.push_back({"cut inside the trailing palette", CutTo(whole, dataEnd + 300)});
    ExpectDamageReported(Path("damaged"), CI_TYPE_PCX, fails);

    // Damage that may still read as an image: a block of the code spoiled
    // (the code has no check: the bytes after it may code more pixels or
    // fewer, so that the lines end early, or late, or at the data's end),
    // the trailing palette cut off whole (a file without one is read with
    // the header's colour map).
    const size_t block = std::min<size_t>(24, (dataEnd - 128) / 3);
    const size_t middle = 128 + (dataEnd - 128) / 3;
    std::vector<Damaged> others = {
        {"a block of the code set to long runs", Spoiled(whole, middle, block, 0xFF)},
        {"a block of the code set to empty runs", Spoiled(whole, middle, block, 0xC0)},
        {"a block of the code set to zeros", Spoiled(whole, middle, block, 0x00)},
        {"cut at the end of the image data", CutTo(whole, dataEnd)},
    };
    ExpectDamageReported(Path("damaged"), CI_TYPE_PCX, others, false);
  }
}

// Lines of 10 bytes of literals, 10 code bytes a line: a file cut inside
// line 3 delivers lines 0 to 2, then fails; so does a seek past the cut.
TEST_F(PcxDamage, ACutFileFailsAtItsFirstMissingLine) {
  std::vector<Bytes> lines;
  for (int y = 0; y < 6; ++y) {
    Bytes line;
    for (int x = 0; x < 10; ++x) line.push_back(static_cast<uint8_t>(y * 16 + x));
    lines.push_back(line);
  }
  const std::string path = Path("plain.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256), lines));
  const Bytes whole = ReadAll(path);
  ASSERT_EQ(128u + 60 + 769, whole.size());
  for (size_t cut : {size_t{128 + 30 + 1}, size_t{128 + 30 + 9}}) {
    SCOPED_TRACE(cut);
    WriteAll(path, CutTo(whole, cut));
    const DamagedRead r = ReadDamaged(path, CI_TYPE_PCX);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(6, r.height);
    EXPECT_EQ(3, r.delivered);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
    OpenedImage image(path, CI_TYPE_PCX);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.Seek(5));
  }
  // Cut at a line's end: the lines before it, then the error.
  WriteAll(path, CutTo(whole, 128 + 40));
  const DamagedRead r = ReadDamaged(path, CI_TYPE_PCX);
  EXPECT_EQ(4, r.delivered);
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
}

// The trailing palette is not image data: a header that claims one line
// more than the data hold does not decode the palette as that line.
TEST_F(PcxDamage, TheTrailingPaletteIsNotReadAsALine) {
  std::vector<Bytes> lines = {Bytes(8, 1), Bytes(8, 2)};
  const std::string path = Path("two.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_GREY), lines));
  WriteAll(path, WithField(ReadAll(path), 10, 2, 2, false));
  const DamagedRead r = ReadDamaged(path, CI_TYPE_PCX);
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(3, r.height);
  EXPECT_EQ(2, r.delivered);
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
}

// A file cut inside its trailing palette loses the colours of every line:
// the last line is the error (the reader learns of the cut behind it), and
// the reads after it fail too instead of decoding the palette's remains.
TEST_F(PcxDamage, APaletteCutShortFailsTheLastLineAndWhatFollows) {
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  for (int i = 0; i < 256; ++i) palette.palette[i][0] = static_cast<uint8_t>(i);
  const std::string path = Path("palette.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, palette, {Bytes(6, 1), Bytes(6, 2), Bytes(6, 3)}));
  const Bytes whole = ReadAll(path);
  for (size_t kept : {size_t{1}, size_t{300}, size_t{768}}) {
    SCOPED_TRACE(kept);
    WriteAll(path, CutTo(whole, whole.size() - 769 + kept));
    OpenedImage image(path, CI_TYPE_PCX);
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(1, image.Read(line));
    EXPECT_EQ(1, image.Read(line));
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
    // A rewind reads the whole lines again.
    EXPECT_EQ(0, image.SeekRead(1, line));
    EXPECT_EQ(Bytes(6, 2), line.bytes);
  }
}

}  // namespace
}  // namespace raster_test
