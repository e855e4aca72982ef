// Crop module: the lines of the rectangle, the widths im_window gives each
// form, and the caller's capacity.
#include "filter_test_util.h"
#include "rastra_cropfil.h"

namespace rastra_test {
namespace {

const int kTooComplex = ci_err(CI_E_COMPLEX);

class CropTest : public FilterTest {};

// Which calls pass a line: every call counts, from 0.
TEST_F(CropTest, LinesOfTheRectangle) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  struct Case {
    int first, count;
    std::vector<int> passed;  // of calls 0 to 14
  };
  const Case cases[] = {
      {10, 0, {10, 11, 12, 13, 14}},
      {5, 3, {5, 6, 7}},
      {0, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    im_filters_reset(0x80);
    std::vector<int> passed;
    for (int k = 0; k < 15; ++k) {
      const Bytes line = {uint8_t(k), 1, 2};
      Bytes out(8);
      int pass = 7;
      const int n = cropfil_line(out.data(), 8, line.data(), &grey, 3, &pass, 0, c.first, 0, c.count);
      if (pass) {
        passed.push_back(k);
        EXPECT_EQ(3, n);
        EXPECT_EQ(k, out[0]);
      } else {
        EXPECT_EQ(0, n) << k;
      }
    }
    EXPECT_EQ(c.passed, passed);
    int pass = 7;
    uint8_t out[8];
    EXPECT_EQ(-1, cropfil_line(out, 8, nullptr, &grey, 0, &pass, 0, c.first, 0, c.count));
    EXPECT_EQ(0, pass);
  }
}

// From pixel x to x + width by form: run-length pixels x to x + width (padded
// to 8 with white); packed from pixel 0 up to x + width, else x to x + width;
// grey and 8-bit palette from 0 up to x + width inclusive, else x to x +
// width padded with 1 to 8 white bytes; 4-bit nibbles padded to 8; RGB from 0
// up to x + width, else x to x + width.
TEST_F(CropTest, WidthsByForm) {
  Bytes grey(24), rgb(72), nibbles(12);
  for (int i = 0; i < 24; ++i) grey[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (int i = 0; i < 72; ++i) rgb[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (int i = 0; i < 12; ++i) nibbles[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 0x11);
  const std::string row = "#.##...####.....#######.";
  struct Case {
    const char* name;
    ci_pixdesc desc;
    Bytes line;
    int x, width;
    int length;
    Bytes expected;  // bytes, or for bilevel lines the pixels below
    std::string pixels;
  };
  const Case cases[] = {
      {"run-length from 3", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), RunRow(row), 3, 10, 0, {}, "#...####........"},
      {"run-length from 0", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), RunRow(row), 0, 10, 0, {}, "#.##...####....."},
      {"packed from 3", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), PackedRow(row), 3, 10, 2, {}, "#...####........"},
      {"packed from 0", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), PackedRow(row), 0, 10, 2, {}, "#.##...###......"},
      {"grey from 3",
       Desc(CI_KIND_GREY),
       grey,
       3,
       10,
       16,
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255, 255, 255, 255, 255},
       ""},
      {"grey from 0", Desc(CI_KIND_GREY), grey, 0, 10, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ""},
      {"4-bit from 3",
       Desc(CI_KIND_GREY, 0, CI_PAL_16),
       nibbles,
       3,
       10,
       8,
       {0x12, 0x23, 0x34, 0x45, 0x56, 0x6F, 0xFF, 0xFF},
       ""},
      {"RGB from 2",
       Desc(CI_KIND_COLOUR, CI_FORM_RGB),
       rgb,
       2,
       3,
       12,
       {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       ""},
      {"RGB from 0", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 0, 3, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    im_filters_reset(0x80);
    const bool runs = c.desc.kind == CI_KIND_BILEVEL && c.desc.form == CI_FORM_RUNS;
    Bytes out(128, kCanary);
    int pass = 0;
    const int n = cropfil_line(out.data(), 128, c.line.data(), &c.desc, static_cast<int>(c.line.size()), &pass, c.x, 0,
                               c.width, 0);
    EXPECT_EQ(1, pass);
    if (c.desc.kind == CI_KIND_BILEVEL) {
      if (!runs) {
        EXPECT_EQ(c.length, n);
      }
      const std::string got = runs ? RowOfRuns(out.data(), n) : RowOfPacked(out.data(), n * 8);
      EXPECT_EQ(c.pixels, got);
    } else {
      ASSERT_EQ(c.length, n);
      EXPECT_EQ(c.expected, Bytes(out.begin(), out.begin() + n));
    }
  }
}

// The line is copied with its own bytes, a run-length line with its
// terminator: a packed line fits a room of its length.
TEST_F(CropTest, CopiesNoByteMoreThanTheLine) {
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  const Bytes line = PackedRow("##......##......");
  Bytes out(8, kCanary);
  int pass = 0;
  EXPECT_EQ(2, cropfil_line(out.data(), 2, line.data(), &packed, 2, &pass, 0, 0, 16, 0));
  EXPECT_EQ(kCanary, out[2]);

  const ci_pixdesc runs = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  const Bytes runLine = RunRow("##......##......");
  std::fill(out.begin(), out.end(), kCanary);
  EXPECT_EQ(kTooComplex, cropfil_line(out.data(), 4, runLine.data(), &runs, 4, &pass, 0, 0, 15, 0));
  EXPECT_EQ(0, pass);
  EXPECT_EQ(kCanary, out[4]);
  EXPECT_EQ(4, cropfil_line(out.data(), 5, runLine.data(), &runs, 4, &pass, 0, 0, 15, 0));
  EXPECT_EQ(1, pass);

  // A grey window padded past the room is refused, and not counted.
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes greyLine(10, 1);
  im_filters_reset(0x80);
  Bytes wide(24, kCanary);
  EXPECT_EQ(kTooComplex, cropfil_line(wide.data(), 10, greyLine.data(), &grey, 10, &pass, 2, 0, 7, 1));
  EXPECT_EQ(kCanary, wide[10]);
  EXPECT_EQ(16, cropfil_line(wide.data(), 16, greyLine.data(), &grey, 10, &pass, 2, 0, 7, 1)) << "still call 0";
  EXPECT_EQ(0, cropfil_line(wide.data(), 16, greyLine.data(), &grey, 10, &pass, 2, 0, 7, 1)) << "call 1 is past it";
}

}  // namespace
}  // namespace rastra_test
