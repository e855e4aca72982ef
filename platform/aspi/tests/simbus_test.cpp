// The ASPI entry points on a simulated bus with scripted devices.
#include <gtest/gtest.h>

#include <cstring>

#include "aspi_test_helpers.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "pf/sync.h"

using namespace pf::aspi;

namespace {

// Puts two adapters and one scripted device, at adapter 0, target 3, behind the ASPI entry points.
// Tests script the device through the shared pointer they keep, send SRBs, and then read its log.
class SimBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_shared<Bus>();
    // AddAdapter returns the new adapter's number, counting from 0. The tests address adapters by
    // these numbers, so the order matters.
    ASSERT_EQ(bus->AddAdapter("sparrow"), 0);
    ASSERT_EQ(bus->AddAdapter("a-very-long-adapter-name"), 1);
    scanner = std::make_shared<ScriptedDevice>(6);
    ASSERT_TRUE(bus->Attach(0, 3, scanner));
    InstallBus(bus);
    // Auto-reset and initially clear, so a wait that succeeds also clears it for the next request.
    event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  }
  // The entry points use one installed bus for the whole process, so it is taken out again before
  // the next test.
  void TearDown() override {
    InstallBus(nullptr);
    CloseHandle(event);
  }

  // Fixed to adapter 0, target 3; tests that need another address overwrite the field afterwards.
  SRB_ExecSCSICmd Request(const std::vector<BYTE>& cdb, BYTE flags, BYTE* buffer, DWORD length) {
    return aspi_test::ExecRequest(0, 3, cdb, flags, buffer, length, event);
  }
  // Polls without blocking. A true result uses up the signal, so a second call returns false
  // unless another completion came in between.
  bool Signalled() { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  std::shared_ptr<Bus> bus;
  std::shared_ptr<ScriptedDevice> scanner;
  HANDLE event = nullptr;
};

TEST_F(SimBusTest, SupportInfoAndAdapterInquiry) {
  // Status SS_COMP in the high byte, two adapters in the low byte.
  EXPECT_EQ(GetASPI32SupportInfo(), 0x0102u);

  SRB_HAInquiry inquiry{};
  inquiry.SRB_Cmd = SC_HA_INQUIRY;
  inquiry.SRB_HaId = 1;
  EXPECT_EQ(SendASPI32Command(&inquiry), SS_COMP);
  // The total for the bus, whichever adapter was asked about.
  EXPECT_EQ(inquiry.HA_Count, 2);
  // 16 characters at most, without a terminating NUL when it is that long.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry.HA_Identifier), 16), "a-very-long-adap");

  // The same SRB is used again, with the 16 characters of the long name still in it. The
  // comparison succeeds only if the short name is terminated and nothing of the old one shows
  // behind it.
  inquiry.SRB_HaId = 0;
  EXPECT_EQ(SendASPI32Command(&inquiry), SS_COMP);
  EXPECT_STREQ(reinterpret_cast<char*>(inquiry.HA_Identifier), "sparrow");

  // Valid numbers run from 0 to the count less one, so with two adapters 2 is the first to be
  // refused.
  inquiry.SRB_HaId = 2;
  EXPECT_EQ(SendASPI32Command(&inquiry), SS_INVALID_HA);

  bus->SetSupportStatus(SS_FAILED_INIT);
  EXPECT_EQ(GetASPI32SupportInfo() >> 8, SS_FAILED_INIT);
}

TEST_F(SimBusTest, DeviceTypesByTarget) {
  bus->Attach(1, 5, std::make_shared<ScriptedDevice>(3));
  // Only an adapter number out of range gives SS_INVALID_HA. An unused target, LUN 1 of a device
  // attached at LUN 0, and target 9 are all SS_NO_DEVICE, with the type left at zero.
  struct Case {
    BYTE adapter, target, lun;
    DWORD result;
    BYTE type;
  } cases[] = {{0, 3, 0, SS_COMP, 6}, {1, 5, 0, SS_COMP, 3}, {0, 4, 0, SS_NO_DEVICE, 0},
               {0, 3, 1, SS_NO_DEVICE, 0}, {0, 9, 0, SS_NO_DEVICE, 0}, {7, 3, 0, SS_INVALID_HA, 0}};
  for (const Case& c : cases) {
    SRB_GDEVBlock srb{};
    srb.SRB_Cmd = SC_GET_DEV_TYPE;
    srb.SRB_HaId = c.adapter;
    srb.SRB_Target = c.target;
    srb.SRB_Lun = c.lun;
    EXPECT_EQ(SendASPI32Command(&srb), c.result) << int(c.adapter) << ":" << int(c.target);
    // The result is both returned and stored in the SRB, and the two must agree.
    EXPECT_EQ(srb.SRB_Status, c.result);
    EXPECT_EQ(srb.SRB_DeviceType, c.type);
  }
}

TEST_F(SimBusTest, UnscriptedCommandIsGoodAndLoggedWithItsData) {
  BYTE window[5] = {1, 2, 3, 4, 5};
  SRB_ExecSCSICmd srb = Request({0x24, 0, 0, 0, 0, 0, 0, 0, 5, 0}, 0x50, window, 5);
  // The call returns SS_PENDING although the simulated command has already finished, so the event
  // can be polled straight away without waiting.
  EXPECT_EQ(SendASPI32Command(&srb), SS_PENDING);
  EXPECT_TRUE(Signalled());
  EXPECT_EQ(srb.SRB_Status, SS_COMP);
  EXPECT_EQ(srb.SRB_HaStat, 0);
  EXPECT_EQ(srb.SRB_TargStat, 0);

  const std::vector<Command> log = scanner->Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].cdb, (std::vector<BYTE>{0x24, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  EXPECT_EQ(log[0].flags, 0x50);
  EXPECT_EQ(log[0].length, 5u);
  EXPECT_EQ(log[0].data, (std::vector<BYTE>{1, 2, 3, 4, 5}));
}

TEST_F(SimBusTest, QueuedAnswersComeInOrderThenGood) {
  // Answers are queued by opcode, the first byte of the CDB. This one holds 9 bytes for a 5-byte
  // buffer.
  scanner->Queue(0x12, Answer::Data({6, 0, 2, 2, 31, 0, 0, 0, 'B'}));
  // The code packs ASC and ASCQ into one number: 0x2400 appears as 0x24 in sense byte 12 and 0x00
  // in byte 13.
  scanner->Queue(0x12, Answer::Sense(0x2400, kSenseIllegalRequest));
  BYTE buffer[5] = {};
  SRB_ExecSCSICmd first = Request({0x12, 0, 0, 0, 5, 0}, 0x48, buffer, 5);
  SendASPI32Command(&first);
  // Data beyond the buffer length is not written.
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 5), (std::vector<BYTE>{6, 0, 2, 2, 31}));
  EXPECT_EQ(first.SRB_Status, SS_COMP);

  SRB_ExecSCSICmd second = Request({0x12, 0, 0, 0, 5, 0}, 0x48, buffer, 5);
  SendASPI32Command(&second);
  EXPECT_EQ(second.SRB_Status, SS_ERR);
  EXPECT_EQ(second.SRB_HaStat, 0);
  EXPECT_EQ(second.SRB_TargStat, STATUS_CHKCOND);
  // The sense key is the low half of the byte; the upper bits are flags such as incorrect length.
  EXPECT_EQ(second.SenseArea[2] & 0x0F, kSenseIllegalRequest);
  EXPECT_EQ(second.SenseArea[12], 0x24);
  EXPECT_EQ(second.SenseArea[13], 0x00);

  // Both answers are used up by now, so the device falls back to a good completion. The log counts
  // scripted and unscripted commands alike, hence 3.
  SRB_ExecSCSICmd third = Request({0x12, 0, 0, 0, 5, 0}, 0x48, buffer, 5);
  SendASPI32Command(&third);
  EXPECT_EQ(third.SRB_Status, SS_COMP);
  EXPECT_EQ(scanner->Queued(0x12), 0u);
  EXPECT_EQ(scanner->LogOf(0x12).size(), 3u);
}

TEST_F(SimBusTest, ResidueSetsIncorrectLengthAndInformation) {
  // The residue is reported as given, even though 1000 is more than the 4-byte buffer. It is
  // stored high byte first as 00 00 03 E8, and the valid bit makes byte 0 0xF0.
  scanner->Queue(0x28, Answer::Residue(1000, {9, 9}));
  BYTE buffer[4] = {};
  SRB_ExecSCSICmd srb = Request({0x28, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 0x48, buffer, 4);
  SendASPI32Command(&srb);
  EXPECT_EQ(srb.SRB_TargStat, STATUS_CHKCOND);
  EXPECT_EQ(srb.SenseArea[0], 0xF0);
  EXPECT_EQ(srb.SenseArea[2] & 0x20, 0x20);
  EXPECT_EQ((srb.SenseArea[3] << 24) | (srb.SenseArea[4] << 16) | (srb.SenseArea[5] << 8) | srb.SenseArea[6], 1000);
  EXPECT_EQ(buffer[0], 9);
  // Only the two scripted bytes are written; the rest of the buffer stays as it was.
  EXPECT_EQ(buffer[2], 0);
}

TEST_F(SimBusTest, ScriptedStatusesAndSendResults) {
  // An underrun counts as success unless the answer names another status, while a selection
  // timeout is an error by itself. A refused request returns its status directly and sets no
  // event. An answer at once returns SS_COMP from the call but still sets the event.
  struct Case {
    Answer answer;
    DWORD send;
    BYTE status, host, target;
    bool signalled;
  } cases[] = {
      {Answer::Host(HASTAT_SEL_TO), SS_PENDING, SS_ERR, HASTAT_SEL_TO, 0, true},
      {Answer::Host(HASTAT_DO_DU), SS_PENDING, SS_COMP, HASTAT_DO_DU, 0, true},
      {Answer::Host(HASTAT_DO_DU, SS_ERR), SS_PENDING, SS_ERR, HASTAT_DO_DU, 0, true},
      {Answer::Refused(SS_NO_DEVICE), SS_NO_DEVICE, SS_NO_DEVICE, 0, 0, false},
      {Answer::AtOnce(), SS_COMP, SS_COMP, 0, 0, true},
  };
  for (Case& c : cases) {
    // Each row must use up its own answer, the refused one included, or the next row would receive
    // it.
    scanner->Queue(0x00, c.answer);
    SRB_ExecSCSICmd srb = Request({0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
    EXPECT_EQ(SendASPI32Command(&srb), c.send);
    EXPECT_EQ(srb.SRB_Status, c.status);
    EXPECT_EQ(srb.SRB_HaStat, c.host);
    EXPECT_EQ(srb.SRB_TargStat, c.target);
    // Polling also clears the event, so each row starts without a leftover signal.
    EXPECT_EQ(Signalled(), c.signalled);
  }
}

TEST_F(SimBusTest, RefusedRequests) {
  SRB_ExecSCSICmd noDevice = Request({0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  // Target 4 has nothing attached; the rest of the request is valid.
  noDevice.SRB_Target = 4;
  EXPECT_EQ(SendASPI32Command(&noDevice), SS_NO_DEVICE);
  SRB_ExecSCSICmd badAdapter = Request({0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  badAdapter.SRB_HaId = 5;
  EXPECT_EQ(SendASPI32Command(&badAdapter), SS_INVALID_HA);
  // A length of 5 needs a buffer, so the null pointer is refused.
  SRB_ExecSCSICmd noBuffer = Request({0x12, 0, 0, 0, 5, 0}, 0x48, nullptr, 5);
  EXPECT_EQ(SendASPI32Command(&noBuffer), SS_INVALID_SRB);
  SRB_ExecSCSICmd longCdb = Request({0x12, 0, 0, 0, 5, 0}, 0x48, nullptr, 0);
  // An SRB has room for 16 CDB bytes, so 17 is one too many. The data length is 0 here, which
  // keeps the null buffer from being the cause.
  longCdb.SRB_CDBLen = 17;
  EXPECT_EQ(SendASPI32Command(&longCdb), SS_INVALID_SRB);
  SRB_Header unknown{};
  unknown.SRB_Cmd = 0x05;
  EXPECT_EQ(SendASPI32Command(&unknown), SS_INVALID_CMD);
  EXPECT_EQ(SendASPI32Command(nullptr), SS_INVALID_SRB);
  // One check at the end serves for the whole series: no refusal may set the event or reach the
  // device.
  EXPECT_FALSE(Signalled());
  EXPECT_TRUE(scanner->Log().empty());
}

TEST_F(SimBusTest, NeverAnsweredRequestCanBeAbortedOnce) {
  scanner->Queue(0x1B, Answer::Never());
  BYTE list[1] = {0};
  SRB_ExecSCSICmd srb = Request({0x1B, 0, 0, 0, 1, 0}, 0x50, list, 1);
  EXPECT_EQ(SendASPI32Command(&srb), SS_PENDING);
  // The SRB itself stays pending, which is what makes it a valid target for the abort.
  EXPECT_EQ(srb.SRB_Status, SS_PENDING);
  EXPECT_FALSE(Signalled());

  SRB_Abort abort{};
  abort.SRB_Cmd = SC_ABORT_SRB;
  abort.SRB_ToAbort = &srb;
  EXPECT_EQ(SendASPI32Command(&abort), SS_COMP);
  EXPECT_EQ(srb.SRB_Status, SS_ABORTED);
  // An abort is reported through the two statuses and not through the event.
  EXPECT_FALSE(Signalled());
  // Nothing is left to abort.
  EXPECT_EQ(SendASPI32Command(&abort), SS_ABORT_FAIL);
}

TEST_F(SimBusTest, DelayedAnswerCompletesWhenTheClockGetsThere) {
  // Created before the request is sent, so that the delay is measured on it. Starting at 1000, the
  // answer is due at 1250: 249 reaches 1249, one short, and the last step gets there.
  PfManualClock clock(1000);
  scanner->Queue(0x31, Answer::Delayed(250, Answer::Sense(0x3A83)));
  SRB_ExecSCSICmd srb = Request({0x31, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  EXPECT_EQ(SendASPI32Command(&srb), SS_PENDING);
  clock.Advance(249);
  EXPECT_NE(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  clock.Advance(1);
  // Waits in real time instead of polling, since the completion may arrive a little after Advance
  // returns.
  ASSERT_TRUE(aspi_test::WaitForEvent(event, "the completion of the delayed answer"));
  EXPECT_EQ(srb.SRB_Status, SS_ERR);
  EXPECT_EQ((srb.SenseArea[12] << 8) | srb.SenseArea[13], 0x3A83);
}

TEST_F(SimBusTest, AbortedDelayedAnswerNeverTouchesTheRequest) {
  PfManualClock clock;
  BYTE buffer[4] = {};
  scanner->Queue(0x28, Answer::Delayed(100, Answer::Data({1, 2, 3, 4})));
  SRB_ExecSCSICmd srb = Request({0x28, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 0x48, buffer, 4);
  EXPECT_EQ(SendASPI32Command(&srb), SS_PENDING);
  SRB_Abort abort{};
  abort.SRB_Cmd = SC_ABORT_SRB;
  abort.SRB_ToAbort = &srb;
  EXPECT_EQ(SendASPI32Command(&abort), SS_COMP);
  EXPECT_EQ(srb.SRB_Status, SS_ABORTED);
  // Moves to the moment the aborted answer would have been due, which would expose a completion
  // that was still armed.
  clock.Advance(100);
  // A request sent after it on the same device completes; the aborted one
  // has stayed as it was.
  scanner->Queue(0x00, Answer::Delayed(100));
  // Shares the event with the aborted request. Had that one signalled, the wait below could end
  // too early and find this request unfinished.
  SRB_ExecSCSICmd later = Request({0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  SendASPI32Command(&later);
  clock.Advance(100);
  ASSERT_TRUE(aspi_test::WaitForEvent(event, "the completion of the later request"));
  EXPECT_EQ(later.SRB_Status, SS_COMP);
  EXPECT_EQ(srb.SRB_Status, SS_ABORTED);
  // The data of the aborted answer was never copied either.
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(SimBusTest, DelayAtTheCommandBoundIsNeverCompleted) {
  PfManualClock clock;
  // A delay equal to the limit already counts as no answer, so reaching that time completes
  // nothing.
  scanner->Queue(0x00, Answer::Delayed(PF_WAIT_LIMIT_MS));
  SRB_ExecSCSICmd srb = Request({0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  EXPECT_EQ(SendASPI32Command(&srb), SS_PENDING);
  clock.Advance(PF_WAIT_LIMIT_MS);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(srb.SRB_Status, SS_PENDING);
  SRB_Abort abort{};
  abort.SRB_Cmd = SC_ABORT_SRB;
  abort.SRB_ToAbort = &srb;
  // The abort succeeds only because the request is still outstanding.
  EXPECT_EQ(SendASPI32Command(&abort), SS_COMP);
}

TEST_F(SimBusTest, EmulatedScannerThroughTheEntryPoints) {
  auto emulated = std::make_shared<EmulatedScanner>(ScannerPreset::Gen4Colour);
  std::string error;
  ASSERT_TRUE(emulated->LoadImage(std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data/page.pgm", error)) << error;
  // Takes over the address of the scripted device from SetUp, so Request() now reaches the
  // emulated scanner.
  bus->Attach(0, 3, emulated);

  // An 8-byte header and a 63-byte descriptor make 71, and byte 7 holds the descriptor's length.
  std::vector<BYTE> window(71, 0);
  window[7] = 63;
  // Two bytes, high one first, for each axis: 0x04B0 is 1200.
  window[10] = window[12] = 0x04;  // 1200 dpi
  window[11] = window[13] = 0xB0;
  window[33] = 2;
  window[34] = 8;
  SRB_ExecSCSICmd setWindow = Request({0x24, 0, 0, 0, 0, 0, 0, 0, 71, 0}, 0x50, window.data(), 71);
  SendASPI32Command(&setWindow);
  ASSERT_EQ(setWindow.SRB_Status, SS_COMP);
  BYTE list[1] = {0};
  // The order matters: the window describes the scan, the scan makes the image available, and only
  // then can it be read.
  SRB_ExecSCSICmd scan = Request({0x1B, 0, 0, 0, 1, 0}, 0x50, list, 1);
  SendASPI32Command(&scan);
  ASSERT_EQ(scan.SRB_Status, SS_COMP);

  BYTE buffer[10] = {};
  // Asks for 10 bytes when 8 are left in the image. The 8 are delivered and the shortfall comes
  // back as a check condition, so an error here does not mean that the buffer is empty.
  SRB_ExecSCSICmd read = Request({0x28, 0, 0, 0, 0, 0, 0, 0, 10, 0}, 0x48, buffer, 10);
  SendASPI32Command(&read);
  EXPECT_TRUE(Signalled());
  EXPECT_EQ(read.SRB_Status, SS_ERR);
  EXPECT_EQ(read.SRB_TargStat, STATUS_CHKCOND);
  EXPECT_EQ(read.SenseArea[2] & 0x60, 0x60);  // end of medium, incorrect length
  EXPECT_EQ(read.SenseArea[6], 2);            // residue 2 of 10
  EXPECT_EQ((read.SenseArea[12] << 8) | read.SenseArea[13], 0x3B09);
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 8), (std::vector<BYTE>{0, 64, 128, 255, 255, 128, 64, 0}));
  EXPECT_EQ(emulated->LogOf(0x28).size(), 1u);
}

TEST_F(SimBusTest, RescanCountsPerAdapter) {
  SRB_RescanPort srb{};
  srb.SRB_Cmd = SC_RESCAN_SCSI_BUS;
  srb.SRB_HaId = 1;
  EXPECT_EQ(SendASPI32Command(&srb), SS_COMP);
  // Only the adapter named in the SRB is counted, and the other stays at zero.
  EXPECT_EQ(bus->RescanCount(1), 1);
  EXPECT_EQ(bus->RescanCount(0), 0);
  srb.SRB_HaId = 3;
  EXPECT_EQ(SendASPI32Command(&srb), SS_INVALID_HA);
}

TEST_F(SimBusTest, BuffersAreZeroedAndFreedOnce) {
  ASPI32BUFF buffer{};
  // The last index checked below, 524287, is the final byte of this length.
  buffer.AB_BufLen = 524288;
  ASSERT_TRUE(GetASPI32Buffer(&buffer));
  ASSERT_NE(buffer.AB_BufPointer, nullptr);
  EXPECT_EQ(buffer.AB_BufPointer[0], 0);
  EXPECT_EQ(buffer.AB_BufPointer[524287], 0);
  // Keeps the pointer, because a successful free clears it in the original. Freeing through the
  // copy then shows that a block already returned is recognised and refused.
  ASPI32BUFF copy = buffer;
  EXPECT_TRUE(FreeASPI32Buffer(&buffer));
  EXPECT_EQ(buffer.AB_BufPointer, nullptr);
  EXPECT_FALSE(FreeASPI32Buffer(&copy));

  bus->SetRefuseBuffers(true);
  ASPI32BUFF refused{};
  refused.AB_BufLen = 4096;
  EXPECT_FALSE(GetASPI32Buffer(&refused));
  ASPI32BUFF empty{};
  // Refusal is switched off first, so the failure below can only come from the length of zero.
  bus->SetRefuseBuffers(false);
  EXPECT_FALSE(GetASPI32Buffer(&empty));
}

}  // namespace
