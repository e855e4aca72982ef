// The read side of the road end to end over a scan-like input: the thread
// carries the lines to the preview and the output until the data ends,
// pre-step lines reach the detectors, and the road may go while its thread
// still passes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "road_window_test.h"
#include "pf/ui.h"
#include "rastra_facade.h"
#include "scan_events.h"
#include "scan_read_road.h"
#include "scan_states.h"
#include "test_scan_lines_device.h"

namespace {

class CountingRoadOwner : public CScanReadRoadOwner {
 public:
  mutable std::mutex mutex;
  CXStateWord state{};
  std::atomic<int> fed{0}, previewed{0}, written{0}, ended{0};

  void SetState(const CXStringEnumData& s) {
    std::lock_guard<std::mutex> lock(mutex);
    state = {s.Id(), s.GetData()};
  }
  CXStateWord GetScanState() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return state;
  }
  WPARAM GetLineEventWidth(const CIImageData& line) override { return static_cast<WPARAM>(line.GetWidth()); }
  void FeedAutoStep(CIImageData&) override { ++fed; }
  void InsertIntoPreview(CIImageData&) override { ++previewed; }
  int PreviewDataEnded() override { return ++ended; }
  bool WriteLine(CIImageData&) override {
    ++written;
    return true;
  }
};

class ReadRoadTest : public road_test::RoadWindowTest {
 protected:
  void SetUp() override {
    RoadWindowTest::SetUp();
    if (HasFatalFailure()) return;
    input = std::make_unique<CFInputDevice>(new road_test::ScanLinesDevice(8, 6), true);
    ASSERT_EQ(input->Open(0), 1);
    road = std::make_unique<CScanReadRoad>(owner);
    road->Thread().SetWindow(window.m_hWnd);
  }
  void TearDown() override {
    road.reset();
    RoadWindowTest::TearDown();
  }

  // Waits for the end message and checks it names evNoMoreScanData.
  ::testing::AssertionResult EndOfData() {
    MSG msg{};
    const auto arrived = suite_test::WaitUntil("the end of the data", [&] {
      return ::PeekMessageA(&msg, window.m_hWnd, kReadThreadEvent, kReadThreadEvent, PM_REMOVE) != FALSE;
    });
    if (!arrived) return arrived;
    road->Thread().EventMessageProcessed();
    if (reinterpret_cast<const CXStringEnum*>(msg.lParam) != &evNoMoreScanData) {
      return ::testing::AssertionFailure() << "another event came first";
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<CFInputDevice> input;
  CountingRoadOwner owner;
  std::unique_ptr<CScanReadRoad> road;
};

TEST_F(ReadRoadTest, ScanLinesReachThePreviewAndTheOutputUntilTheDataEnds) {
  owner.SetState(stScanning);
  ReadPipeRequest request;
  request.scanWindow = true;
  ASSERT_TRUE(road->OpenReadPipe(*input, nullptr, 16, request));
  road->Thread().Resume();
  ASSERT_TRUE(EndOfData());
  ASSERT_TRUE(road->Thread().Pause());
  EXPECT_EQ(owner.written.load(), 6);
  EXPECT_EQ(owner.previewed.load(), 6);
  EXPECT_EQ(owner.fed.load(), 0);
  EXPECT_EQ(road->CloseReadPipe(), 1);
}

TEST_F(ReadRoadTest, PreStepLinesReachTheDetectors) {
  owner.SetState(stAutoScanning);
  ReadPipeRequest request;
  request.scanWindow = true;
  ASSERT_TRUE(road->OpenReadPipe(*input, nullptr, 16, request));
  ScanDetectorRequest detectors;
  detectors.histogram = true;
  road->Pipe().CreateDetectors(detectors, nullptr);
  road->Thread().Resume();
  ASSERT_TRUE(EndOfData());
  ASSERT_TRUE(road->Thread().Pause());
  EXPECT_EQ(owner.fed.load(), 6);
  EXPECT_EQ(owner.previewed.load(), 0);
}

TEST_F(ReadRoadTest, RoadGoesWhileItsThreadPasses) {
  // End of data while the scanner changes direction: the thread keeps
  // passing, and the road's destruction stops it before freeing the pipe.
  owner.SetState(stGoForward);
  ReadPipeRequest request;
  request.scanWindow = true;
  ASSERT_TRUE(road->OpenReadPipe(*input, nullptr, 16, request));
  road->Pipe().CreateDetectors(ScanDetectorRequest{true, 10, true, true}, nullptr);
  road->Thread().Resume();
  ASSERT_TRUE(suite_test::WaitUntil("a few passes", [&] { return road->Thread().GetPassCount() >= 3; }));
  road.reset();
  EXPECT_EQ(owner.previewed.load(), 6);
}

}  // namespace
