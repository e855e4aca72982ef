// The print format "TIFF Group 4": the writer always gets strips of 512
// lines without compression, whatever the TIFF image format has stored.
#include "rastra_tiffprintformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "rasterprintformat_test_support.h"

namespace {

using namespace format_test;

const std::string kTiffSection = "Software\\bxl\\qiv\\rastra\\TiffOptions";

class TiffPrint : public FormatFileTest {
 protected:
  // Reads the seven option words the core holds when the fixture is built and hands them to the
  // base class. The core's block outlives a device, as the test below relies on when it reads the
  // words after the device is gone.
  TiffPrint() : FormatFileTest({{CI_TYPE_TIFF, CoreWords(CI_TYPE_TIFF, 7)}}) {}
};

TEST_F(TiffPrint, FormatDeclaresAQueueOutputWithoutOptions) {
  CITiffPrintFormat format;
  EXPECT_EQ("TIFF Group 4", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(0, format.HasOptionsDialog());
  EXPECT_EQ(CI_TYPE_TIFF, format.GetTypeCode());
  EXPECT_EQ(300, format.GetDefaultResolution());
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter"));
  auto* tiff = dynamic_cast<CITIFFOutputDevice*>(device.get());
  ASSERT_NE(nullptr, tiff);
  EXPECT_EQ(CI_SINK_QUEUE, tiff->GetSink());
}

TEST_F(TiffPrint, StripsOf512LinesUncompressedWhateverIsStored) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
  } cases[] = {
      {"nothing stored", {}},
      {"group 4 tiles, Motorola",
       {{"BWCompression", "2"}, {"Segmentation", "2"}, {"TileWidth", "64"}, {"TileLength", "64"}, {"ByteOrder", "1"}}},
      {"LZW strips of 16", {{"BWCompression", "4"}, {"RowsPerStrip", "16"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing clears the registry between cases, so the LZW case still has the tiles and byte
    // order of the case before it stored.
    for (const auto& [key, text] : c.stored) SetRegistryText(kTiffSection, key, text);
    // Each of the seven words starts out different from the one expected below, so a word the
    // device failed to set would be noticed.
    SetCoreWords(CI_TYPE_TIFF, {16, 2, 0, 1, 64, 64, 1});
    const std::string path = TempPath("print.tif");
    {
      // The file sink replaces the queue that the format itself would choose, so that the picture
      // can be read back from a path.
      CITIFFOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE);
      ASSERT_TRUE(WritePicture(device, TestPicture()));
    }
    EXPECT_EQ((std::vector<int32_t>{512, 0, -1, 0, 0, 0, 0}), CoreWords(CI_TYPE_TIFF, 7));
    Picture got;
    ASSERT_TRUE(ReadPicture(path, got));
    EXPECT_TRUE(SamePicture(TestPicture(), got));
    unlink(path.c_str());
  }
}

}  // namespace
