// Scans and scanner operations of the calibration object: views of the scan
// data, the search for the chart's mark, the background read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scanner_object_fixture.h"

using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;
using scanner_object_test::Scanner;
using scanner_object_test::ScannerObjectTest;

namespace {

// Checks what the object makes of scan data, either written straight into its record file or
// scanned from a sheet laid on the emulated scanner. The helpers fill the record file first; views
// and the mark search then read from it. The background tests look instead at how many read
// commands reach the scanner and at the averages that come back.
class Scans : public ScannerObjectTest {
 protected:
  // Scan data of `lines` lines of `pixels` pixels; pixel (x, y) holds x % 256, y % 256, 7.
  void PutScan(std::int32_t pixels, std::int32_t lines, std::int32_t width, std::int32_t length) {
    PXHANDLE file = Data().scanData;
    // A test may put several scans in turn, and lines left from the last one would be read first.
    ocMethodAs<PxRecordFileOpFn>(file, "Clear")(file);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(pixels) * 3);
    for (std::int32_t y = 0; y < lines; ++y) {
      for (std::int32_t x = 0; x < pixels; ++x) {
        line[3 * x] = static_cast<std::uint8_t>(x);
        line[3 * x + 1] = static_cast<std::uint8_t>(y);
        line[3 * x + 2] = 7;
      }
      ocMethodAs<PxAddDataFn>(file, "AddData")(file, PX_RECORD_SCAN_LINE, static_cast<std::uint32_t>(line.size()),
                                               line.data());
    }
    // Set apart from the records, so a test can claim a larger scan than its lines fill.
    Data().scanWidth = width;
    Data().scanLength = length;
  }
  // The caller owns the image and releases it with free or through DestroyView.
  PxSheetImage* View(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
    return ocMethodAs<PxScannerCreateViewFn>(object, "CreateView")(object, x, y, w, l);
  }
  // A line of `pixels` pixels of brightness 80 with the given values at the mark's offsets from 0.
  void PutMarkLine(std::int32_t pixels, std::uint8_t band, std::uint8_t white) {
    // The filler of 80 is itself a valid band value, so only the bytes written below decide a
    // case.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(pixels) * 3, 80);
    for (int offset : {0, 68, 136, 204, 272, 340, 344})
      for (int c = 0; c < 3; ++c) line[3 * offset + c] = band;
    // The white test reads pixel 374, which exists only from 375 pixels on; a shorter line has no
    // place for it.
    if (pixels > 374)
      for (int c = 0; c < 3; ++c) line[3 * 374 + c] = white;
    PXHANDLE file = Data().scanData;
    ocMethodAs<PxRecordFileOpFn>(file, "Clear")(file);
    ocMethodAs<PxAddDataFn>(file, "AddData")(file, PX_RECORD_SCAN_LINE, static_cast<std::uint32_t>(line.size()),
                                             line.data());
  }
};

TEST_F(Scans, AViewIsFittedIntoTheScanAndHoldsOnlyWhatTheRecordsHold) {
  PutScan(424, 400, 424, 400);
  // Zero width and length ask for the whole scan.
  PxSheetImage* whole = View(0, 0, 0, 0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width, 424);
  EXPECT_EQ(whole->height, 400);
  std::free(whole);

  // Columns 400 to 499 would pass the scan's end at 424, so the view is moved left to 424 - 100 =
  // 324 and keeps its width. Its first byte is then 324 - 256 = 68.
  PxSheetImage* right = View(400, 10, 100, 5);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->width, 100);
  EXPECT_EQ(right->height, 5);
  const std::uint8_t* p = pxSheetPixels(right);
  EXPECT_EQ(p[0], 324 % 256) << "x moved to 324";
  EXPECT_EQ(p[1], 10);
  EXPECT_EQ(p[2], 7);
  EXPECT_EQ(p[3], 0);
  ocMethodAs<PxScannerDestroyViewFn>(object, "DestroyView")(object, right);

  // Fewer lines than the scan length, and lines shorter than the scan width.
  PutScan(200, 3, 424, 6);
  PxSheetImage* partial = View(0, 0, 0, 0);
  ASSERT_NE(partial, nullptr);
  // View pixels take 4 bytes against 3 in a record, and rows follow without padding: pixel (199,
  // 2) starts at byte 4 * (2 * 424 + 199) = 4188.
  const auto pixel = [partial](int x, int y) { return pxSheetPixels(partial) + 4 * (y * partial->width + x); };
  EXPECT_EQ(pixel(199, 2)[2], 7);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(pixel(300, y)[2], 0) << "past the record, row " << y;
  for (int y = 3; y < 6; ++y) EXPECT_EQ(pixel(0, y)[2], 0) << "row without a line " << y;
  std::free(partial);

  Data().scanWidth = 0;
  EXPECT_EQ(View(0, 0, 0, 0), nullptr);
}

// The band must lie above 35 and below 110, and the white above 200, so 36, 109 and 201 are the
// nearest values that pass. The 374-pixel case fails by length alone.
TEST_F(Scans, TheMarkIsSoughtWhereItFitsAndItsLimitsAreExclusive) {
  struct {
    std::int32_t pixels;
    std::uint8_t band, white;
    std::int32_t found;
  } const cases[] = {
      {375, 80, 220, 1},  {374, 80, 220, 0},  {375, 35, 220, 0}, {375, 36, 220, 1},
      {375, 110, 220, 0}, {375, 109, 220, 1}, {375, 80, 200, 0}, {375, 80, 201, 1},
  };
  for (const auto& c : cases) {
    PutMarkLine(c.pixels, c.band, c.white);
    // Starting at -1 shows that a found position of 0 was really written.
    std::int32_t x = -1, line = -1;
    EXPECT_EQ(ocMethodAs<PxScannerFindChartFn>(object, "FindIt8Sheet")(object, &x, &line), c.found)
        << c.pixels << " pixels, band " << int(c.band) << ", white " << int(c.white);
    EXPECT_EQ(ocGetError(object), c.found ? PX_SCANNER_ERR_NONE : PX_SCANNER_ERR_NO_CHART);
    if (c.found) {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(line, 0);
    }
  }
}

TEST_F(Scans, AScanOfTheSettingsWindowStoresEveryLine) {
  std::string error;
  // 4 by 4 pixels of 3 bytes make the 48 bytes after the header.
  const std::string ppm = "P6 4 4 255\n" + std::string(48, '\x40');
  ASSERT_TRUE(scanner->LaySheetImage(std::vector<BYTE>(ppm.begin(), ppm.end()), 100, 0, 0, error)) << error;
  ocMethodAs<PxScannerSetPairFn>(object, "SetResolution")(object, 100, 0);
  // At 100 dpi this window becomes 30 pixels by 20 lines, larger than the sheet; the pixel checked
  // below is in the corner the sheet covers.
  ocMethodAs<PxScannerSetWindowFn>(object, "SetWindow")(object, 0, 0, 30, 20);
  ASSERT_EQ(Call("StartScan"), 1);
  EXPECT_EQ(Data().scanWidth, 30);
  EXPECT_EQ(Data().scanLength, 20);
  PxSheetImage* view = ocMethodAs<PxScannerCreateViewFn>(object, "CreateView")(object, 0, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->height, 20);
  EXPECT_EQ(pxSheetPixels(view)[0], 0x40);
  std::free(view);
  EXPECT_EQ(Data().lineAppender, nullptr) << "no appender outside a scan";

  // Lines that cannot be stored fail the scan.
  PXHANDLE file = Data().scanData;
  // The closed log stands in as the scan data, so that adding a line fails.
  Data().scanData = Data().calibrationLog;
  ocMethodAs<PxRecordFileOpFn>(Data().scanData, "Close")(Data().scanData);
  EXPECT_EQ(Call("StartScan"), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_APPEND_LINE);
  // Put back so that the object is destroyed with each file in its own field.
  Data().scanData = file;
}

TEST_F(Scans, TheOverviewFindsTheBandAndKeepsTheSettings) {
  // A white sheet of 100 dpi with a band of grey 80 at columns 100 to 499 of rows 40 to 49.
  constexpr int kWidth = 600, kHeight = 100;
  std::string ppm = "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ppm.append(3, y >= 40 && y < 50 && x >= 100 && x < 500 ? '\x50' : '\xff');
  std::string error;
  // At 6 inches from the left, 1 inch from the top.
  ASSERT_TRUE(scanner->LaySheetImage(std::vector<BYTE>(ppm.begin(), ppm.end()), 100, 7200, 1200, error)) << error;
  // Four different values, so that a window left over from the overview scan would show.
  ocMethodAs<PxScannerSetWindowFn>(object, "SetWindow")(object, 1, 2, 3, 4);
  std::int32_t x = -1, line = -1;
  ASSERT_EQ(ocMethodAs<PxScannerFindChartFn>(object, "LookForIt8")(object, &x, &line), 1);
  // The band covers columns 700 to 1099 of the scan: the first x whose
  // white test (x + 374) lies past it.
  EXPECT_EQ(x, 726);
  // One inch at 100 dpi is 100 lines, plus the band's first row 40.
  EXPECT_EQ(line, 140);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NONE);
  std::int32_t window[4] = {};
  ocMethodAs<PxScannerGetWindowFn>(object, "GetWindow")(object, &window[0], &window[1], &window[2], &window[3]);
  EXPECT_EQ(window[0], 1) << "the settings come back";
  EXPECT_EQ(window[3], 4);
}

class Background : public ScannerObjectTest {
 protected:
  explicit Background(pf::aspi::MulticamSettings settings = Scanner(4, 3)) : ScannerObjectTest(settings) {}
  std::int32_t Read(std::int32_t x, std::int32_t width, std::int32_t rgb[3]) {
    return ocMethodAs<PxScannerGetBackgroundFn>(object, "GetBackground")(object, x, width, &rgb[0], &rgb[1], &rgb[2]);
  }
  // Adds each comparison as 0 or 1.
  int Count(MulticamCommand command) const {
    int n = 0;
    for (MulticamCommand c : scanner->CommandLog()) n += c == command;
    return n;
  }
};

TEST_F(Background, ReadsAsOftenAsTheWidthOnAScannerWithoutReference) {
  std::int32_t rgb[3] = {-1, -1, -1};
  ASSERT_EQ(Read(150, 7, rgb), 1);
  EXPECT_EQ(Count(MulticamCommand::ReadBackground), 7);
  // Readings are numbered from 0, so the last of seven is #6; column 150 is reported doubled, as
  // 300.
  EXPECT_TRUE(Said("Bg #6 at: 300 [230,230,230]"));
  EXPECT_EQ(rgb[0], 230);
  EXPECT_EQ(rgb[2], 230);

  // A window beyond the delivered line adds nothing and prints no average.
  texts.clear();
  // The outputs still hold 230 from the read before, so the 0 below was written by this call.
  ASSERT_EQ(Read(100000, 7, rgb), 1);
  EXPECT_EQ(rgb[0], 0);
  for (const std::string& t : texts) EXPECT_NE(t.rfind("Bg #", 0), 0u) << t;

  // No count is given: all seven reads have to be refused for the averages to be 0.
  scanner->SetFault(MulticamCommand::ReadBackground, MulticamFault::Refuse);
  ASSERT_EQ(Read(150, 7, rgb), 1) << "refused reads still answer";
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
}

class ReferenceBackground : public Background {
 protected:
  // Level "447" with capability 1 is what makes a generation 4 scanner reference capable.
  ReferenceBackground() : Background(Scanner(4, 3, "447", 1)) {}
};

TEST_F(ReferenceBackground, ReadsOnceOnAReferenceCapableScanner) {
  std::int32_t rgb[3] = {};
  ASSERT_EQ(Read(150, 7, rgb), 1);
  // The width of 7 no longer sets the number of reads; the single one is #0.
  EXPECT_EQ(Count(MulticamCommand::ReadBackground), 1);
  EXPECT_TRUE(Said("Bg #0 at: 300 [230,230,230]"));
}

}  // namespace
