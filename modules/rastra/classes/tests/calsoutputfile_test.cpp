// The CALS output file: the stored sub-format picks the type 1 or type 2
// writer (and nothing else), the orientation reaches the header, and both
// kinds read back.
#include "rastra_calsoutputfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rasterformat_test_support.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

const std::string kCals = kStore + "CALSOptions";

// Searches the raw bytes, since the header text is followed by binary image data in the same file.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class CalsOutputFile : public FormatTest {};

// With nothing stored, the defaults are orientation 0 and sub-format 11, and both are written to
// the store. Orientation 0 appears in the header as 000,270.
TEST_F(CalsOutputFile, AFreshStoreWritesType1WithOrientationZeroAndKeepsBothKeys) {
  const std::string path = Path("fresh.cal");
  const Pixels rows = BilevelImage(70, 12);
  {
    Exposed<CICalsOutputFile> file(CI_DT_PACKED, path.c_str());
    EXPECT_EQ(CI_TYPE_CAL, file.GetTypeCode());
    EXPECT_EQ(CI_CANCEL_SAVING, file.GetCancelDialogResource());
    WriteImage(file, rows, CI_DT_PACKED);
  }
  // The first word of the writer's block carries the orientation.
  EXPECT_EQ(0, CoreBlock(CI_TYPE_CAL).words[0]);
  EXPECT_EQ("0", RegistryText(kCals, "Orientation"));
  EXPECT_EQ("11", RegistryText(kCals, "SubFormat"));
  const Bytes bytes = output_test::ReadFile(path);
  EXPECT_TRUE(Contains(bytes, "rtype: 1"));
  EXPECT_TRUE(Contains(bytes, "rorient: 000,270"));
  const ReadResult back = ReadImage(path);
  EXPECT_EQ(CI_TYPE_CAL, back.typeCode);
  EXPECT_TRUE(SamePixels(rows, back));
}

// The sub-format is a writer's type code, so an unchecked value would select whatever writer has
// that number. Everything except 34 falls back to type 1: a stored 65 still gives a CI_TYPE_CAL
// file.
TEST_F(CalsOutputFile, OnlyType1AndType2AreWrittenWhateverIsStored) {
  struct Case {
    const char* subFormat;
    int typeCode;
    const char* rtype;
  } cases[] = {
      {"11", CI_TYPE_CAL, "rtype: 1"},
      {"34", CI_TYPE_RIF, "rtype: 2"},
      // Other values would choose an unrelated writer: a printer driver, the
      // multi-file fax, the TIFF writer.
      {"65", CI_TYPE_CAL, "rtype: 1"},
      {"25", CI_TYPE_CAL, "rtype: 1"},
      {"21", CI_TYPE_CAL, "rtype: 1"},
      {"0", CI_TYPE_CAL, "rtype: 1"},
  };
  // Set once for all cases. Orientation 2 must come out as 180,270 in the header of both kinds.
  SetRegistryText(kCals, "Orientation", "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subFormat);
    CoreReset::Run();
    SetRegistryText(kCals, "SubFormat", c.subFormat);
    const std::string path = Path(std::string("sub") + c.subFormat + ".cal");
    const Pixels rows = BilevelImage(80, 10);
    {
      Exposed<CICalsOutputFile> file(CI_DT_PACKED, path.c_str());
      EXPECT_EQ(c.typeCode, file.GetTypeCode());
      WriteImage(file, rows, CI_DT_PACKED);
    }
    // The block is fetched by the type code expected for the case, because each writer has its own
    // words.
    const ci_ioctl_cmd block = CoreBlock(c.typeCode);
    EXPECT_EQ(2, block.words[0]) << "orientation";
    if (c.typeCode == CI_TYPE_RIF) {
      // Only the type 2 writer is checked for a second word, which must be 2 there.
      EXPECT_EQ(2, block.words[1]) << "raster type";
    }
    const Bytes bytes = output_test::ReadFile(path);
    EXPECT_TRUE(Contains(bytes, c.rtype));
    EXPECT_TRUE(Contains(bytes, "rorient: 180,270"));
    const ReadResult back = ReadImage(path);
    EXPECT_EQ(c.typeCode, back.typeCode) << "read by the reader of the kind written";
    EXPECT_TRUE(SamePixels(rows, back));
    // The fallback applies to the written file alone: after a 65 was treated as type 1, the store
    // still says 65.
    EXPECT_EQ(c.subFormat, RegistryText(kCals, "SubFormat")) << "the store keeps what it held";
  }
}

TEST(CalsWriterType, OnlyType2IsTakenAsItStands) {
  // Covers negative numbers, zero, a value far out of range and 33, right beside the accepted 34,
  // so a range check in place of the exact comparison would fail.
  for (int stored : {-1, 0, 11, 21, 25, 33, 62, 65, 1000}) EXPECT_EQ(CI_TYPE_CAL, CICalsWriterType(stored)) << stored;
  EXPECT_EQ(CI_TYPE_RIF, CICalsWriterType(34));
}

}  // namespace
