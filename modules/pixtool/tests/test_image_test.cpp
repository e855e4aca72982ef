// The verification of a chart image stored as a BMP file: the sheet image
// made of the bitmap, the texts, chart points and log entries of a good
// chart, and the answers for files that are no chart or no bitmap.
#include "colourtest/test_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "bitmap_test_support.h"
#include "chart_sheet_generator.h"
#include "colour_test_object_fixture.h"
#include "it8_chart.h"
#include "scanner/chart_handover.h"

namespace {

using colour_test_fixture::ColourTestObject;
using pxt_test::Bitmap;

// Drawing and analysis must use the same resolution: the value goes into both the sheet's spec and
// the object's `calibrationResolution`.
constexpr int kChartDpi = 100;
// 22 columns of 12 patches, 24 grey steps of two rows, four corners.
constexpr int kChartPoints = 22 * 12 + 24 * 2 + 4;

// A bitmap of the depth with pixel (x, y) = (x * 9, y * 5, x + y), rows from the top.
HPXTBMP PatternBitmap(int width, int height, int bits) {
  HPXTBMP b = BmpCreate(width, height, bits, nullptr);
  const int stride = BmpGetScanLineWidth(b), bytes = bits / 8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The bitmap's last row comes first in memory, and the stride can be longer than the pixels:
      // 5 pixels of 24 bits take 15 bytes, padded to 16. Bytes are in the order blue, green, red.
      std::uint8_t* p = BmpGetBits(b) + (height - 1 - y) * stride + x * bytes;
      p[0] = static_cast<std::uint8_t>(x + y);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = static_cast<std::uint8_t>(x * 9);
      // A value other than zero, so the test can tell that the sheet image clears its fourth byte
      // rather than taking over the bitmap's.
      if (bytes == 4) p[3] = 0x77;
    }
  return b;
}

// Three distinct channel formulas reveal swapped channels, flipped rows and ignored padding alike.
// The pixel (4, 2), for instance, must come out as 36, 10, 6, 0, although the bitmap stores it as
// 6, 10, 36 in its first row.
TEST(TestImageSheet, TheBitmapsOwnSizeTopRowFirst) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    Bitmap b(PatternBitmap(5, 3, bits));
    PxSheetImage* image = SheetImageFromBitmap(b);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    const std::uint8_t* p = pxSheetPixels(image);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x, p += 4) {
        const std::uint8_t want[4] = {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5),
                                      static_cast<std::uint8_t>(x + y), 0};
        EXPECT_EQ(std::memcmp(p, want, 4), 0) << x << "," << y;
      }
    std::free(image);
  }
  Bitmap grey(BmpCreate(5, 3, 8, nullptr));
  EXPECT_EQ(SheetImageFromBitmap(grey), nullptr) << "no pixels of other depths";
}

// A test object with a colour-calibration child whose chart is open, working
// in its temporary folder (where the analysis writes its debug log).
class TestImage : public ColourTestObject {
 protected:
  void SetUp() override {
    ColourTestObject::SetUp();
    // The old folder must be noted before the change, as TearDown returns to it.
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    chartFile_ = Path("IT8DATA.IT8");
    ASSERT_TRUE(chart_sheet::WriteSyntheticChartFile(chartFile_));
    PXHANDLE cls = pxInitializeCCSystemClass();
    child_ = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
    ASSERT_NE(child_, nullptr);
    // The chart must be open before the child is handed to the test object, because the analysis
    // compares the sheet with its values.
    ASSERT_EQ(ocMethodAs<PxCcOpenFn>(child_, "OpenIT8File")(child_, chartFile_.c_str()), 1);
    Data().colorCalibration = child_;
    Data().calibrationResolution = kChartDpi;
    Data().whiteScale = 210.0;
    Data().monitor = &CountChartPoints;
    // The monitor is a plain function without access to the fixture, so the counter's address
    // travels as its user value.
    Data().monitorUser = reinterpret_cast<PxParam>(&chartPoints_);
  }
  void TearDown() override {
    // The fixture created the child and destroys it itself, before the base class tears down the
    // object that refers to it.
    ocDestroy(child_);
    EXPECT_EQ(::chdir(previous_), 0);
    ColourTestObject::TearDown();
  }

  static std::int32_t CountChartPoints(PXHANDLE, std::int32_t code, PxParam, PxParam user) {
    if (code == kMonitorChartPoint) ++*reinterpret_cast<int*>(user);
    return 0;
  }

  // The chart drawn at the calibration resolution, as a 24-bit BMP file.
  std::string ChartBmp() {
    chart_sheet::SheetSpec spec;
    spec.chartFile = chartFile_;
    spec.dpi = kChartDpi;
    chart_sheet::ChartSheet sheet;
    std::string error;
    EXPECT_TRUE(chart_sheet::RenderChartSheet(spec, &sheet, &error)) << error;
    Bitmap b(BmpCreate(sheet.width, sheet.height, 24, nullptr));
    const int stride = BmpGetScanLineWidth(b);
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) {
        const chart_sheet::Rgb8 c = sheet.Pixel(x, y);
        // Turned over while copying: the sheet holds the top row first in red, green, blue, the
        // bitmap the bottom row first in blue, green, red.
        std::uint8_t* p = BmpGetBits(b) + (sheet.height - 1 - y) * stride + x * 3;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
      }
    const std::string path = Path("chart.bmp");
    EXPECT_EQ(BmpWriteFile(path.c_str(), b), 1);
    return path;
  }

  // The callback has no captures so that it converts to a function pointer, and the string is
  // passed through the user value. If the callback is not called for that name, the result is
  // empty.
  std::string LogText(const char* name) {
    std::string text;
    ocMethodAs<PxEnumUserDataFn>(Data().calibrationLog, "EnumUserData")(
        Data().calibrationLog, name,
        [](PXHANDLE, PxParam user, const void* data) -> std::int32_t {
          *reinterpret_cast<std::string*>(user) = static_cast<const char*>(data);
          return 1;
        },
        reinterpret_cast<PxParam>(&text));
    return text;
  }

  // Compares whole texts, not parts; a text with a variable tail needs a prefix test instead.
  bool Said(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

  std::string chartFile_;
  PXHANDLE child_ = nullptr;
  int chartPoints_ = 0;

 private:
  char previous_[4096] = {};
};

TEST_F(TestImage, AChartIsVerifiedAndReported) {
  const std::string bmp = ChartBmp();
  ASSERT_EQ(ScannerCalibrateTestImage(object, bmp.c_str()), 1);
  EXPECT_EQ(texts.front(), "Open: " + bmp);
  EXPECT_TRUE(Said("ScanIT8Sheet"));
  EXPECT_FALSE(Said("Verify Matrix Failed"));
  ASSERT_FALSE(texts.empty());
  // With a start position of 0, rfind can match just at the beginning, so this checks the prefix
  // and ignores the figures after it.
  EXPECT_EQ(texts.back().rfind("VerifyColorMatrix: ", 0), 0u) << texts.back();
  // 264 patches, 48 grey points and 4 corners make 316. Points of a second pass, or a missed row,
  // would change the sum.
  EXPECT_EQ(chartPoints_, kChartPoints);
  EXPECT_EQ(LogText("FI"), "0x32833FB7");
  EXPECT_EQ(LogText("VN"), "1.1.0.0");
  EXPECT_EQ(LogText("CMN"), "None");
  EXPECT_TRUE(scanner->CommandLog().empty()) << "a stored image needs no scanner";
}

// The answer 1 does not mean that a chart was found: the file was a readable bitmap, and the
// failed analysis shows in the texts and in the object's error code.
TEST_F(TestImage, APictureWithoutAChartAnswersOneAndSaysSo) {
  Bitmap white(BmpCreate(300, 200, 24, nullptr));
  std::memset(BmpGetBits(white), 0xFF, static_cast<std::size_t>(BmpGetScanLineWidth(white)) * 200);
  const std::string bmp = Path("white.bmp");
  ASSERT_EQ(BmpWriteFile(bmp.c_str(), white), 1);
  EXPECT_EQ(ScannerCalibrateTestImage(object, bmp.c_str()), 1);
  EXPECT_TRUE(Said("ScanIT8Sheet...CcoSetIt8Image..Failed"));
  EXPECT_TRUE(Said("Error: CCO_ERR_FINDMARKS"));
  EXPECT_EQ(texts.back(), "Verify Matrix Failed");
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NO_CHART);
  EXPECT_EQ(chartPoints_, 4) << "the corners only";
}

// Each case stops at a different stage: the missing file at opening, the text file at making a
// bitmap, and a null or empty name must give 0 as well.
TEST_F(TestImage, FilesThatAreNoBitmapAnswerZero) {
  const std::string missing = Path("missing.bmp");
  EXPECT_EQ(ScannerCalibrateTestImage(object, missing.c_str()), 0);
  EXPECT_EQ(texts.back(), "Open: " + missing + " Failed");
  const std::string text = folder_.File("notes.txt", "no bitmap");
  EXPECT_EQ(ScannerCalibrateTestImage(object, text.c_str()), 0);
  EXPECT_EQ(texts.back(), "Failed to Create Bitmap");
  EXPECT_EQ(ScannerCalibrateTestImage(object, nullptr), 0);
  EXPECT_EQ(ScannerCalibrateTestImage(object, ""), 0);
  PXHANDLE log = Data().calibrationLog;
  // The same failure without a log object must also answer 0. The handle is put back afterwards so
  // that the fixture finishes with the object it set up.
  Data().calibrationLog = nullptr;
  EXPECT_EQ(ScannerCalibrateTestImage(object, text.c_str()), 0);
  Data().calibrationLog = log;
}

// Two cases expect the fallback text: CCO_ERR_SEEK_CORNER_A, a defined code without a text of its
// own, and 0, which is no error.
TEST_F(TestImage, AnAnalysisErrorHasItsText) {
  const struct {
    std::int32_t code;
    const char* text;
  } cases[] = {{CCO_ERR_FINDMARKS, "Error: CCO_ERR_FINDMARKS"},
               {CCO_ERR_VERIFY_23M, "Error: CCO_ERR_VERIFY_23M"},
               {CCO_ERR_NO_IMAGE, "Error: CCO_ERR_NO_IMAGE"},
               {CCO_ERR_SEEK_CORNER_A, "Error: Unknown"},
               {0, "Error: Unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(ChartAnalysisErrorText(c.code), c.text);
}

}  // namespace
