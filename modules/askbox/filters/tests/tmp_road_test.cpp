// The re-read from the viewer's temporary image: a scale record of 100 %
// is a filter of 100 % with a resize to the same size; other scales resize
// the engine; a bilevel image goes through the speckle filter; without a
// filter the lines go in as they are.
#include <gtest/gtest.h>

#include <fstream>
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

// A 4-bit BMP of `width` x `height` (top-down as the viewer's crop files,
// grey palette), pixel (x, y) = (x + y) % 16, written byte by byte.
bool WriteFourBitBmp(const std::string& path, int width, int height) {
  const int stride = ((width + 1) / 2 + 3) / 4 * 4;
  const int offset = 14 + 40 + 16 * 4;
  std::vector<std::uint8_t> bytes;
  auto put16 = [&](int v) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put32 = [&](int v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put32(offset + stride * height);
  put32(0);
  put32(offset);
  put32(40);
  put32(width);
  put32(-height);
  put16(1);
  put16(4);
  for (int v : {0, stride * height, 11811, 11811, 16, 0}) put32(v);
  for (int i = 0; i < 16; ++i)
    for (int c : {i * 17, i * 17, i * 17, 0}) bytes.push_back(static_cast<std::uint8_t>(c));
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(((x + y) % 16) << (x % 2 ? 0 : 4));
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

class TmpRoad : public ::testing::Test {
 protected:
  ~TmpRoad() override {
    ocDestroy(bmp);
    ocDestroy(engine);
  }
  // The image as a BMP object open for reading and an engine of its size
  // holding nothing yet (no pixel function: a 4-bit image).
  void Make(std::int32_t type, int width, int height, const PixelFn& pixel) {
    const std::string path = folder.path() + "/tmp.bmp";
    if (pixel) {
      ASSERT_TRUE(WriteBmp(path, type, width, height, pixel));
    } else {
      ASSERT_TRUE(WriteFourBitBmp(path, width, height));
    }
    bmp = ocCreateBmpFile(path.c_str());
    ASSERT_NE(bmp, nullptr);
    OCHANDLE cls = ocInitViewEngineClass();
    const std::int32_t format = type == OCBMP_24BIT  ? OC_DATA_24BPP
                                : type == OCBMP_1BIT ? OC_DATA_1BPP
                                : type == OCBMP_4BIT ? OC_DATA_4BPP
                                                     : OC_DATA_8BPP;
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

// Four-bit lines have no image-library form here: unfiltered they go in as
// they are; filtered, the road refuses them before anything changes.
TEST_F(TmpRoad, AFourBitImageGoesInOnlyUnfiltered) {
  Make(OCBMP_4BIT, 9, 6, nullptr);
  ASSERT_TRUE(ReplaceSpeckleRecord(log, SpeckleLogRecord{3, 0, 0}));
  ASSERT_EQ(Run(), 1);
  const auto rows = EngineRows(engine);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2][3], 5u) << "pixel (3, 2) is index 5";
  ASSERT_TRUE(ReplaceScaleRecord(log, ScaleLogRecord{50}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(EngineSize(engine), std::make_pair(9, 6));
  EXPECT_EQ(EngineRows(engine), rows);
}

}  // namespace
