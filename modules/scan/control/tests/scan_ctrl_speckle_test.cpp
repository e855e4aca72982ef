// The option pages' despeckle messages reach the read pipe's speckle
// filter: with the read thread running the thread is parked for the change
// and runs on afterwards; without a filter the messages change nothing.
#include "rastra_cfinputdevice.h"
#include "rastra_cfspecklefilter.h"
#include "scan_ctrl_inprocess.h"
#include "scan_ctrl_road.h"
#include "scan_input_device.h"
#include "scan_road_ids.h"

namespace {

using namespace scan_ctrl_test;

class ScanCtrlSpeckle : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
  }
  void TearDown() override {
    if (ctrl_) {
      ctrl_->GetRoad()->Pause();
      ctrl_->GetRoad()->Road().CloseReadPipe();
    }
    input_.reset();
    InProcessScanCtrlTest::TearDown();
  }
  // A pipe over the scan input device with only the speckle filter.
  CFSpeckleFilter* OpenSpecklePipe() {
    input_ = std::make_unique<CFInputDevice>(static_cast<CIInputDevice*>(ctrl_->GetInputDevice()), false);
    ReadPipeRequest request;
    request.speckle = true;
    request.scanWindow = true;
    if (!ctrl_->GetRoad()->Road().OpenReadPipe(*input_, nullptr, input_->GetDataType(), request)) return nullptr;
    return ctrl_->GetRoad()->Road().Pipe().GetSpeckleFilter();
  }
  std::unique_ptr<CFInputDevice> input_;
};

TEST_F(ScanCtrlSpeckle, SizeReachesTheFilterWhileTheThreadRunsOn) {
  EXPECT_EQ(::SendMessageA(window_, kSpeckleSize, 5, 0), 0) << "without a filter";
  CFSpeckleFilter* filter = OpenSpecklePipe();
  ASSERT_NE(filter, nullptr) << "no speckle filter in the pipe";
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "paused");
    if (running) ctrl_->GetRoad()->Resume();
    ::SendMessageA(window_, kSpeckleSize, running ? 7 : 3, 0);
    EXPECT_EQ(filter->GetSpeckleSize(), running ? 7 : 3);
    ::SendMessageA(window_, kSpeckleMode, 1, 0);
    EXPECT_EQ(ctrl_->GetRoad()->Road().Thread().GetCommand(), running ? kReadRun : kReadPause);
  }
  ::SendMessageA(window_, kSpeckleSize, 300, 0);
  EXPECT_EQ(filter->GetSpeckleSize(), 255) << "a size beyond a byte is not cut to its low bits";
}

}  // namespace
