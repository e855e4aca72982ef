// The read pipe over an image library input device: the planned filters act
// on the lines read, the pipe closes and reopens, and the detectors of a
// pre-step come and go.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rastra_facade.h"
#include "scan_read_pipe.h"
#include "temp_folder.h"
#include "test_bitmap_file.h"

namespace {

// Each test gets its own bitmap of 4 lines of 8 pixels in a temporary folder, opened as an input
// device, and a pipe that is still closed. The test opens the pipe over that device with a list of
// filters, empty or planned from a request, and reads until Read gives null. The device is
// declared before the pipe, so the pipe is destroyed first and does not outlive its input.
class ScanReadPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = road_test::WriteBitmap(folder, 8, 4);
    input.reset(rastra::CreateInputFile(path.data()));
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->Open(0), 1) << "error " << input->GetLastError();
  }

  std::vector<int> ReadWidths() {
    std::vector<int> widths;
    while (auto line = pipe.Read()) widths.push_back(line->data->GetWidth());
    return widths;
  }

  suite_test::TempFolder folder{"readpipe"};
  std::string path;
  std::unique_ptr<CFInputDevice> input;
  CScanReadPipe pipe;
};

TEST_F(ScanReadPipeTest, WithoutFiltersLinesPassUnchanged) {
  ASSERT_TRUE(pipe.Open(*input, nullptr, {}, FitFill{}, ReadPipeSpy{}));
  EXPECT_EQ(ReadWidths(), (std::vector<int>{8, 8, 8, 8}));
  EXPECT_EQ(pipe.Read(), nullptr);
  pipe.Close();
  EXPECT_FALSE(pipe.IsOpen());
  // A second Close returns 0, and Read on a closed pipe gives null, just as it does at the end of
  // the data.
  EXPECT_EQ(pipe.Close(), 0);
  EXPECT_EQ(pipe.Read(), nullptr);
}

TEST_F(ScanReadPipeTest, CardReductionScalesTheLines) {
  ReadPipeRequest request;
  request.scanWindow = true;
  request.cardReduction = 0.5;  // 200 percent
  ASSERT_TRUE(pipe.Open(*input, nullptr, PlanReadPipeFilters(request), FitFill{}, ReadPipeSpy{}));
  const std::vector<int> widths = ReadWidths();
  // The factor works as a divisor: 4 lines / 0.5 = 8 lines.
  ASSERT_EQ(widths.size(), 8u);
  for (const int width : widths) EXPECT_GT(width, 8);
}

TEST_F(ScanReadPipeTest, SpeckleFilterHandleLivesWithThePipe) {
  ReadPipeRequest request;
  request.scanWindow = true;
  request.speckle = true;
  ASSERT_TRUE(pipe.Open(*input, nullptr, PlanReadPipeFilters(request), FitFill{}, ReadPipeSpy{}));
  EXPECT_NE(pipe.GetSpeckleFilter(), nullptr);
  pipe.Close();
  EXPECT_EQ(pipe.GetSpeckleFilter(), nullptr);
}

TEST_F(ScanReadPipeTest, DetectorsOfAPreStepTakeTheLines) {
  ScanDetectorRequest request;
  request.histogram = true;
  request.edge = true;
  pipe.CreateDetectors(request, nullptr);
  EXPECT_EQ(pipe.GetSkewDetector(), nullptr);
  ASSERT_NE(pipe.GetHistogramDetector(), nullptr);
  ASSERT_NE(pipe.GetEdgeDetector(), nullptr);
  ASSERT_TRUE(pipe.Open(*input, nullptr, {}, FitFill{}, ReadPipeSpy{}));
  while (auto line = pipe.Read()) pipe.PutIntoDetectors(*line->data);
  // The second request replaces the set instead of adding to it: skew appears and the histogram
  // detector is gone.
  pipe.CreateDetectors(ScanDetectorRequest{true, 40, false, false}, nullptr);
  EXPECT_NE(pipe.GetSkewDetector(), nullptr);
  EXPECT_EQ(pipe.GetHistogramDetector(), nullptr);
  pipe.DeleteDetectors();
  EXPECT_EQ(pipe.GetSkewDetector(), nullptr);
}

TEST(SkewDetectorLines, AlignmentLengthInTheUnitAtThePrescanResolution) {
  // 100 / 25.4 * 200 = 787.4, cut to 787; the other two are 4 * 200 = 800.
  EXPECT_EQ(SkewDetectorLineLimit(100, 2001, 200), 787);
  EXPECT_EQ(SkewDetectorLineLimit(4, 2002, 200), 800);
  EXPECT_EQ(SkewDetectorLineLimit(4, 2000, 200), 800);
}

}  // namespace
