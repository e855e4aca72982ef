// The TIFF output file: its nine stored options, the option block it hands
// the writer for each kind of line, tile sizes kept to what the writer
// supports, and what the written file holds.
#include "rastra_tiffoutputfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rasterformat_test_support.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;
using rastra_settings_test::ValueNames;

const std::string kTiff = kStore + "TiffOptions";

// TIFF tags and their values.
enum : int {
  kTagWidth = 256,
  kTagCompression = 259,
  kTagRowsPerStrip = 278,
  kTagTileWidth = 322,
  kTagTileLength = 323,
};
// These are the numbers in the file's compression tag, not the stored option numbers: a stored 2
// comes out as tag 4, 3 as 32773 and 4 as 5.
enum : uint32_t { kNone = 1, kGroup3 = 3, kGroup4 = 4, kLzw = 5, kPackBits = 32773 };

class TiffOutputFile : public FormatTest {
 protected:
  // Writes `rows` as lines of `dataType` into a new TIFF file and gives its
  // path.
  std::string Write(const std::string& name, const Pixels& rows, int dataType) {
    const std::string path = Path(name);
    // The file object is destroyed on return, so callers read a finished file. The option block
    // stays in the core afterwards, which is why CoreBlock can be asked for it later.
    CITiffOutputFile file(dataType, path.c_str());
    WriteImage(file, rows, dataType);
    return path;
  }
};

TEST_F(TiffOutputFile, AFreshStoreWritesUncompressedIntelStripsOf512AndKeepsAllNineKeys) {
  const std::string path = Write("fresh.tif", BilevelImage(90, 20), CI_DT_PACKED);
  const ci_ioctl_cmd block = CoreBlock(CI_TYPE_TIFF);
  EXPECT_EQ(512, block.words[0]) << "rows per strip";
  EXPECT_EQ(0, block.words[1]) << "compression";
  EXPECT_EQ(-1, block.words[2]) << "lines in their own kind";
  EXPECT_EQ(0, block.words[3]) << "tiled";
  EXPECT_EQ(0, block.words[4]);
  EXPECT_EQ(0, block.words[5]);
  EXPECT_EQ(0, block.words[6]) << "byte order";

  const TiffTags tags = ReadTiffTags(path);
  EXPECT_EQ("II", tags.order);
  EXPECT_EQ(kNone, tags[kTagCompression]);
  EXPECT_EQ(512u, tags[kTagRowsPerStrip]);
  EXPECT_FALSE(tags.Has(kTagTileWidth));

  const struct {
    const char* key;
    const char* value;
  } stored[] = {{"TileLength", "256"},     {"TileWidth", "256"},       {"RowsPerStrip", "512"},
                {"ByteOrder", "0"},        {"Segmentation", "1"},      {"RGBCompression", "0"},
                {"RGBICompression", "0"},  {"BWCompression", "0"},     {"GraytoneCompression", "0"}};
  for (const auto& s : stored) EXPECT_EQ(s.value, RegistryText(kTiff, s.key)) << s.key;
  // The loop proves that the nine keys exist; the count proves that no tenth one was written
  // beside them.
  EXPECT_EQ(9u, ValueNames(kTiff).size());
}

TEST_F(TiffOutputFile, EachKindOfLineTakesItsOwnCompression) {
  SetRegistryText(kTiff, "BWCompression", "2");
  SetRegistryText(kTiff, "RGBCompression", "4");
  SetRegistryText(kTiff, "GraytoneCompression", "3");
  // `word` is the option number expected in word 1 of the core's block, `tag` the compression the
  // written file must then declare. All three options are stored up front with different numbers,
  // so a line kind that took another kind's option would show.
  struct Case {
    int dataType;
    int word;
    uint32_t tag;
  } cases[] = {
      {CI_DT_PACKED, 2, kGroup4},
      {CI_DT_GREY, 3, kPackBits},
      {CI_DT_RGB, 4, kLzw},
      // Lines of type 32 are written uncompressed whatever is stored.
      {CI_DT_BGR, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataType);
    // The colour kinds are fed grey pixels too, so one comparison with the rows that went in
    // serves each kind.
    const Pixels rows = c.dataType == CI_DT_PACKED ? BilevelImage(64, 12) : GreyImage(64, 12);
    const std::string path = Write("kind" + std::to_string(c.dataType) + ".tif", rows, c.dataType);
    EXPECT_EQ(c.word, CoreBlock(CI_TYPE_TIFF).words[1]);
    EXPECT_EQ(c.tag, ReadTiffTags(path)[kTagCompression]);
    const ReadResult back = ReadImage(path);
    EXPECT_TRUE(SamePixels(rows, back));
  }
}

// With BWCompression alone stored, grey lines fall back to the default 0 of their own key.
TEST_F(TiffOutputFile, GroupFourForBilevelLeavesGreyUncompressed) {
  SetRegistryText(kTiff, "BWCompression", "2");
  EXPECT_EQ(kGroup4, ReadTiffTags(Write("bw.tif", BilevelImage(64, 8), CI_DT_PACKED))[kTagCompression]);
  EXPECT_EQ(kNone, ReadTiffTags(Write("grey.tif", GreyImage(64, 8), CI_DT_GREY))[kTagCompression]);
}

TEST_F(TiffOutputFile, ACcittCodeStoredForGreyLinesWritesThemUncompressedAndGrey) {
  // The core would turn grey lines into bilevel ones to code them.
  SetRegistryText(kTiff, "GraytoneCompression", "2");
  // The same stored 2 that means Group 4 for bilevel lines must reach the core as 0 here.
  // Comparing the pixels as well as the tag guards against lines that are uncompressed but have
  // lost their grey levels.
  const Pixels rows = GreyImage(40, 6);
  const std::string path = Write("greyg4.tif", rows, CI_DT_GREY);
  EXPECT_EQ(0, CoreBlock(CI_TYPE_TIFF).words[1]);
  EXPECT_EQ(kNone, ReadTiffTags(path)[kTagCompression]);
  EXPECT_TRUE(SamePixels(rows, ReadImage(path)));
}

// Sizes are limited to 16 at the bottom and 10240 at the top, and then cut to a multiple of 16. So
// 100 gives 6 * 16 = 96, while 10, 1, 0 and -5 all give 16, and 20000 gives 10240.
TEST_F(TiffOutputFile, TileSizesAreKeptToWhatTheWriterSupports) {
  struct Case {
    const char* width;
    const char* length;
    int blockWidth;
    int blockLength;
  } cases[] = {
      {"100", "256", 96, 256},     // the core cuts to a multiple of 16
      {"10", "1", 16, 16},         // below 16 the core would cut to 0
      {"0", "-5", 16, 16},
      {"20000", "10240", 10240, 10240},
  };
  // 2 selects tiles. The tile sizes have no effect on the strip settings 0 and 1, so this must be
  // stored for the cases to mean anything.
  SetRegistryText(kTiff, "Segmentation", "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.length);
    SetRegistryText(kTiff, "TileWidth", c.width);
    SetRegistryText(kTiff, "TileLength", c.length);
    // 120 x 20 pixels fit none of the tile sizes evenly. Tiles of 96 x 256 need two across, tiles
    // of 16 x 16 need eight across and two down, and 10240 x 10240 needs one, so padding at the
    // right and lower edges is read back in each case.
    const Pixels rows = BilevelImage(120, 20);
    const std::string path = Write(std::string("tiles") + c.width + ".tif", rows, CI_DT_PACKED);
    const ci_ioctl_cmd block = CoreBlock(CI_TYPE_TIFF);
    EXPECT_EQ(1, block.words[3]) << "tiled";
    EXPECT_EQ(0, block.words[0]) << "no rows per strip with tiles";
    EXPECT_EQ(c.blockWidth, block.words[4]);
    EXPECT_EQ(c.blockLength, block.words[5]);
    const TiffTags tags = ReadTiffTags(path);
    EXPECT_EQ(uint32_t(c.blockWidth), tags[kTagTileWidth]);
    EXPECT_EQ(uint32_t(c.blockLength), tags[kTagTileLength]);
    EXPECT_TRUE(SamePixels(rows, ReadImage(path)));
    // The stored text stays as it was.
    EXPECT_EQ(c.width, RegistryText(kTiff, "TileWidth"));
  }
}

TEST_F(TiffOutputFile, SegmentationAndByteOrder) {
  struct Case {
    const char* segmentation;
    const char* byteOrder;
    int rowsWord;
    int tiledWord;
    std::string order;
  } cases[] = {
      {"0", "1", 0, 0, "MM"},  // one strip
      {"1", "0", 100, 0, "II"},
      {"7", "1", 0, 0, "MM"},  // unknown: as one strip
  };
  // 100 stays stored for all three cases, yet it may reach the block only for segmentation 1. For
  // 0 and for the unknown 7 the word must be 0, which stands for a single strip.
  SetRegistryText(kTiff, "RowsPerStrip", "100");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("segmentation ") + c.segmentation);
    SetRegistryText(kTiff, "Segmentation", c.segmentation);
    SetRegistryText(kTiff, "ByteOrder", c.byteOrder);
    const Pixels rows = GreyImage(30, 9);
    const std::string path = Write(std::string("seg") + c.segmentation + ".tif", rows, CI_DT_GREY);
    const ci_ioctl_cmd block = CoreBlock(CI_TYPE_TIFF);
    EXPECT_EQ(c.rowsWord, block.words[0]);
    EXPECT_EQ(c.tiledWord, block.words[3]);
    const TiffTags tags = ReadTiffTags(path);
    EXPECT_EQ(c.order, tags.order);
    // The width must come out as 30 for both byte orders, so the tags have to be written in the
    // order that the file's first two bytes announce.
    EXPECT_EQ(30u, tags[kTagWidth]);
    EXPECT_TRUE(SamePixels(rows, ReadImage(path)));
  }
}

TEST_F(TiffOutputFile, SavesWithTheSavingWindowAndWarnsOfAnExistingFile) {
  const std::string path = Write("exists.tif", BilevelImage(16, 2), CI_DT_PACKED);
  // This second object is only questioned, never opened or written to, and the error code is
  // handed to CheckForWarning directly.
  Exposed<CITiffOutputFile> again(CI_DT_PACKED, path.c_str());
  EXPECT_EQ(CI_CANCEL_SAVING, again.GetCancelDialogResource());
  EXPECT_EQ(CI_TYPE_TIFF, again.GetTypeCode());
  EXPECT_EQ(CI_SINK_FILE, again.GetSink());
  EXPECT_EQ(1, again.CheckForWarning(CI_ERR_DEST_EXISTS));
}

}  // namespace
