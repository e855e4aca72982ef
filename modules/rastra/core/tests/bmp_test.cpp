// The Windows bitmap writer: header, colour table, row padding, the turn of
// the rows into a bottom-up file, and its failures.
#include "bmp.h"

#include "raster_test_util.h"

namespace raster_test {
namespace {

using BmpWriter = rastra_test::CoreTest;

uint32_t Le32At(const Bytes& b, size_t at) { return rastra_test::Le32(b.data() + at); }
int32_t HeightOf(const Bytes& b) { return static_cast<int32_t>(Le32At(b, 22)); }
int BitsOf(const Bytes& b) { return b[28] | (b[29] << 8); }

TEST_F(BmpWriter, RowsArePaddedAndTurnedBottomUp) {
  const std::string path = Path("rgb.bmp");
  // Three lines of a 3-pixel RGB image.
  const std::vector<Bytes> lines = {{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                    {11, 12, 13, 14, 15, 16, 17, 18, 19},
                                    {21, 22, 23, 24, 25, 26, 27, 28, 29}};
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_COLOUR, CI_FORM_RGB), lines, -1, 254));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(54u + 3 * 12, f.size());
  EXPECT_EQ('B', f[0]);
  EXPECT_EQ('M', f[1]);
  EXPECT_EQ(f.size(), Le32At(f, 2));
  EXPECT_EQ(54u, Le32At(f, 10));
  EXPECT_EQ(40u, Le32At(f, 14));
  EXPECT_EQ(3u, Le32At(f, 18));
  EXPECT_EQ(3, HeightOf(f));
  EXPECT_EQ(24, BitsOf(f));
  EXPECT_EQ(0u, Le32At(f, 30));
  EXPECT_EQ(0u, Le32At(f, 34));
  EXPECT_EQ(10000u, Le32At(f, 38));  // 254 dpi
  // The last line first, blue before red, three pad bytes.
  const Bytes firstRow(f.begin() + 54, f.begin() + 66);
  EXPECT_EQ((Bytes{23, 22, 21, 26, 25, 24, 29, 28, 27, 0, 0, 0}), firstRow);
  const Bytes lastRow(f.begin() + 78, f.end());
  EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}), lastRow);
}

TEST_F(BmpWriter, TopDownKeepsTheArrivalOrderAndNegatesTheHeight) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BMP;
  block.words[0] = 1;  // a compression: the writer still stores rows as they are
  block.words[2] = 1;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, 1, &block));
  const std::string path = Path("down.bmp");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_GREY), {{1, 2}, {3, 4}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ(-2, HeightOf(f));
  EXPECT_EQ(0u, Le32At(f, 30));
  EXPECT_EQ(0u, Le32At(f, 34));
  EXPECT_EQ(1078u, Le32At(f, 10));
  EXPECT_EQ((Bytes{1, 2, 0, 0, 3, 4, 0, 0}), Bytes(f.begin() + 1078, f.end()));
}

TEST_F(BmpWriter, PixelKindsChooseDepthWidthAndTable) {
  ci_pixdesc greyPal = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(greyPal)[i] = static_cast<uint8_t>(255 - i);
  ci_pixdesc colour16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  colour16.palette[1][0] = 200;  // red
  colour16.palette[1][2] = 10;   // blue
  ci_pixdesc bgr256 = Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_256);
  bgr256.palette[2][0] = 30;  // blue first in this order
  bgr256.palette[2][2] = 90;
  struct Case {
    ci_pixdesc desc;
    Bytes line;
    int bits;
    uint32_t width;
    int entry;         // a colour table entry to look at
    Bytes bgrx;        // its bytes
  } cases[] = {
      {Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(100, 0xF0), 1, 800, 1, {255, 255, 255, 0}},
      {Desc(CI_KIND_GREY), {5, 6, 7}, 8, 3, 7, {7, 7, 7, 0}},
      {greyPal, {5, 6, 7}, 8, 3, 7, {248, 248, 248, 0}},
      {colour16, {0x12, 0x21}, 4, 4, 1, {10, 0, 200, 0}},
      {bgr256, {2, 2}, 8, 2, 2, {30, 0, 90, 0}},
  };
  for (const Case& c : cases) {
    const std::string path = Path("kind.bmp");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, c.desc, {c.line}));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.bits, BitsOf(f)) << c.bits;
    EXPECT_EQ(c.width, Le32At(f, 18)) << c.bits;
    ASSERT_EQ(1078u, Le32At(f, 10));
    EXPECT_EQ(c.bgrx, Bytes(f.begin() + 54 + 4 * c.entry, f.begin() + 58 + 4 * c.entry)) << c.bits;
    // The line's bytes as they came, padded to a multiple of 4.
    Bytes row = c.line;
    row.resize((row.size() + 3) / 4 * 4, 0);
    EXPECT_EQ(row, Bytes(f.begin() + 1078, f.end())) << c.bits;
  }
  // Bilevel: entry 0 black, entry 1 white.
  const Bytes f = ReadAll(Path("kind.bmp"));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(f.begin() + 54, f.begin() + 58));
}

TEST_F(BmpWriter, EveryRowHasTheFirstRowsSize) {
  const std::string path = Path("ragged.bmp");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_GREY), {{1, 2, 3, 4, 5}, {6}, {7, 8, 9, 10, 11, 12, 13}}));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(1078u + 3 * 8, f.size());
  const Bytes rows(f.begin() + 1078, f.end());
  EXPECT_EQ((Bytes{7, 8, 9, 10, 11, 0, 0, 0, 6, 255, 255, 255, 255, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}), rows);
}

TEST_F(BmpWriter, TheTurnMovesRowsWiderThanItsBuffer) {
  // Rows of 70000 and 40000 bytes: one row a block, and one block with
  // an odd middle row left in place.
  for (int rowBytes : {70000, 40000}) {
    for (int count : {1, 2, 5}) {
      std::vector<Bytes> lines;
      for (int y = 0; y < count; ++y) {
        Bytes line(static_cast<size_t>(rowBytes));
        for (int x = 0; x < rowBytes; ++x) line[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 7 + y * 31);
        lines.push_back(line);
      }
      const std::string path = Path("wide.bmp");
      ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_GREY), lines));
      const Bytes f = ReadAll(path);
      ASSERT_EQ(1078u + size_t(count) * size_t(rowBytes), f.size());
      for (int y = 0; y < count; ++y) {
        const Bytes& want = lines[static_cast<size_t>(count - 1 - y)];
        EXPECT_TRUE(std::equal(want.begin(), want.end(), f.begin() + 1078 + long(y) * rowBytes))
            << rowBytes << " " << count << " row " << y;
      }
    }
  }
}

TEST_F(BmpWriter, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  // A row larger than the stream buffer fails at once, a small one at
  // the completing call.
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_BMP, Desc(CI_KIND_GREY), {Bytes(40000, 1)}));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL),
            WriteImage("/dev/full", CI_TYPE_BMP, Desc(CI_KIND_GREY), {Bytes(4, 1), Bytes(4, 2)}));
}

}  // namespace
}  // namespace raster_test
