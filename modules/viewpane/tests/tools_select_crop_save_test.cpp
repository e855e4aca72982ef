// End to end: a selection drawn with the mouse on an opened TIFF is what
// SaveFile writes (read back by tifftopnm) and what BxlCrop makes the image.
#include <string>
#include <vector>

#include "method_vocabulary.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "tools/select_tool.h"
#include "tools_select_support.h"

using namespace tools_test;
using viewer_test::MakeTiff;
using viewer_test::PeerPixels;
using viewer_test::TiffKind;

namespace {

class SelectCropSave : public HostedTool {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Make(400, 300));
    width = 400;
    height = 300;
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
    ::SetFocus(window);
  }
  // The pixels of `image` from (x, y), w x h, as red, green, blue bytes.
  static std::vector<uint8_t> Part(const pnm_test::PnmImage& image, int x, int y, int w, int h) {
    const std::vector<uint8_t> rgb = pnm_test::RgbOf(image);
    std::vector<uint8_t> part;
    for (int row = y; row < y + h; ++row)
      part.insert(part.end(), rgb.begin() + 3 * (row * image.width + x), rgb.begin() + 3 * (row * image.width + x + w));
    return part;
  }

  suite_test::TempFolder folder{"viewpane-select-save"};
};

TEST_F(SelectCropSave, TheDrawnSelectionIsSavedAndCropped) {
  const std::string source = folder.File("source.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kRgb, 60, 40, 300, source));
  pnm_test::PnmImage sourcePixels;
  ASSERT_TRUE(PeerPixels(source, sourcePixels));
  ASSERT_TRUE(viewer->OpenFile(source.c_str()));
  ASSERT_TRUE(viewer->ScaleClear());
  Paint();
  const POINT origin = ImageOrigin();
  ASSERT_EQ(origin.x, 170);
  ASSERT_EQ(origin.y, 130);
  Mode<CSelectTool>(kToolsSelect);

  // Image pixels (10, 5) to (30, 17): a 20 x 12 selection.
  Drag(origin.x + 10, origin.y + 5, origin.x + 30, origin.y + 17);
  ASSERT_TRUE(viewer->MethodAvailable(kViewCrop));
  const std::vector<uint8_t> want = Part(sourcePixels, 10, 5, 20, 12);

  const std::string saved = folder.path() + "/selection.tif";
  ASSERT_TRUE(viewer->SaveFile(saved.c_str()));
  pnm_test::PnmImage back;
  ASSERT_TRUE(PeerPixels(saved, back));
  ASSERT_EQ(back.width, 20);
  ASSERT_EQ(back.height, 12);
  EXPECT_EQ(pnm_test::RgbOf(back), want);
  // Saving went through 1:1 and back: the selection is where it was.
  EXPECT_EQ(viewer->Selection().GetPointInt(0).x, origin.x + 10);
  EXPECT_EQ(viewer->Selection().GetPointInt(1).y, origin.y + 17);

  ASSERT_TRUE(viewer->BxlCrop());
  std::int32_t w = 0, h = 0;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetSizeFn>(engine, "mGetSize")(engine, &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  // The crop is the whole image now; saved, it is the selection again.
  const std::string cropped = folder.path() + "/cropped.tif";
  ASSERT_TRUE(viewer->SaveFile(cropped.c_str()));
  pnm_test::PnmImage croppedPixels;
  ASSERT_TRUE(PeerPixels(cropped, croppedPixels));
  ASSERT_EQ(croppedPixels.width, 20);
  ASSERT_EQ(croppedPixels.height, 12);
  EXPECT_EQ(pnm_test::RgbOf(croppedPixels), want);
}

}  // namespace
