// The re-read from the viewer's temporary image: a scale record of 100 %
// is a filter of 100 % with a resize to the same size; other scales resize
// the engine; a bilevel image goes through the speckle filter; without a
// filter the lines go in as they are.
#include <gtest/gtest.h>

#include <memory>

#include "filter_log.h"
#include "filter_test_support.h"
#include "reapply_view_filters.h"
#include "vengine_bmpfile.h"
#include "vengine_convert.h"
#include "vengine_view.h"

namespace {

using namespace filter_test;

std::uint32_t Colours(int x, int y) { return static_cast<std::uint32_t>((x * 9) << 16 | (y * 7) << 8 | (x ^ y)); }

class TmpRoad : public ::testing::Test {
 protected:
  ~TmpRoad() override {
    ocDestroy(bmp);
    ocDestroy(engine);
  }
  // The image as a BMP object open for reading and an engine of its size
  // holding nothing yet.
  void Make(std::int32_t type, int width, int height, const PixelFn& pixel) {
    const std::string path = folder.path() + "/tmp.bmp";
    ASSERT_TRUE(WriteBmp(path, type, width, height, pixel));
    bmp = ocCreateBmpFile(path.c_str());
    ASSERT_NE(bmp, nullptr);
    OCHANDLE cls = ocInitViewEngineClass();
    const std::int32_t format = type == OCBMP_24BIT ? OC_DATA_24BPP : type == OCBMP_1BIT ? OC_DATA_1BPP : OC_DATA_8BPP;
    engine = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, format, width, height);
    ASSERT_NE(engine, nullptr);
    log = CreateFilterLog(engine);
  }
  int Run() {
    EXPECT_EQ(ocMethodAs<OcBmpOpenFn>(bmp, "mOpen")(bmp, 1), 1);
    const int result = ReapplyFromTmpFile(noViewer, engine, bmp);
    ocMethodAs<OcBmpCloseFn>(bmp, "mClose")(bmp);
    return result;
  }
  static std::vector<std::vector<std::uint32_t>> Expected(int width, int height, const PixelFn& pixel) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rows[static_cast<std::size_t>(y)].push_back(pixel(x, y));
    return rows;
  }

  suite_test::TempFolder folder{"askbox-tmp-road"};
  CBxlViewer noViewer{nullptr};
  OCHANDLE bmp = nullptr;
  OCHANDLE engine = nullptr;
  OCHANDLE log = nullptr;
};

// A speckle record without flags is no filter: the lines go in as they
// are. A scale of 100 % is a filter that keeps the size and the pixels.
TEST_F(TmpRoad, NoFilterAndAScaleOf100KeepSizeAndPixels) {
  const bool scales[] = {false, true};
  for (bool scale : scales)
    for (auto [type, pixel] : {std::pair{OCBMP_8BIT, PixelFn(GreyPattern)}, std::pair{OCBMP_24BIT, PixelFn(Colours)}}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (scale ? ", scale 100 %" : ", speckle without flags"));
      ocDestroy(bmp);
      ocDestroy(engine);
      Make(type, 13, 9, pixel);
      ASSERT_TRUE(scale ? ReplaceScaleRecord(log, ScaleLogRecord{100})
                        : ReplaceSpeckleRecord(log, SpeckleLogRecord{5, 0, 0}));
      EXPECT_EQ(Run(), 1);
      EXPECT_EQ(EngineSize(engine), std::make_pair(13, 9));
      EXPECT_EQ(EngineRows(engine), Expected(13, 9, pixel));
    }
}

TEST_F(TmpRoad, OtherScalesResizeTheEngine) {
  Make(OCBMP_24BIT, 20, 10, Colours);
  ASSERT_TRUE(ReplaceScaleRecord(log, ScaleLogRecord{250}));
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(EngineSize(engine), std::make_pair(50, 25));
}

TEST_F(TmpRoad, ABilevelImageGoesThroughTheSpeckleFilter) {
  Make(OCBMP_1BIT, 32, 24, [](int x, int y) { return (x == 10 && y == 10) || (x >= 20 && y >= 12) ? 0u : 1u; });
  ASSERT_TRUE(ReplaceSpeckleRecord(log, SpeckleLogRecord{4, 1, 0}));
  EXPECT_EQ(Run(), 1);
  int black = 0;
  for (const auto& row : EngineRows(engine))
    for (std::uint32_t v : row) black += v == 0;
  EXPECT_EQ(black, 12 * 12) << "the speck went, the block stayed";
}

TEST_F(TmpRoad, AnEngineThatCannotTakeTheSizeKeepsItsImage) {
  Make(OCBMP_8BIT, 20, 200, GreyPattern);
  ASSERT_EQ(Run(), 1);
  ASSERT_TRUE(ReplaceScaleRecord(log, ScaleLogRecord{1}));
  EXPECT_EQ(Run(), 0) << "two rows of no pixels";
  EXPECT_EQ(EngineSize(engine), std::make_pair(20, 200));
  EXPECT_EQ(EngineRows(engine), Expected(20, 200, GreyPattern));
}

}  // namespace
