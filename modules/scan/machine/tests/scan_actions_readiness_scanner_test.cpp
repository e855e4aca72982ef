// The readiness, medium and error actions with a scanner on the simulated
// bus: the medium commands that reach the device, the scanner closed when
// the machine is ready, the paper guide status asked of newer scanners, and
// the kind of box each kind of scanner error gets.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "recording_scan_machine.h"
#include "recording_seams.h"
#include "scan_actions_readiness.h"
#include "scanner_bus_fixture.h"
#include "scan_events.h"
#include "scan_states.h"
#include "scanner_list_entry.h"

namespace {

using pf::aspi::Answer;
using pf::aspi::EmulatedScanner;
using scan_machine_test::ErrorBoxRecord;
using scan_machine_test::RecordingErrorBoxFactory;
using scan_machine_test::RecordingScanMachine;
using scan_machine_test::RecordingWaitWindowFactory;
using scan_machine_test::ScannerBusTest;
using scan_machine_test::ScannerPreset;
using scan_machine_test::WaitWindowRecord;

// Used both to place the scanner on the bus and to fetch the emulated device from it; the two must
// agree, or the log and queue of device_ would not belong to the scanner under test.
constexpr int kTarget = 2;

// Counts the readiness notifications of a scanner and ignores the others. The count is atomic
// because it may be raised on another thread than the one that waits for it in UseScanner.
class ReadyCounter : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    if (notification.Id() == NOTIFY_READY.Id()) ++ready;
  }
  std::atomic<int> ready{0};
};

class ReadinessScannerTest : public ScannerBusTest {
 protected:
  // A prepared scanner of the preset, current in the machine's holder.
  void UseScanner(ScannerPreset preset) {
    // Has to run before a test touches Scanner() or device_. The first is the driver's side of the
    // scanner, the second the emulated device that answers it. The ASSERT macros return from the
    // function they stand in, which is why this one returns void.
    FindScanners({kTarget}, preset);
    ASSERT_EQ(set_->Length(), 1);
    CSScannerInterface* scanner = (*set_)[0];
    // Set before Prepare(), since a notification sent before the callback is in place would not be
    // counted and the wait below would run out.
    scanner->SetCallback(&callback_);
    entry_ = std::make_unique<CScannerEntry>(scanner);
    entry_->Prepare();
    ASSERT_TRUE(suite_test::WaitUntil("the scanner's readiness", [&] { return callback_.ready > 0; }));
    device_ = pf::aspi::InstalledBus()->DeviceAs<EmulatedScanner>(0, kTarget);
    ASSERT_NE(device_, nullptr);
    machine_.GetHolder().SetWaitWindowFactory(RecordingWaitWindowFactory(windows_));
    machine_.GetHolder().SetErrorBoxFactory(RecordingErrorBoxFactory(boxes_));
    machine_.GetHolder().SetCurrentItem(entry_.get());
  }

  // Undoes UseScanner from the outside in: the holder lets go of the entry before the entry is
  // deleted, and the scanner lets go of callback_ while it is still alive. The base class comes
  // last because set_ is still used here. The check of set_ covers a test whose scanner was never
  // found.
  void TearDown() override {
    machine_.GetHolder().SetCurrentItem(nullptr);
    if (set_ && set_->Length() > 0) (*set_)[0]->SetCallback(nullptr);
    entry_.reset();
    ScannerBusTest::TearDown();
  }

  CSScannerInterface& Scanner() { return *entry_->GetScanner(); }

  ReadyCounter callback_;
  std::unique_ptr<CScannerEntry> entry_;
  std::shared_ptr<EmulatedScanner> device_;
  // The factories in the holder keep references to these two records. Members are destroyed in
  // reverse order, so both must stay declared before machine_ to outlive it.
  WaitWindowRecord windows_;
  ErrorBoxRecord boxes_;
  RecordingScanMachine machine_;
};

TEST_F(ReadinessScannerTest, EjectMovesTheMediumOutOfTheScanner) {
  UseScanner(ScannerPreset::Gen4Colour);
  // Drops what the preparation sent; an object position command left over from it could end the
  // wait below too early.
  device_->ClearLog();
  machine_.GetAction(ScanActionId::ActEjectPaper).Execute(0);
  // OBJECT POSITION, unload, with the largest count: out of the scanner.
  const std::vector<BYTE> eject{pf::aspi::kOpObjectPosition, 0x00, 0xFF, 0xFF, 0xFF};
  // The command may reach the device after Execute has returned, so the log is polled. The first
  // five bytes of the command block are compared and the rest is ignored.
  ASSERT_TRUE(suite_test::WaitUntil("the eject command", [&] {
    for (const auto& command : device_->LogOf(pf::aspi::kOpObjectPosition)) {
      if (std::vector<BYTE>(command.cdb.begin(), command.cdb.begin() + 5) == eject) return true;
    }
    return false;
  }));
}

TEST_F(ReadinessScannerTest, ReadyClosesTheScanner) {
  UseScanner(ScannerPreset::Gen4Colour);
  // The scanner must really be open first; otherwise the check after the action would hold without
  // the action doing anything.
  ASSERT_EQ(Scanner().OpenScanner(), 0);
  machine_.GetAction(ScanActionId::ActReady).Execute(0);
  EXPECT_EQ(Scanner().IsScannerOpened(), 0);
}

// Newer scanners have a paper guide whose position the status bar shows.
struct GenerationCase {
  ScannerPreset preset;
  const char* name;
  bool paperGuide;
};

class InitialInfoTest : public ReadinessScannerTest, public ::testing::WithParamInterface<GenerationCase> {};

// Sends the same event to both generations. Both must reach stReady, and the one difference is the
// status call: once for Gen5, not at all for Gen4.
TEST_P(InitialInfoTest, AsksForThePaperGuideStatusOnNewerScannersOnly) {
  UseScanner(GetParam().preset);
  machine_.SendEvent(evPlexorReady, 0);
  EXPECT_EQ(machine_.CallsOf({"UpdatePaperGuideStatus"}).size(), GetParam().paperGuide ? 1u : 0u);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

INSTANTIATE_TEST_SUITE_P(Generations, InitialInfoTest,
                         ::testing::Values(GenerationCase{ScannerPreset::Gen4Colour, "Gen4", false},
                                           GenerationCase{ScannerPreset::Gen5, "Gen5", true}),
                         [](const ::testing::TestParamInfo<GenerationCase>& info) { return info.param.name; });

// The box's kind follows the error's class and whether a sense word makes
// it an error: SCSI error 3, SCSI warning 4, ASPI error 5.
struct ScannerErrorCase {
  const char* what;
  // What the emulated device gives back to the one Test Unit Ready command of the test.
  Answer answer;
  int kind;
};

class ErrorKindTest : public ReadinessScannerTest, public ::testing::WithParamInterface<ScannerErrorCase> {};

// An answer whose sending fails, so the error arises on the way to the device and not from sense
// data it returned.
Answer Refused() {
  Answer answer;
  answer.sendResult = SS_ERR;
  return answer;
}

// Provokes a real error in the scanner first and then lets the machine report it, so that the box
// must take its kind and code from the scanner's last error.
TEST_P(ErrorKindTest, TheBoxShowsTheKindAndCodeOfTheScannersLastError) {
  UseScanner(ScannerPreset::Gen4Colour);
  ASSERT_EQ(Scanner().OpenScanner(), 0);
  // Queued ahead of the command that is to receive it; the nonzero result asserted next proves
  // that the scanner has an error to report.
  device_->Queue(pf::aspi::kOpTestUnitReady, GetParam().answer);
  ASSERT_NE(Scanner().TestUnitReady(), 0);
  int code = 0;
  int errorClass = 0;
  int flag = 0;
  // The expected code is read from the scanner itself, so the rows need to state just the kind.
  Scanner().GetScsiError(&code, &errorClass, &flag);
  machine_.GetHolder().SetLongAppName("Scanning Suite");
  machine_.SetCurrentState(stReady);
  machine_.SendEvent(evPlexorScsiError, 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, GetParam().kind);
  EXPECT_EQ(boxes_.shown[0].code, code);
  EXPECT_EQ(boxes_.shown[0].title, "Scanning Suite");
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

// Sense(0x2400) with the illegal request key must give 3, Sense(0x3B09) without a key must give 4,
// and the refused send must give 5.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorKindTest,
    ::testing::Values(ScannerErrorCase{"ScsiError", Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest), 3},
                      ScannerErrorCase{"ScsiWarning", Answer::Sense(0x3B09), 4}, ScannerErrorCase{"AspiError", Refused(), 5}),
    [](const ::testing::TestParamInfo<ScannerErrorCase>& info) { return info.param.what; });

}  // namespace
