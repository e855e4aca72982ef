#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pipe_test_util.h"
#include "rastra_cfimageformat.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_imageformat.h"

namespace {

// A format of two data types that makes an output device for bilevel lines
// only and records the dialogs asked of it. Its image-format base is virtual,
// so the base's address differs from the format's own.
class RecordingFormat : public CIStdImageFormat {
 public:
  RecordingFormat() : CIImageFormat("Test format (*.tst)", "tst", CI_DT_PACKED | CI_DT_GREY, 31, 1) {
    SetShortName("TST");
  }
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override {
    lastPath = static_cast<const char*>(path);
    return dataType == CI_DT_PACKED ? new pipetest::CaptureOutputDevice() : nullptr;
  }
  int InvokeOptionsDialog(int dataType) override {
    dialogType = dataType;
    return 1;
  }
  std::string lastPath;
  int dialogType = 0;
};

TEST(ImageFormatHandle, ForwardsToTheFormatAndLeavesItToItsOwner) {
  RecordingFormat format;
  auto* handle = new CFImageFormat(static_cast<CIImageFormat*>(&format));
  EXPECT_STREQ(handle->GetDescription(), "Test format (*.tst)");
  EXPECT_STREQ(handle->GetPattern(), "*.tst");
  EXPECT_EQ(handle->DataType(), unsigned(CI_DT_PACKED | CI_DT_GREY));
  EXPECT_EQ(handle->Match(CI_DT_GREY), 1);
  EXPECT_EQ(handle->Match(CI_DT_RGB), 0);
  EXPECT_EQ(handle->HasOptionsDialog(), 1);
  EXPECT_STREQ(handle->GetShortName(), "TST");
  EXPECT_EQ(handle->InvokeOptionsDialog(CI_DT_GREY), 1);
  EXPECT_EQ(format.dialogType, CI_DT_GREY);
  delete handle;  // the format stays (the address sanitizer sees a delete of it)
  EXPECT_STREQ(format.GetDescription(), "Test format (*.tst)");
}

TEST(ImageFormatHandle, CreateOutputFileWrapsTheFormatsDeviceOrGivesNull) {
  RecordingFormat format;
  CFImageFormat handle(static_cast<CIImageFormat*>(&format));
  char path[] = "out.tst";
  std::unique_ptr<CFOutputDevice> bilevel(handle.CreateOutputFile(path, CI_DT_PACKED));
  ASSERT_NE(bilevel, nullptr);
  EXPECT_EQ(format.lastPath, "out.tst");
  char title[32];
  EXPECT_EQ(bilevel->GetTitle(title, sizeof title), 7);  // the capture device names itself "capture"
  EXPECT_STREQ(title, "capture");
  EXPECT_EQ(handle.CreateOutputFile(path, CI_DT_GREY), nullptr);
  std::unique_ptr<CFOutputDevice> unnamed(handle.CreateOutputFile(nullptr, CI_DT_PACKED));
  EXPECT_NE(unnamed, nullptr);
  EXPECT_EQ(format.lastPath, "");
}

}  // namespace
