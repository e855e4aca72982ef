// The bitmap output file: the stored row order reaches the writer as the
// third word of its block and decides the sign of the written height.
#include "rastra_bmpoutputfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rasterformat_test_support.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

const std::string kBmp = kStore + "BmpOptions";

// The height field of the bitmap's info header.
int32_t BmpHeight(const std::string& path) {
  // The height follows the 14-byte file header and 8 bytes of the info header, at byte 22.
  const Bytes b = output_test::ReadFile(path);
  // A file too short for the field gives 0, a height that no test here expects.
  if (b.size() < 26) return 0;
  // The top byte is widened to unsigned before the shift, so that negative heights survive: F9 FF
  // FF FF is -7.
  return static_cast<int32_t>(b[22] | (b[23] << 8) | (b[24] << 16) | (uint32_t(b[25]) << 24));
}

class BmpOutputFile : public FormatTest {};

TEST_F(BmpOutputFile, WithoutAStoredDirectoryRowsGoBottomUpAndTheKeyHoldsZero) {
  EXPECT_EQ("<missing>", RegistryText(kBmp, "Direction"));
  const std::string path = Path("default.bmp");
  const Pixels rows = BilevelImage(50, 9);
  {
    // The file object lives in its own block, so that it is destroyed before the bitmap is read
    // back.
    Exposed<CIBmpOutputFile> file(CI_DT_PACKED, path.c_str());
    EXPECT_EQ("0", RegistryText(kBmp, "Direction")) << "written back when the file is made";
    EXPECT_EQ(CI_TYPE_BMP, file.GetTypeCode());
    WriteImage(file, rows, CI_DT_PACKED);
  }
  EXPECT_EQ(0, CoreBlock(CI_TYPE_BMP).words[2]);
  EXPECT_EQ(9, BmpHeight(path));
  EXPECT_TRUE(SamePixels(rows, ReadImage(path)));
}

TEST_F(BmpOutputFile, TheStoredDirectionReachesTheWriterUnchanged) {
  struct Case {
    const char* stored;
    int word;
    // Any value but 0 turns the rows top first: 5 reaches the word as 5, and the height is written
    // as -7.
    int height;
  } cases[] = {{"0", 0, 7}, {"1", 1, -7}, {"5", 5, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetRegistryText(kBmp, "Direction", c.stored);
    // The writer's other words stay as the core holds them.
    ci_ioctl_cmd before = CoreBlock(CI_TYPE_BMP);
    // Recognisable values in the words that the output file has no business with. If it sent a
    // freshly zeroed block instead of changing the current one, 17 and 23 would be lost.
    before.words[0] = 17;
    before.words[1] = 23;
    ci_ioctl(0, CI_IOCTL_SET, &before);
    for (int dataType : {CI_DT_PACKED, CI_DT_GREY}) {
      SCOPED_TRACE(dataType);
      const std::string path = Path(std::string("dir") + c.stored + "_" + std::to_string(dataType) + ".bmp");
      const Pixels rows = dataType == CI_DT_PACKED ? BilevelImage(33, 7) : GreyImage(33, 7);
      {
        Exposed<CIBmpOutputFile> file(dataType, path.c_str());
        WriteImage(file, rows, dataType);
      }
      // Read after writing, so it shows the block as the writer was given it.
      const ci_ioctl_cmd block = CoreBlock(CI_TYPE_BMP);
      EXPECT_EQ(c.word, block.words[2]);
      EXPECT_EQ(17, block.words[0]);
      EXPECT_EQ(23, block.words[1]);
      EXPECT_EQ(c.height, BmpHeight(path));
      EXPECT_TRUE(SamePixels(rows, ReadImage(path)));
    }
    // The stored text is left as it was, so 5 is not normalised to 1.
    EXPECT_EQ(c.stored, RegistryText(kBmp, "Direction"));
  }
}

TEST_F(BmpOutputFile, HasNoCancelWindowOfItsOwn) {
  Exposed<CIBmpOutputFile> file(CI_DT_GREY, Path("window.bmp").c_str());
  EXPECT_EQ(CI_CANCEL_PRINTING, file.GetCancelDialogResource());
}

}  // namespace
