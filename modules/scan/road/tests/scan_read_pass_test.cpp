// One pass of the read thread over a scripted read pipe: where each line
// goes in each state, the end of the data, a failed write, and the hand-over
// of the first line's event to the window.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "road_window_test.h"
#include "pf/ui.h"
#include "rastra_imagedata.h"
#include "scan_events.h"
#include "scan_read_pass.h"
#include "scan_states.h"

namespace {

CXStateWord WordOf(const CXStringEnumData& state) { return {state.Id(), state.GetData()}; }

// A pipe of `lines` lines (null entries: no line came) and a machine whose
// state the test sets; the state may change when evLineRead is processed.
class ScriptedOwner : public CScanReadPassOwner {
 public:
  mutable std::mutex mutex;
  CXStateWord state{};
  std::deque<bool> lines;  // true: a line comes
  bool endOfData = false;
  bool writeFails = false;
  int read = 0, fed = 0, previewed = 0, written = 0, ended = 0;
  std::vector<CXStateWord> previewStates;

  CXStateWord GetScanState() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return state;
  }
  void SetState(const CXStringEnumData& s) {
    std::lock_guard<std::mutex> lock(mutex);
    state = WordOf(s);
  }
  std::unique_ptr<ScanRoadLine> ReadLine() override {
    ++read;
    if (lines.empty()) return nullptr;
    const bool comes = lines.front();
    lines.pop_front();
    if (!comes) return nullptr;
    auto line = std::make_unique<ScanRoadLine>();
    line->data = std::make_unique<CIImageData>();
    return line;
  }
  bool IsEndOfData() override { return endOfData && lines.empty(); }
  WPARAM GetLineEventWidth(const CIImageData&) override { return 4711; }
  void FeedAutoStep(CIImageData&) override { ++fed; }
  void InsertIntoPreview(CIImageData&) override {
    ++previewed;
    previewStates.push_back(GetScanState());
  }
  int PreviewDataEnded() override { return ++ended; }
  bool WriteLine(CIImageData&) override {
    ++written;
    return !writeFails;
  }
};

class NoPass : public CScanReadPassRunner {
 public:
  ReadPassResult RunReadPass() override { return ReadPassResult::kEnded; }
};

class ReadPassTest : public road_test::RoadWindowTest {
 protected:
  void SetUp() override {
    RoadWindowTest::SetUp();
    if (HasFatalFailure()) return;
    thread.SetWindow(window.m_hWnd);
    // The thread itself parks after one empty-handed pass; the test runs
    // the pass under test on its own thread while the command is run.
    thread.Resume();
    ASSERT_TRUE(suite_test::WaitUntil("the parked thread", [&] { return thread.GetPassCount() >= 1; }));
  }

  NoPass noPass;
  CScanReadThread thread{noPass};
  ScriptedOwner owner;
  CScanReadPass pass{owner, thread};
};

TEST_F(ReadPassTest, StateWithoutReadFlagReadsNothing) {
  owner.SetState(stReady);
  owner.lines = {true, true};
  EXPECT_EQ(pass.Run(), ReadPassResult::kEmpty);
  EXPECT_EQ(owner.read, 0);
}

TEST_F(ReadPassTest, ScanningLinesGoToThePreviewAndTheOutput) {
  owner.SetState(stScanning);
  owner.lines.assign(kLinesPerReadPass + 5, true);
  EXPECT_EQ(pass.Run(), ReadPassResult::kLinesRead);
  EXPECT_EQ(owner.read, kLinesPerReadPass);
  EXPECT_EQ(owner.previewed, kLinesPerReadPass);
  EXPECT_EQ(owner.written, kLinesPerReadPass);
  EXPECT_EQ(owner.fed, 0);
}

TEST_F(ReadPassTest, AutoStepLinesGoToTheStepOnly) {
  owner.SetState(stAutoScanning);
  owner.lines = {true, true, true};
  EXPECT_EQ(pass.Run(), ReadPassResult::kLinesRead);
  EXPECT_EQ(owner.fed, 3);
  EXPECT_EQ(owner.previewed, 0);
  EXPECT_EQ(owner.written, 0);
}

TEST_F(ReadPassTest, FailedWritePostsTheFailureAndEndsThePass) {
  owner.SetState(stScanning);
  owner.lines = {true, true};
  owner.writeFails = true;
  EXPECT_EQ(pass.Run(), ReadPassResult::kEnded);
  EXPECT_EQ(owner.read, 1);
  MSG msg{};
  EXPECT_TRUE(TakeMessage(kReadThreadWriteFailed, &msg));
}

TEST_F(ReadPassTest, EndOfDataPostsNoMoreScanData) {
  owner.SetState(stScanning);
  owner.lines = {true};
  owner.endOfData = true;
  EXPECT_EQ(pass.Run(), ReadPassResult::kEnded);
  MSG msg{};
  ASSERT_TRUE(TakeMessage(kReadThreadEvent, &msg));
  EXPECT_EQ(reinterpret_cast<const CXStringEnum*>(msg.lParam), &evNoMoreScanData);
  EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(ReadPassTest, EndOfDataWhileChangingDirectionUsesEveryTry) {
  for (const CXStringEnumData* state : {&stGoForward, &stGoBackward}) {
    owner.SetState(*state);
    owner.read = 0;
    owner.endOfData = true;
    EXPECT_EQ(pass.Run(), ReadPassResult::kEmpty) << static_cast<const char*>(*state);
    EXPECT_EQ(owner.read, kLinesPerReadPass) << static_cast<const char*>(*state);
    MSG msg{};
    EXPECT_FALSE(TakeMessage(kReadThreadEvent, &msg)) << static_cast<const char*>(*state);
  }
}

// The first line, read by the pass or handed to the spy by the read pipe,
// waits until the window processed its event and goes on in the state the
// event set.
TEST_F(ReadPassTest, FirstLineMeetsTheStateItsEventSet) {
  CIImageData spied;
  const struct {
    const char* way;
    std::function<void()> deliver;
    int written;
  } ways[] = {
      {"read pass", [&] { pass.Run(); }, 2},
      {"read pipe's spy", [&] { CScanReadPass::SpyLine(&pass, &spied, 0); }, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    owner.SetState(stInitScan);
    owner.lines = {true, true};
    owner.previewStates.clear();
    owner.written = 0;
    std::atomic<bool> done{false};
    std::thread reader([&] {
      way.deliver();
      done = true;
    });
    MSG msg{};
    ASSERT_TRUE(suite_test::WaitUntil("the line event", [&] { return TakeMessage(kReadThreadEvent, &msg); }));
    EXPECT_EQ(reinterpret_cast<const CXStringEnum*>(msg.lParam), &evLineRead);
    EXPECT_EQ(msg.wParam, 4711u);
    EXPECT_FALSE(done.load()) << "the line went on before the window processed its event";
    // The window's transition for the event, then its acknowledgement.
    owner.SetState(stScanning);
    thread.EventMessageProcessed();
    ASSERT_TRUE(suite_test::WaitUntil("the line's delivery", [&] { return done.load(); }));
    reader.join();
    ASSERT_FALSE(owner.previewStates.empty());
    EXPECT_EQ(owner.previewStates[0].id, stScanning.Id());
    EXPECT_EQ(owner.written, way.written);
    EXPECT_FALSE(TakeMessage(kReadThreadEvent, &msg)) << "a later line was announced again";
  }
}

TEST_F(ReadPassTest, SpyLineGoesToThePreviewAndReportsTheEnd) {
  owner.SetState(stScanning);
  CIImageData line;
  CScanReadPass::SpyLine(&pass, &line, 0);
  EXPECT_EQ(owner.previewed, 1);
  CScanReadPass::SpyLine(&pass, nullptr, 1);
  EXPECT_EQ(owner.ended, 1);
  EXPECT_EQ(owner.previewed, 1);
  MSG msg{};
  EXPECT_FALSE(TakeMessage(kReadThreadEvent, &msg)) << "a line outside the first-line states was announced";
}

}  // namespace
