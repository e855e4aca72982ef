// Answers held at a gate: pending until the gate opens, gone when aborted.
#include <gtest/gtest.h>

#include <thread>

#include "aspi_test_helpers.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "pf/sync.h"

using namespace pf::aspi;

namespace {

class AnswerGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_shared<Bus>();
    ASSERT_EQ(bus->AddAdapter("sparrow"), 0);
    device = std::make_shared<ScriptedDevice>(6);
    ASSERT_TRUE(bus->Attach(0, 3, device));
    InstallBus(bus);
  }
  void TearDown() override { InstallBus(nullptr); }

  // A READ of four bytes with its own completion event.
  struct Request {
    BYTE buffer[4] = {};
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SRB_ExecSCSICmd srb;
    Request() : srb(aspi_test::ExecRequest(0, 3, {0x28, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 0x48, buffer, 4, event)) {}
    ~Request() { CloseHandle(event); }
    DWORD Send() { return SendASPI32Command(&srb); }
    bool Completed() const { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
    DWORD Abort() {
      SRB_Abort abort{};
      abort.SRB_Cmd = SC_ABORT_SRB;
      abort.SRB_ToAbort = &srb;
      return SendASPI32Command(&abort);
    }
  };

  std::shared_ptr<Bus> bus;
  std::shared_ptr<ScriptedDevice> device;
  std::shared_ptr<AnswerGate> gate = std::make_shared<AnswerGate>();
};

TEST_F(AnswerGateTest, HeldUntilOpenedThenLaterAnswersPassUntilClosed) {
  EXPECT_FALSE(gate->IsOpen());
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({1, 2, 3, 4})));
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Sense(0x3B09)));
  Request first, second;
  EXPECT_EQ(first.Send(), SS_PENDING);
  EXPECT_EQ(second.Send(), SS_PENDING);
  ASSERT_TRUE(gate->WaitForHeld(2, aspi_test::kWaitLimit)) << "two requests held at the gate";
  EXPECT_EQ(gate->Held(), 2);
  EXPECT_FALSE(first.Completed());
  EXPECT_EQ(first.srb.SRB_Status, SS_PENDING);
  EXPECT_EQ(first.buffer[0], 0);

  gate->Open();
  EXPECT_TRUE(gate->IsOpen());
  EXPECT_EQ(gate->Held(), 0);
  ASSERT_TRUE(first.Completed());
  EXPECT_EQ(first.srb.SRB_Status, SS_COMP);
  EXPECT_EQ(first.buffer[3], 4);
  ASSERT_TRUE(second.Completed());
  EXPECT_EQ(second.srb.SRB_Status, SS_ERR);
  EXPECT_EQ((second.srb.SenseArea[12] << 8) | second.srb.SenseArea[13], 0x3B09);

  // Open: a held answer goes through at once, even one that asks for it.
  device->Queue(0x28, Answer::HeldAt(gate, Answer::AtOnce(Answer::Data({5, 6, 7, 8}))));
  Request third;
  EXPECT_EQ(third.Send(), SS_COMP);
  EXPECT_EQ(third.buffer[0], 5);

  gate->Close();
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({9, 9, 9, 9})));
  Request fourth;
  EXPECT_EQ(fourth.Send(), SS_PENDING);
  EXPECT_EQ(gate->Held(), 1);
  EXPECT_FALSE(fourth.Completed());
  gate->Open();
  EXPECT_TRUE(fourth.Completed());
}

// Passing lets the held answers go and keeps the gate closed: an answer
// that comes after is held, however soon it comes.
TEST_F(AnswerGateTest, PassCompletesTheHeldAnswersAndHoldsTheNext) {
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({1, 2, 3, 4})));
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({5, 6, 7, 8})));
  Request first;
  EXPECT_EQ(first.Send(), SS_PENDING);
  ASSERT_TRUE(gate->WaitForHeld(1, aspi_test::kWaitLimit));
  gate->Pass();
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_EQ(gate->Held(), 0);
  ASSERT_TRUE(first.Completed());
  EXPECT_EQ(first.buffer[3], 4);
  Request second;
  EXPECT_EQ(second.Send(), SS_PENDING);
  EXPECT_EQ(gate->Held(), 1);
  EXPECT_FALSE(second.Completed());
  gate->Pass();
  ASSERT_TRUE(second.Completed());
  EXPECT_EQ(second.buffer[0], 5);
}

TEST_F(AnswerGateTest, AbortedAnswerLeavesTheGateAndIsNeverWritten) {
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({1, 2, 3, 4})));
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({5, 6, 7, 8})));
  Request aborted, kept;
  aborted.Send();
  kept.Send();
  EXPECT_EQ(gate->Held(), 2);
  EXPECT_EQ(aborted.Abort(), SS_COMP);
  EXPECT_EQ(aborted.srb.SRB_Status, SS_ABORTED);
  EXPECT_EQ(gate->Held(), 1);
  EXPECT_EQ(aborted.Abort(), SS_ABORT_FAIL);

  gate->Open();
  ASSERT_TRUE(kept.Completed());
  EXPECT_EQ(kept.buffer[0], 5);
  EXPECT_FALSE(aborted.Completed());
  EXPECT_EQ(aborted.srb.SRB_Status, SS_ABORTED);
  EXPECT_EQ(aborted.buffer[0], 0);
}

// A block sent again while its first request is held replaces that request
// at the gate as in the table.
TEST_F(AnswerGateTest, ReusedRequestBlockLeavesTheGate) {
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({1, 2, 3, 4})));
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({5, 6, 7, 8})));
  Request request;
  request.Send();
  request.Send();
  EXPECT_EQ(gate->Held(), 1);
  gate->Open();
  ASSERT_TRUE(request.Completed());
  EXPECT_EQ(request.buffer[0], 5);
}

// The delay of a held answer runs from the opening, on the kernel's clock.
TEST_F(AnswerGateTest, DelayRunsFromTheOpening) {
  PfManualClock clock(1000);
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Delayed(100, Answer::Data({1, 2, 3, 4}))));
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Never()));
  Request delayed, never;
  delayed.Send();
  never.Send();
  clock.Advance(500);
  EXPECT_FALSE(delayed.Completed());
  gate->Open();
  clock.Advance(99);
  EXPECT_FALSE(delayed.Completed());
  clock.Advance(1);
  ASSERT_TRUE(aspi_test::WaitForEvent(delayed.event, "the completion of the delayed answer"));
  EXPECT_EQ(delayed.buffer[0], 1);
  // A never-completing answer stays pending after the opening, until aborted.
  EXPECT_FALSE(never.Completed());
  EXPECT_EQ(never.Abort(), SS_COMP);
}

// A caller on another thread: the test waits for its request at the gate,
// and the request completes for it once the gate opens.
TEST_F(AnswerGateTest, WaitForHeldMeetsARequestOfAnotherThread) {
  device->Queue(0x28, Answer::HeldAt(gate, Answer::Data({1, 2, 3, 4})));
  Request request;
  std::thread caller([&] {
    request.Send();
    aspi_test::WaitForEvent(request.event, "the completion of the caller's request");
  });
  EXPECT_TRUE(gate->WaitForHeld(1, aspi_test::kWaitLimit)) << "the caller's request at the gate";
  EXPECT_EQ(gate->Held(), 1);
  gate->Open();
  caller.join();
  EXPECT_EQ(request.srb.SRB_Status, SS_COMP);
  EXPECT_EQ(request.buffer[2], 3);
}

TEST_F(AnswerGateTest, ImageReadsOfTheEmulatedScannerWaitAtTheGate) {
  auto scanner = std::make_shared<EmulatedScanner>(ScannerPreset::Gen4Colour);
  std::string error;
  ASSERT_TRUE(scanner->LoadImage(std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data/page.pgm", error)) << error;
  ASSERT_TRUE(bus->Attach(0, 3, scanner));
  scanner->HoldImageReads(gate);
  scanner->Execute(aspi_test::SetWindow(aspi_test::Window(2, 8, 0)));
  scanner->Execute(aspi_test::Scan());

  Request read;
  EXPECT_EQ(read.Send(), SS_PENDING);
  EXPECT_EQ(gate->Held(), 1);
  // Other commands and other data types pass.
  EXPECT_EQ(scanner->Execute(aspi_test::Read(128, 0, 2)).gate, nullptr);
  gate->Open();
  ASSERT_TRUE(read.Completed());
  EXPECT_EQ((std::vector<BYTE>(read.buffer, read.buffer + 4)), (std::vector<BYTE>{0, 64, 128, 255}));

  scanner->HoldImageReads(nullptr);
  EXPECT_EQ(scanner->Execute(aspi_test::Read(0, 0, 4)).gate, nullptr);
}

}  // namespace
