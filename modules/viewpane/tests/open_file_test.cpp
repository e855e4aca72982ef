// Opening files by name and through the open dialog: TIFFs written by
// libtiff's tools are shown at 1:1 pixel for pixel as tifftopnm reads them,
// a load the host stops leaves no image, and a cancelled dialog opens
// nothing and tells the host nothing.
#include <string>

#include "method_vocabulary.h"
#include "pf/gdi.h"
#include "rastra_selectors.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "viewer_test_support.h"

namespace {

using namespace viewer_test;

class OpenFile : public ViewerTest {
 protected:
  suite_test::TempFolder folder{"viewpane-open"};
};

TEST_F(OpenFile, ShowsTiffsOfLibtiffsToolsAsTifftopnmReadsThem) {
  struct Case {
    const char* what;
    TiffKind kind;
    int width, height;
  };
  const Case kCases[] = {
      {"bilevel G4", TiffKind::kBilevelG4, 37, 23},
      {"8-bit grey", TiffKind::kGrey, 29, 17},
      {"24-bit colour", TiffKind::kRgb, 31, 19},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string tiff = folder.File(std::string(c.what).replace(1, 0, "-") + ".tif");
    ASSERT_TRUE(MakeTiff(c.kind, c.width, c.height, 200, tiff));
    pnm_test::PnmImage peer;
    ASSERT_TRUE(PeerPixels(tiff, peer));
    ASSERT_EQ(peer.width, c.width);
    const std::vector<uint8_t> rgb = pnm_test::RgbOf(peer);
    // A client of the image's size: the image opens at 1:1 and fills it.
    TearDown();
    ASSERT_NO_FATAL_FAILURE(Make(c.width, c.height));
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
    ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
    EXPECT_EQ(viewer->FileName(), tiff);
    EXPECT_DOUBLE_EQ(viewer->ScaleValue(), 1.0);
    ASSERT_NE(viewer->LastInputDevice(), nullptr);
    EXPECT_EQ(viewer->LastInputDevice()->GetResolution(), 200);
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const size_t at = (static_cast<size_t>(y) * c.width + x) * 3;
        const COLORREF want = RGB(rgb[at], rgb[at + 1], rgb[at + 2]);
        const COLORREF shown = ::GetPixel(dc, x, y);
        if (shown != want && ++differing <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shown << " for " << want;
      }
    ::ReleaseDC(window, dc);
    EXPECT_EQ(differing, 0);
  }
}

// A host that stops the load at its first report: no image, and the opened
// device is kept as the last one, as after a whole load.
TEST_F(OpenFile, AStopAtTheFirstReportLeavesNoImageAndKeepsTheDevice) {
  const std::string tiff = folder.File("stopped.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kGrey, 40, 300, 200, tiff));
  sink->onEvent = [](const EventSink::Event& e, VARIANT* args, UINT count) {
    if (e.id == viewer_event::kLoadInProgress && count == 3 && (args[0].vt & VT_BYREF)) *args[0].plVal = TRUE;
  };
  EXPECT_FALSE(viewer->OpenFile(tiff.c_str()));
  EXPECT_EQ(viewer->GetHandle(), nullptr);
  EXPECT_FALSE(viewer->MethodAvailable(kImageShown));
  EXPECT_NE(viewer->LastInputDevice(), nullptr);
  EXPECT_EQ(sink->Of(viewer_event::kLoadInProgress).size(), 2u) << "the first report and the final one";
}

// The open dialog, cancelled each time it is asked.
class CancelledOpenDialog : public CISelectorDialogs {
 public:
  CancelledOpenDialog() : m_previous(CISetSelectorDialogs(this)) {}
  ~CancelledOpenDialog() override { CISetSelectorDialogs(m_previous); }
  int RunOpenDialog(HWND, unsigned, std::string*, CIImageFormat**) override {
    ++asked;
    return 0;
  }
  int asked = 0;

 private:
  CISelectorDialogs* m_previous;
};

TEST_F(OpenFile, WithoutANameAsksTheDialogAndACancelOpensNothingSilently) {
  CancelledOpenDialog dialog;
  EXPECT_EQ(viewer->OpenFile(""), FALSE);
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_TRUE(sink->events.empty());
  EXPECT_EQ(viewer->GetHandle(), nullptr);
  EXPECT_EQ(viewer->MethodAvailable(kFileClose), 0);
}

}  // namespace
