// The Windows bitmap writer: header, colour table, row padding, the turn of
// the rows into a bottom-up file, and its failures.
#include "formats/desktop/bmp.h"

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
  // The last line first, blue before red, three pad bytes of white.
  const Bytes firstRow(f.begin() + 54, f.begin() + 66);
  EXPECT_EQ((Bytes{23, 22, 21, 26, 25, 24, 29, 28, 27, 255, 255, 255}), firstRow);
  const Bytes lastRow(f.begin() + 78, f.end());
  EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 255, 255, 255}), lastRow);
}

TEST_F(BmpWriter, TopDownKeepsTheArrivalOrderAndNegatesTheHeight) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BMP;
  block.words[0] = 1;  // a compression: the writer still stores rows as they are
  block.words[2] = 1;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
  const std::string path = Path("down.bmp");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_GREY), {{1, 2}, {3, 4}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ(-2, HeightOf(f));
  EXPECT_EQ(0u, Le32At(f, 30));
  EXPECT_EQ(0u, Le32At(f, 34));
  EXPECT_EQ(1078u, Le32At(f, 10));
  EXPECT_EQ((Bytes{1, 2, 255, 255, 3, 4, 255, 255}), Bytes(f.begin() + 1078, f.end()));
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
    uint32_t used;     // biClrUsed
    uint32_t offset;   // bfOffBits
    int entry;         // a colour table entry to look at
    Bytes bgrx;        // its bytes
    uint8_t pad;       // the row's padding: background
  } cases[] = {
      {Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(98, 0xF0), 1, 784, 2, 62, 1, {255, 255, 255, 0}, 0xFF},
      {Desc(CI_KIND_GREY), {5, 6, 7}, 8, 3, 0, 1078, 7, {7, 7, 7, 0}, 0xFF},
      {greyPal, {5, 6, 7}, 8, 3, 0, 1078, 7, {248, 248, 248, 0}, 0xFF},
      {colour16, {0x12, 0x21}, 4, 4, 16, 118, 1, {10, 0, 200, 0}, 0},
      {bgr256, {2, 2}, 8, 2, 0, 1078, 2, {30, 0, 90, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::string path = Path("kind.bmp");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, c.desc, {c.line}));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.bits, BitsOf(f)) << c.bits;
    EXPECT_EQ(c.width, Le32At(f, 18)) << c.bits;
    EXPECT_EQ(c.used, Le32At(f, 46)) << c.bits;
    ASSERT_EQ(c.offset, Le32At(f, 10)) << c.bits;
    EXPECT_EQ(c.bgrx, Bytes(f.begin() + 54 + 4 * c.entry, f.begin() + 58 + 4 * c.entry)) << c.bits;
    // The line's bytes as they came, padded to a multiple of 4.
    Bytes row = c.line;
    row.resize((row.size() + 3) / 4 * 4, c.pad);
    EXPECT_EQ(row, Bytes(f.begin() + c.offset, f.end())) << c.bits;
    // Bilevel: entry 0 black, entry 1 white.
    if (c.bits == 1) {
      EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(f.begin() + 54, f.begin() + 58));
    }
  }
}

// The header states the image's own width: the open request's when the
// line holds it, else the line's pixels; what the format adds is background.
TEST_F(BmpWriter, TheHeaderStatesTheImagesWidthAndItsPaddingIsBackground) {
  ci_pixdesc colour16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int asked;       // the open request's width, 0 for none
    uint32_t width;  // the header's
    Bytes row;       // the row as stored
  } cases[] = {
      {"bilevel of 101 pixels", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(13, 0x00), 101, 101,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0xFF, 0xFF, 0xFF}},
      {"bilevel, no width asked", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(13, 0x00), 0, 104,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
      {"bilevel asked narrower than its line", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(13, 0x00), 90, 90,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F}},
      {"bilevel asked wider than its line", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(2, 0x00), 101, 16,
       {0, 0, 0xFF, 0xFF}},
      {"grey of 101 pixels", Desc(CI_KIND_GREY), Bytes(101, 0x10), 101, 101, [] {
         Bytes r(101, 0x10);
         r.insert(r.end(), 3, 0xFF);
         return r;
       }()},
      {"rgb of 101 pixels", Desc(CI_KIND_COLOUR, CI_FORM_RGB), Bytes(303, 0x20), 0, 101, [] {
         Bytes r(303, 0x20);
         r.push_back(0xFF);
         return r;
       }()},
      {"16 colours of 7 pixels", colour16, Bytes(4, 0x11), 7, 7, {0x11, 0x11, 0x11, 0x10}},
      {"256 colours of 5 pixels", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256), Bytes(5, 3), 0, 5,
       {3, 3, 3, 3, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("width.bmp");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, c.desc, {c.line}, -1, 300, c.asked));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.width, Le32At(f, 18));
    const uint32_t offset = Le32At(f, 10);
    ASSERT_LE(offset, f.size());
    EXPECT_EQ(c.row, Bytes(f.begin() + offset, f.end()));
    // Our reader states the same width.
    const ReadResult r = ReadImage(path, CI_TYPE_BMP);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(int(c.width), r.info.width);
    EXPECT_EQ(1u, r.lines.size());
  }
}

// The colour table holds the entries the depth can use and the header says
// how many: readers check the table's end against the data offset.
TEST_F(BmpWriter, TheColourTableHoldsTheEntriesItsDepthCanUse) {
  ci_pixdesc colour16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  colour16.palette[15][0] = 77;
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int bits;
    uint32_t used;    // biClrUsed
    uint32_t offset;  // bfOffBits: behind the table
    Bytes last;       // the table's last entry
  } cases[] = {
      {"1 bit", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0x5A}, 1, 2, 62, {255, 255, 255, 0}},
      {"4 bits", colour16, {0x0F}, 4, 16, 118, {0, 0, 77, 0}},
      {"8 bits", Desc(CI_KIND_GREY), {5}, 8, 0, 1078, {255, 255, 255, 0}},
      {"24 bits", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {7, 7, 7}, 24, 0, 54, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("table.bmp");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, c.desc, {c.line, c.line}));
    const Bytes f = ReadAll(path);
    ASSERT_EQ(c.offset + 2 * 4, f.size());
    EXPECT_EQ(f.size(), Le32At(f, 2));
    EXPECT_EQ(c.offset, Le32At(f, 10));
    EXPECT_EQ(c.bits, BitsOf(f));
    EXPECT_EQ(c.used, Le32At(f, 46));
    EXPECT_EQ(0u, Le32At(f, 50));  // biClrImportant: all
    if (!c.last.empty()) {
      EXPECT_EQ(c.last, Bytes(f.begin() + c.offset - 4, f.begin() + c.offset));
    }
    const ReadResult r = ReadImage(path, CI_TYPE_BMP);
    ASSERT_EQ(2u, r.lines.size());
    EXPECT_EQ(c.line, r.lines[1].bytes);
  }
}

TEST_F(BmpWriter, EveryRowHasTheFirstRowsSize) {
  const std::string path = Path("ragged.bmp");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_GREY), {{1, 2, 3, 4, 5}, {6}, {7, 8, 9, 10, 11, 12, 13}}));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(1078u + 3 * 8, f.size());
  const Bytes rows(f.begin() + 1078, f.end());
  EXPECT_EQ((Bytes{7, 8, 9, 10, 11, 255, 255, 255, 6, 255, 255, 255, 255, 255, 255, 255, 1, 2, 3, 4, 5, 255, 255, 255}),
            rows);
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
