// The crop: the selection becomes the image and the crop file names it; a
// crop that cannot start or fails mid-way keeps the image, its filters and
// the modified flag; the crop BMP read by bmptopnm is the selection.
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "lut_filters_fixtures.h"
#include "method_vocabulary.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "vengine_bmpfile.h"
#include "vengine_filters.h"
#include "viewer_test_support.h"
#include "window_picture.h"

using namespace viewer_test;

namespace {

// Fixture for the crop tests. Select places the selection relative to where the image lies in the
// window, and the other helpers read the result back through the dispatch interface and the view
// engine, so a test compares what a host would see.
class Cropping : public ViewerTest {
 protected:
  // Selects image pixels (x0, y0) to (x1, y1) at 1:1.
  void Select(int x0, int y0, int x1, int y1) {
    // The scale is set to 1:1 before the extent is read: one image pixel is then one unit of the
    // extent, and an offset in pixels can be added to the edges as it stands. Read earlier, the
    // edges would belong to the old scale.
    ASSERT_TRUE(viewer->ScaleClear());
    double left = 0, top = 0, right = 0, bottom = 0;
    OCHANDLE engine = viewer->GetHandle();
    ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
    // The points are pixel edges, not pixel centres, so the far corner is exclusive: Select(2, 3,
    // 6, 5) takes columns 2 to 5 and rows 3 and 4.
    viewer->Selection().SetPoint(0, left + x0, top + y0, 0.0);
    viewer->Selection().SetPoint(1, left + x1, top + y1, 0.0);
  }
  std::string TmpFileName() {
    VARIANT v;
    VariantInit(&v);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(viewer_dispid::kTmpFileName, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                               nullptr),
              S_OK);
    // The text is copied before VariantClear frees the string. A null string, or an answer of
    // another type, reads as an empty name.
    std::string name = v.vt == VT_BSTR && v.bstrVal ? std::string(v.bstrVal) : "";
    VariantClear(&v);
    return name;
  }
  void SetTmpFileName(const char* text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
    // A property put passes its value as an argument named DISPID_PROPERTYPUT, which is why both
    // counts in the parameters are 1.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXPECT_EQ(dispatch->Invoke(viewer_dispid::kTmpFileName, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                               nullptr, nullptr),
              S_OK);
    // The caller still owns the argument after the call, so the string allocated above is freed
    // here.
    VariantClear(&value);
  }
  std::pair<std::int32_t, std::int32_t> EngineSize() {
    std::int32_t w = 0, h = 0;
    // The handle is asked for on each call and not kept, so the size is that of the engine the
    // viewer holds at that moment.
    OCHANDLE engine = viewer->GetHandle();
    ocMethodAs<OcViewGetSizeFn>(engine, "mGetSize")(engine, &w, &h);
    return {w, h};
  }
  // A colour image whose pixels all differ.
  static MemoryImage* Colours(int width, int height) {
    // Red fixes the column and green the row, so a shifted crop shows. At 9 x 7 the extremes are
    // red 163, green 187 and blue 124, so no component wraps round a byte.
    return ColourImage(width, height, [](int x, int y) {
      return RGB(static_cast<BYTE>(20 * x + 3), static_cast<BYTE>(30 * y + 7), static_cast<BYTE>(250 - 9 * (x + y)));
    });
  }
  suite_test::TempFolder folder{"viewpane-crop"};
};

TEST_F(Cropping, TheSelectionBecomesTheImageAndTheCropFileNamesIt) {
  ASSERT_TRUE(Load(Colours(9, 7)));
  Select(2, 3, 6, 5);
  EXPECT_TRUE(Bool(viewer_dispid::kBxlCrop, {}));
  // The size is the difference of the corners: 6 - 2 = 4 wide and 5 - 3 = 2 high.
  EXPECT_EQ(EngineSize(), std::make_pair(4, 2));
  EXPECT_TRUE(viewer->IsImageModified());
  EXPECT_TRUE(viewer->MethodActivated(kFlagCropFile));
  const std::string name = TmpFileName();
  ASSERT_FALSE(name.empty());
  // The id is kept beside the handle because it can still be looked up after the second crop, when
  // the handle itself may no longer be used.
  const LONG id = I4(viewer_dispid::kGetTmpFileHandle, {});
  OCHANDLE crop = ocGetHandleFromId(static_cast<std::uint32_t>(id));
  ASSERT_NE(crop, nullptr);
  EXPECT_STREQ(ocGetClassName(crop), "ocBmpFileClass");
  // The buffer starts zeroed and one byte less than its size is offered, so the name stays
  // terminated even if it fills the space.
  char buffer[4096] = {};
  ocMethodAs<OcBmpGetNameFn>(crop, "mGetName")(crop, buffer, sizeof buffer - 1);
  EXPECT_EQ(name, buffer);

  // Outside: the crop file as bmptopnm reads it is the selection.
  const std::string pnm = folder.path() + "/crop.ppm";
  ASSERT_TRUE(RunTool({"/usr/bin/bmptopnm", name}, pnm));
  pnm_test::PnmImage back;
  ASSERT_TRUE(pnm_test::ReadPnmFile(pnm, back));
  ASSERT_EQ(back.width, 4);
  ASSERT_EQ(back.height, 2);
  // The wanted bytes come from the formulas in Colours, not from the viewer; the two must be
  // changed together. The first pixel, (2, 3), is 43, 97, 205.
  std::vector<uint8_t> want;
  for (int y = 3; y < 5; ++y)
    for (int x = 2; x < 6; ++x)
      for (int v : {20 * x + 3, 30 * y + 7, 250 - 9 * (x + y)}) want.push_back(static_cast<uint8_t>(v));
  EXPECT_EQ(pnm_test::RgbOf(back), want);

  // A second crop replaces the first crop file.
  Select(1, 0, 3, 2);
  EXPECT_TRUE(viewer->BxlCrop());
  // This selection is counted in the cropped 4 x 2 image, not in the original, so its two rows are
  // the full height.
  EXPECT_EQ(EngineSize(), std::make_pair(2, 2));
  EXPECT_NE(TmpFileName(), name);
  EXPECT_EQ(ocGetHandleFromId(static_cast<std::uint32_t>(id)), nullptr);
}

TEST_F(Cropping, NothingHappensWithoutAnImageOrWithASelectionUnderAPixel) {
  viewer->Selection().SetPoint(0, 0.0, 0.0, 0.0);
  viewer->Selection().SetPoint(1, 5.0, 5.0, 0.0);
  // The selection is 5 x 5 here, so the absent image is the only reason for the refusal.
  EXPECT_FALSE(viewer->BxlCrop());
  ASSERT_TRUE(Load(new MemoryImage(8, 8, CI_DT_GREY)));
  OCHANDLE engine = viewer->GetHandle();
  // With the near corner at (2, 2), these far corners give selections of 0.5 x 2, 2 x 0.9 and 0 x
  // 0: too narrow, too low and empty.
  for (auto [x1, y1] : {std::pair{2.5, 4.0}, std::pair{4.0, 2.9}, std::pair{2.0, 2.0}}) {
    Select(2, 2, 2, 2);
    // Select takes whole pixels only, so it first puts both points on the near corner; the far
    // point is then moved from there by a fraction, such as 2.5 - 2 = 0.5.
    viewer->Selection().SetPoint(1, viewer->Selection().GetExtent().left + x1 - 2,
                                 viewer->Selection().GetExtent().top + y1 - 2, 0.0);
    EXPECT_FALSE(viewer->BxlCrop()) << x1 << " " << y1;
    EXPECT_EQ(viewer->GetHandle(), engine);
    EXPECT_FALSE(viewer->IsImageModified());
    EXPECT_EQ(I4(viewer_dispid::kGetTmpFileHandle, {}), 0);
  }
}

TEST_F(Cropping, ACropFileThatCannotBeMadeLeavesNoNameAndTheImage) {
  ASSERT_TRUE(Load(new MemoryImage(8, 8, CI_DT_GREY)));
  OCHANDLE engine = viewer->GetHandle();
  Select(1, 1, 5, 5);
  {
    // The folder named by TMP is never created, so the crop file cannot be opened. The block keeps
    // the changed variable to this one crop.
    suite_test::ScopedEnv nowhere("TMP", (folder.path() + "/missing").c_str());
    EXPECT_FALSE(viewer->BxlCrop());
  }
  EXPECT_EQ(TmpFileName(), "");
  EXPECT_EQ(I4(viewer_dispid::kGetTmpFileHandle, {}), 0);
  EXPECT_EQ(viewer->GetHandle(), engine);
  EXPECT_FALSE(viewer->IsImageModified());
}

// The file size limit makes the crop file's rows fail part-way, as a full
// disk or a file past 4 GiB would.
TEST_F(Cropping, ACropThatFailsMidWayKeepsTheBilevelImageUnthresholdedAndUnmodified) {
  const std::string tiff = folder.File("bilevel.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kBilevelG4, 400, 300, 300, tiff));
  ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
  OCHANDLE engine = viewer->GetHandle();
  Select(0, 0, 400, 300);
  // The filters are counted by asking for index 0, 1, 2 and so on until the engine answers null.
  const int filtersBefore = [&] {
    int n = 0;
    while (ocMethodAs<OcViewGetFilterFn>(engine, "mGetFilter")(engine, n)) ++n;
    return n;
  }();
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error, which is the case wanted here.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered, so the process may raise it again. Even at one bit per pixel,
  // 400 x 300 uncompressed pixels need 15000 bytes, so 2000 runs out among the rows.
  small.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked only after the limit and the handler are back, because both hold for the
  // whole process, including anything the test framework writes.
  const BOOL cropped = viewer->BxlCrop();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(cropped);
  EXPECT_EQ(viewer->GetHandle(), engine);
  EXPECT_EQ(EngineSize(), std::make_pair(400, 300));
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_THRESHOLD), nullptr);
  int filtersAfter = 0;
  while (ocMethodAs<OcViewGetFilterFn>(engine, "mGetFilter")(engine, filtersAfter)) ++filtersAfter;
  EXPECT_EQ(filtersAfter, filtersBefore);
  EXPECT_FALSE(viewer->IsImageModified());
  EXPECT_EQ(TmpFileName(), "");
  // The same crop without the limit goes through.
  Select(0, 0, 400, 300);
  // The same selection now succeeds, so the refusal above came from the limit and not from the
  // selection or the image's depth.
  EXPECT_TRUE(viewer->BxlCrop());
  EXPECT_TRUE(viewer->IsImageModified());
}

TEST_F(Cropping, SettingTheCropNameWithoutACropLeavesItEmptyAndModifies) {
  ASSERT_TRUE(Load(new MemoryImage(4, 4, CI_DT_GREY)));
  ASSERT_FALSE(viewer->IsImageModified());
  // The put is accepted and its text dropped, yet it sets the modified flag that was clear just
  // above.
  SetTmpFileName("chosen.bmp");
  EXPECT_EQ(TmpFileName(), "");
  EXPECT_TRUE(Bool(viewer_dispid::kIsModified, {}));
  // After a crop, the name stays the crop file's whatever the host sets.
  Select(0, 0, 2, 2);
  ASSERT_TRUE(viewer->BxlCrop());
  const std::string name = TmpFileName();
  SetTmpFileName("other.bmp");
  EXPECT_EQ(TmpFileName(), name);
}

TEST_F(Cropping, PictureOfTheViewerAfterACrop) {
  ASSERT_TRUE(Load(Colours(9, 7)));
  Select(2, 1, 8, 6);
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  ASSERT_TRUE(viewer->BxlCrop());
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  // The crop, fitted to the window, covers its centre.
  HDC dc = ::GetDC(window);
  const COLORREF centre = ::GetPixel(dc, 100, 50);
  ::ReleaseDC(window, dc);
  // Red in Colours(9, 7) never exceeds 163, so white here cannot be a pixel of the crop.
  EXPECT_NE(centre, RGB(255, 255, 255));
  const WindowPictureFacts facts = SaveWindowPicture(window, "viewpane-after-crop.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  // A plain background with one other colour would give two, so more than two means that the
  // picture holds image content.
  EXPECT_GT(facts.colours, 2);
}

}  // namespace
