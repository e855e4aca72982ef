// WM_PRINT into a printer page of 300 dots per inch, recorded as a PDF and
// read back as dots at that resolution: the image at scale 1 sized by the
// ratio of its resolution to the device's, the selection alone with the
// select tool, one ScaleChange(1.0) and the view as it was afterwards.
#include <cstdio>
#include <string>
#include <vector>

#include "method_vocabulary.h"
#include "pf/gdiprint.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "lut_filters_fixtures.h"
#include "tiff_fixtures.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

constexpr int kDeviceDpi = 300;
// The recording printer keeps a border of 1/6 inch: the DC's origin lies
// that far into the sheet.
constexpr int kBorderDots = kDeviceDpi / 6;
constexpr COLORREF kPaper = RGB(255, 255, 255);
// Rendering steps per device dot when the page is read back.
constexpr int kFine = 4;

class Printing : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ASSERT_TRUE(RunTool({"/usr/bin/pdftoppm", "-v"}, folder.File("pdftoppm.txt")));
  }
  // Sends WM_PRINT with a 300-dpi printer page's DC; the top-left `size` x
  // `size` dots of the page's printable area as printed.
  std::vector<COLORREF> Print(int size) {
    suite_test::ScopedEnv record("PF_SPOOL_RECORD", folder.Folder("jobs").c_str());
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PRINTQUALITY;
    mode.dmPrintQuality = kDeviceDpi;
    HDC dc = ::CreateDCA("WINSPOOL", "viewer", nullptr, &mode);
    EXPECT_NE(dc, nullptr);
    if (!dc) return {};
    EXPECT_EQ(::GetDeviceCaps(dc, LOGPIXELSX), kDeviceDpi);
    DOCINFOA doc{sizeof doc, "viewer print", nullptr, nullptr, 0};
    EXPECT_GT(::StartDocA(dc, &doc), 0);
    EXPECT_GT(::StartPage(dc), 0);
    ::SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_GT(::EndPage(dc), 0);
    EXPECT_GT(::EndDoc(dc), 0);
    ::DeleteDC(dc);
    const std::vector<std::string> pdfs = PfPrintListRecordedPdfs(folder.Folder("jobs"));
    EXPECT_EQ(pdfs.size(), 1u);
    if (pdfs.empty()) return {};
    // Rendered four times finer and read at each dot's centre, so that the
    // renderer's smoothing between image pixels stays off the samples.
    const std::string dots = folder.File("dots");
    const int fine = kFine * size;
    EXPECT_TRUE(RunTool({"/usr/bin/pdftoppm", "-r", std::to_string(kDeviceDpi * kFine), "-x",
                         std::to_string(kBorderDots * kFine), "-y", std::to_string(kBorderDots * kFine), "-W",
                         std::to_string(fine), "-H", std::to_string(fine), "-singlefile", pdfs.front(), dots}));
    std::remove(pdfs.front().c_str());
    pnm_test::PnmImage page;
    EXPECT_TRUE(pnm_test::ReadPnmFile(dots + ".ppm", page));
    const std::vector<uint8_t> rgb = pnm_test::RgbOf(page);
    std::vector<COLORREF> out;
    if (page.width != fine || page.height != fine) return out;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const size_t at = (static_cast<size_t>(kFine * y + kFine / 2) * fine + kFine * x + kFine / 2) * 3;
        out.push_back(RGB(rgb[at], rgb[at + 1], rgb[at + 2]));
      }
    return out;
  }
  // Pixel (x, y) of an image whose pixels are all different.
  static COLORREF Colour(int x, int y) { return RGB(30 * x + 5, 30 * y + 5, 255 - 20 * (x + y)); }
  static MemoryImage* Distinct(int width, int height, int resolution) {
    return ColourImage(width, height, Colour, resolution);
  }
  // The dots expected of an image whose pixel covers `dots` x `dots`, drawn
  // from (0, 0) over `width` x `height` pixels of `at`, the rest paper.
  static std::vector<COLORREF> Expected(int size, int dots, int width, int height,
                                        COLORREF (*at)(int x, int y)) {
    std::vector<COLORREF> out;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        out.push_back(x < width * dots && y < height * dots ? at(x / dots, y / dots) : kPaper);
    return out;
  }
  // Each dot is nearer to its expected colour than to any other colour of
  // the page (the recorded PDF keeps images with lossy compression, so
  // colours come back close, not equal).
  static void ExpectDots(const std::vector<COLORREF>& got, const std::vector<COLORREF>& want, int size) {
    ASSERT_EQ(got.size(), want.size());
    std::vector<COLORREF> colours(want);
    colours.push_back(kPaper);
    const auto distance = [](COLORREF a, COLORREF b) {
      const int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
      return r * r + g * g + bl * bl;
    };
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      COLORREF nearest = kPaper;
      for (COLORREF c : colours)
        if (distance(got[i], c) < distance(got[i], nearest)) nearest = c;
      if (nearest != want[i] && ++differing <= 6)
        ADD_FAILURE() << "dot (" << i % size << ", " << i / size << ") is " << std::hex << got[i] << ", nearest to "
                      << nearest << ", for " << want[i];
    }
    EXPECT_EQ(differing, 0);
  }

  suite_test::TempFolder folder{"viewpane-print"};
};

TEST_F(Printing, AHundredFiftyDpiImageCoversTwiceItsSizeOnAThreeHundredDpiPage) {
  const std::string tiff = folder.File("eight.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kRgb, 8, 8, 150, tiff));
  pnm_test::PnmImage peer;
  ASSERT_TRUE(PeerPixels(tiff, peer));
  static std::vector<uint8_t> rgb;
  rgb = pnm_test::RgbOf(peer);
  ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
  const auto pixel = [](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 8 + x) * 3;
    return RGB(rgb[at], rgb[at + 1], rgb[at + 2]);
  };
  ExpectDots(Print(24), Expected(24, 2, 8, 8, pixel), 24);
}

TEST_F(Printing, AnImageWithoutResolutionPrintsAtThreeHundredDpi) {
  ASSERT_TRUE(Load(Distinct(8, 8, 0)));
  ExpectDots(Print(12), Expected(12, 1, 8, 8, Colour), 12);
}

TEST_F(Printing, TheSelectToolPrintsItsSelectionOnly) {
  ASSERT_TRUE(Load(Distinct(8, 8, 0)));
  ASSERT_TRUE(viewer->ScaleClear());
  double left = 0, top = 0, right = 0, bottom = 0;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
  viewer->SetUiMode(kToolsSelect);
  // Pixels (2, 3) to (6, 5), in the window's coordinates at scale 1: the
  // select tool's rectangle, which the selection follows through the
  // print's change of scale.
  CToolPolyline& rectangle = viewer->ToolHolder()->Tool()->Points();
  rectangle.SetPoint(0, left + 2, top + 3, 0.0);
  rectangle.SetPoint(1, left + 6, top + 5, 0.0);
  viewer->SetSelectionFromLine(rectangle);
  ExpectDots(Print(12), Expected(12, 1, 4, 2, [](int x, int y) { return Colour(x + 2, y + 3); }), 12);
  // Another tool prints the whole image whatever the selection.
  viewer->SetUiMode(0);
  viewer->Selection().SetPoint(0, left + 2, top + 3, 0.0);
  viewer->Selection().SetPoint(1, left + 6, top + 5, 0.0);
  ExpectDots(Print(12), Expected(12, 1, 8, 8, Colour), 12);
}

TEST_F(Printing, TellsTheScaleOnceAndLeavesTheViewAsItWas) {
  ASSERT_TRUE(Load(Distinct(64, 40, 0)));
  ASSERT_TRUE(viewer->Scale(2.5, TRUE));
  viewer->MoveViewBy(7, -3);
  OCHANDLE engine = viewer->GetHandle();
  double before[4] = {}, after[4] = {};
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &before[0], &before[1], &before[2], &before[3]);
  const double scale = viewer->ScaleValue();
  sink->events.clear();
  Print(4);
  const auto changes = sink->Of(viewer_event::kScaleChange);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_DOUBLE_EQ(changes[0].values.at(0), 1.0);
  EXPECT_DOUBLE_EQ(viewer->ScaleValue(), scale);
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &after[0], &after[1], &after[2], &after[3]);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
}

}  // namespace
