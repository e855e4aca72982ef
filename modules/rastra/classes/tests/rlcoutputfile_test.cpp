// The run-length overlay output file: bilevel images through the core's
// run-length writer, found again as that format when read.
#include "rastra_rlcoutputfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rasterformat_test_support.h"

namespace {

using namespace rasterformat_test;

class RLCOutputFile : public FormatTest {};

TEST_F(RLCOutputFile, ABilevelImageReadsBackAsWritten) {
  const std::string path = Path("overlay.rlc");
  const Pixels rows = BilevelImage(150, 14);
  {
    CIRLCOutputFile file(CI_DT_PACKED, path.c_str());
    EXPECT_EQ(CI_TYPE_RLC, file.GetTypeCode());
    EXPECT_EQ(CI_SINK_FILE, file.GetSink());
    WriteImage(file, rows, CI_DT_PACKED);
  }
  const ReadResult back = ReadImage(path);
  EXPECT_EQ(CI_TYPE_RLC, back.typeCode) << "found as the overlay format, not the other one of the extension";
  EXPECT_GE(back.width, 150);
  EXPECT_TRUE(SamePixels(rows, back));
}

TEST_F(RLCOutputFile, StoresNothing) {
  CIRLCOutputFile file(CI_DT_PACKED, Path("nothing.rlc").c_str());
  EXPECT_TRUE(rastra_settings_test::RegistryIsEmpty());
}

}  // namespace
