// The JPEG output file: quality and smoothing from "JPEGOptions" reach the
// writer's block, and what it writes reads back within JPEG's loss.
#include "rastra_jpegoutputfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rasterformat_test_support.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

// Writes small images through the JPEG output file and checks three places afterwards: the core's
// parameter block, the registry text and the image read back. In the block, word 0 is the quality
// and word 1 the smoothing. The file object is destroyed before any of these are checked.
const std::string kJpeg = kStore + "JPEGOptions";

class JPEGOutputFile : public FormatTest {};

TEST_F(JPEGOutputFile, AFreshStoreWritesQuality75WithoutSmoothingAndKeepsBothKeys) {
  const std::string path = Path("fresh.jpg");
  const Pixels rows = GreyImage(64, 16);
  {
    Exposed<CIJPEGOutputFile> file(CI_DT_GREY, path.c_str());
    EXPECT_EQ(CI_CANCEL_SAVING, file.GetCancelDialogResource());
    EXPECT_EQ(CI_TYPE_JPEG, file.GetTypeCode());
    WriteImage(file, rows, CI_DT_GREY);
  }
  const ci_ioctl_cmd block = CoreBlock(CI_TYPE_JPEG);
  EXPECT_EQ(75, block.words[0]);
  EXPECT_EQ(0, block.words[1]);
  // The fresh store had no factors, so these texts show that the defaults are written to it as
  // well as used.
  EXPECT_EQ("75", RegistryText(kJpeg, "QualityFactor"));
  EXPECT_EQ("0", RegistryText(kJpeg, "SmoothingFactor"));
  const ReadResult back = ReadImage(path);
  ASSERT_EQ(16, back.height);
  // JPEG is lossy, so samples may differ, here by at most 24.
  EXPECT_LE(MaxDifference(rows, back.rows), 24);
}

// Out-of-range text is clamped to the nearest limit: quality "0" becomes 1 and "500" becomes 100,
// smoothing "-3" becomes 0 and "101" becomes 100.
TEST_F(JPEGOutputFile, StoredFactorsReachTheWriterWithinTheDialogsRanges) {
  struct Case {
    const char* quality;
    const char* smoothing;
    int qualityWord;
    int smoothingWord;
  } cases[] = {
      {"90", "10", 90, 10},
      {"1", "100", 1, 100},
      // Hand-edited values outside the ranges.
      {"0", "-3", 1, 0},
      {"500", "101", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quality) + "/" + c.smoothing);
    SetRegistryText(kJpeg, "QualityFactor", c.quality);
    SetRegistryText(kJpeg, "SmoothingFactor", c.smoothing);
    const std::string path = Path(std::string("q") + c.quality + ".jpg");
    const Pixels rows = GreyImage(48, 8);
    {
      Exposed<CIJPEGOutputFile> file(CI_DT_RGB, path.c_str());
      WriteImage(file, rows, CI_DT_RGB);
    }
    const ci_ioctl_cmd block = CoreBlock(CI_TYPE_JPEG);
    EXPECT_EQ(c.qualityWord, block.words[0]);
    EXPECT_EQ(c.smoothingWord, block.words[1]);
    const ReadResult back = ReadImage(path);
    EXPECT_EQ(8, back.height);
    EXPECT_EQ(48, back.width);
    // Clamping affects only the writer's word: "500" stays in the store although 100 was used.
    EXPECT_EQ(c.quality, RegistryText(kJpeg, "QualityFactor")) << "the store keeps what it held";
  }
}

}  // namespace
