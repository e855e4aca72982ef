// The print format "PCL": what the format declares, and the device's
// option words (offsets 0, the device's resolution) whatever an earlier
// job left in the writer.
#include "rastra_pclprintformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "rasterprintformat_test_support.h"

namespace {

using namespace format_test;

class PclPrint : public FormatFileTest {
 protected:
  // The base gets the five PCL option words as they stand at construction, before a test
  // overwrites them in the writer.
  PclPrint() : FormatFileTest({{CI_TYPE_PCL, CoreWords(CI_TYPE_PCL, 5)}}) {}
};

TEST_F(PclPrint, FormatDeclaresAQueueOutputWithoutOptions) {
  CIPCLPrintFormat format;
  EXPECT_EQ("PCL", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(0, format.HasOptionsDialog());
  EXPECT_EQ(CI_TYPE_PCL, format.GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, format.GetSink());
  EXPECT_EQ(300, format.GetDefaultResolution());
  // The caller owns the created device. The cast below checks its concrete type, and the assertion
  // stops the test before a null pointer is used.
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Laser"));
  auto* pcl = dynamic_cast<CIPCLOutputDevice*>(device.get());
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(CI_SINK_QUEUE, pcl->GetSink());
  EXPECT_EQ(CI_TYPE_PCL, pcl->GetTypeCode());
  EXPECT_EQ("Laser", std::string(pcl->GetDeviceName()));
  EXPECT_TRUE(pcl->DeviceCanScale());
}

TEST_F(PclPrint, OffsetsAreZeroAndTheResolutionTheDevicesWhateverTheLastJobLeft) {
  struct Case {
    int resolution;
    std::vector<int32_t> left;  // what an earlier job left in the writer
  } cases[] = {{400, {7, 1200, 600, 9, 150}}, {300, {0, 0, 0, 0, 0}}, {600, {1, 55, 66, 2, 400}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    SetCoreWords(CI_TYPE_PCL, c.left);
    const std::string path = TempPath("page.pcl");
    {
      // The inner block ends the device's life before its file is read back.
      CIPCLOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE);
      ASSERT_TRUE(WritePicture(device, TestPicture(), c.resolution));
    }
    // Words 1 and 2 are the offsets and word 4 the resolution; words 0 and 3 stay as the earlier
    // job left them. For the first case {7, 1200, 600, 9, 150} becomes {7, 0, 0, 9, 400}.
    const std::vector<int32_t> want = {c.left[0], 0, 0, c.left[3], c.resolution};
    EXPECT_EQ(want, CoreWords(CI_TYPE_PCL, 5));
    const output_test::Bytes got = output_test::ReadFile(path);
    // The bare writer given those words writes the same job.
    SetCoreWords(CI_TYPE_PCL, want);
    // Lists each picture row once, from the top down, for the bare writer.
    std::vector<int> rows;
    for (int y = 0; y < TestPicture().height; ++y) rows.push_back(y);
    const std::string barePath = TempPath("bare.pcl");
    EXPECT_EQ(print_format_test::BareWrite(CI_TYPE_PCL, TestPicture(), rows, TestPicture().height, c.resolution,
                                           barePath),
              got);
    // Built from iterators, so zero bytes in the raster data do not cut the text before the
    // search.
    const std::string text(got.begin(), got.end());
    // Escape *t#R is PCL's raster resolution command, so the first case must contain *t400R.
    EXPECT_NE(std::string::npos, text.find("\x1B*t" + std::to_string(c.resolution) + "R"));
    unlink(path.c_str());
    unlink(barePath.c_str());
  }
}

}  // namespace
