// The basic scanner device against the simulated scanner and the emulated
// scanners of the simulated bus.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "device_status.h"
#include "device_throttle.h"
#include "pf/kernel.h"
#include "plexor_basicscanner.h"
#include "plexor_bus_fixture.h"
#include "plexor_test_support.h"
#include "scsilink.h"

namespace {

using namespace plexor_test;

// Drives CSBasicScanner from open to close, first in its simulated form and then against emulated
// scanners on a simulated bus. A bus test adds its devices, opens the library and opens a scanner
// by handle; then it sends commands and compares the results with what the device logged or
// stored. Failures are staged by queuing an answer for a given opcode, which the next such command
// receives. The throttle tests run on a manual clock or count the throttled calls, and one test
// closes the scanner from a second thread while commands run.
constexpr BYTE kInquiry = 0x12;
constexpr BYTE kTestUnitReady = 0x00;
constexpr BYTE kRead = 0x28;

// Lists the INQUIRY commands in the order they arrived. Bit 0 of CDB byte 1 asks for a page, whose
// code is in byte 2; a standard INQUIRY has no page and is shown as 0xFF.
std::vector<BYTE> PagesRead(const EmulatedScanner& device) {
  std::vector<BYTE> pages;
  for (const auto& c : device.LogOf(kInquiry)) pages.push_back((c.cdb[1] & 1) ? c.cdb[2] : 0xFF);
  return pages;
}

TEST(SimulatedScannerTest, EveryCommandSucceedsWithoutADevice) {
  CSBasicScanner demo(CSBasicScanner::kSimulatedDevice);
  EXPECT_TRUE(demo.IsSimulated());
  // A simulated scanner counts as open before OpenScanner and still does after CloseScanner at the
  // end.
  EXPECT_EQ(demo.IsScannerOpened(), 1);
  EXPECT_STREQ(demo.GetAttribute(saProductId), "Demo");
  EXPECT_EQ(demo.OpenScanner(), 0);
  EXPECT_EQ(demo.TestUnitReady(), 0);
  EXPECT_EQ(demo.Scan(), 0);
  EXPECT_EQ(demo.SetScanWindow(), 0);
  EXPECT_EQ(demo.EjectObject(), 0);
  EXPECT_EQ(demo.LoadObject(), 0);
  unsigned short width = 0;
  EXPECT_EQ(demo.GetLineWidth(&width), 0);
  EXPECT_EQ(width, 500);
  unsigned char buffer[16];
  // The pattern makes the zeros below proof that ReadBuffer wrote the whole buffer.
  std::memset(buffer, 0xAA, sizeof buffer);
  EXPECT_EQ(demo.ReadBuffer(buffer, 1, 4, 0, 16), 0);
  EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 16), std::vector<unsigned char>(16, 0));
  int adapter = 7, target = 7;
  EXPECT_EQ(demo.GetScsiInfo(&adapter, &target), 0);
  EXPECT_EQ(adapter, 0);
  EXPECT_EQ(target, 0);
  // The simulated read does not touch the count, so the 42 survives. A caller has to give it a
  // value beforehand.
  int received = 42;
  EXPECT_EQ(demo.Read(buffer, 16, 0, 0, &received), 0);
  EXPECT_EQ(received, 42);
  // The length goes in as the size of the buffer and comes back as the number of bytes read, here
  // none.
  int length = 16;
  EXPECT_EQ(demo.ReadHollerithData(buffer, &length), 0);
  EXPECT_EQ(length, 0);
  int black[3], white[3];
  EXPECT_EQ(demo.GetBWPoint(&black[0], &black[1], &black[2], &white[0], &white[1], &white[2]), 0);
  EXPECT_EQ(black[2], 0);
  EXPECT_EQ(white[0], 255);
  EXPECT_EQ(demo.ReserveUnit(), 0);
  EXPECT_EQ(demo.ReleaseUnit(), 0);
  EXPECT_EQ(demo.RescanScsiBus(), 0);
  EXPECT_EQ(demo.CloseScanner(), 0);
  EXPECT_EQ(demo.IsScannerOpened(), 1);
}

class BasicScannerTest : public BusTest {};

// Handle 0 (adapter 0, target 0) is a device like any other.
TEST_F(BasicScannerTest, RealScannerAtHandleZeroIsDriven) {
  auto device = AddScanner(0, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSBasicScanner scanner(0);
  EXPECT_FALSE(scanner.IsSimulated());
  EXPECT_EQ(scanner.IsScannerOpened(), 0);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  EXPECT_STREQ(scanner.GetAttribute(saProductId), "EMULATED G4 CLR ");
  EXPECT_EQ(scanner.GetAttribute(naGeneration), 4);

  // The queued answer goes to the next TEST UNIT READY. The expected code joins the two sense
  // bytes: additional code 0x3A and qualifier 0x00 give 0x3A00.
  device->Queue(kTestUnitReady, Answer::Sense(0x3A00, pf::aspi::kSenseNotReady));
  EXPECT_EQ(scanner.TestUnitReady(), SCAN_CHECK_CONDITION);
  EXPECT_EQ(scanner.GetErrorCode(), 0x3A00);
  // A single entry shows that the failed command was not sent again.
  EXPECT_EQ(device->LogOf(kTestUnitReady).size(), 1u);

  int adapter = -1, target = -1;
  EXPECT_EQ(scanner.GetScsiInfo(&adapter, &target), 0);
  EXPECT_EQ(adapter, 0);
  EXPECT_EQ(target, 0);
}

TEST_F(BasicScannerTest, AttributesAreReadOnceAtTheFirstOpen) {
  auto device = AddScanner(3, ScannerPreset::Gen5);
  OpenLibrary();
  device->ClearLog();  // the transport's own look for devices
  CSBasicScanner scanner(3);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  // The standard answer comes first, then page 0x00 with the list of pages, then the pages of that
  // list in order.
  EXPECT_EQ(PagesRead(*device), (std::vector<BYTE>{0xFF, 0x00, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4}));
  EXPECT_EQ(scanner.GetAttribute(naGeneration), 5);
  EXPECT_EQ(scanner.GetAttribute(naBufferSize), 1048576);
  EXPECT_EQ(scanner.NumberOfResolutions(), 10);
  EXPECT_EQ(scanner.GetResolution(scanner.NumberOfResolutions()), 0);

  EXPECT_EQ(scanner.OpenScanner(), 0);
  EXPECT_EQ(scanner.CloseScanner(), 0);
  EXPECT_EQ(scanner.OpenScanner(), 0);
  // The seven are the standard INQUIRY, the page list and five vendor pages, all from the first
  // open.
  EXPECT_EQ(device->LogOf(kInquiry).size(), 7u) << "a later open reads nothing";
}

// An unknown page in the page list, or an old-style answer of a generation
// that has pages, fails the open and leaves the device closed.
TEST_F(BasicScannerTest, AttributesThatCannotBeReadFailTheOpen) {
  auto paged = AddScanner(3, ScannerPreset::Gen4Colour);
  // The device can deliver page 0x80, so the open does not fail for want of an answer but because
  // the page has no parser.
  paged->SetInquiryPage(0x80, {6, 0x80, 0, 0});
  // Byte 3 announces four page codes, which follow from byte 4 on.
  paged->SetInquiryPage(0x00, {6, 0x00, 0, 4, 0x00, 0xC0, 0xC1, 0x80});
  auto old = AddScanner(4, ScannerPreset::ApertureCard);
  std::vector<BYTE> standard = old->StandardInquiry();
  // Byte 49 carries the generation in the old-style answer. With 4 in it the scanner claims a
  // generation that should describe itself through pages.
  standard[49] = 4;
  old->SetStandardInquiry(standard);
  OpenLibrary();
  paged->ClearLog();

  for (int handle : {3, 4}) {
    CSBasicScanner scanner(handle);
    EXPECT_EQ(scanner.OpenScanner(), -1) << handle;
    EXPECT_EQ(scanner.IsScannerOpened(), 0) << handle;
    // Opening through the library directly shows that the device was really released, and not just
    // marked closed in the scanner object.
    EXPECT_EQ(scanOpenScanner(handle), SCAN_OK) << "the failed open closed the device again";
    EXPECT_EQ(scanCloseScanner(handle), SCAN_OK);
  }
  // Only listed pages are requested, so C2 to C4 do not appear.
  EXPECT_EQ(PagesRead(*paged), (std::vector<BYTE>{0xFF, 0x00, 0xC0, 0xC1, 0x80}));
}

TEST_F(BasicScannerTest, ErrorsByClass) {
  auto device = AddScanner(3, ScannerPreset::Gen4Bw);
  OpenLibrary();
  CSBasicScanner scanner(3);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  // A sense answer gives result 2 with the sense code as the error code and class 28. A host
  // failure has no sense code: its negative result is the error code too, and the class is 29. The
  // flag differs within class 28, so it has to be compared for each code.
  const struct {
    Answer answer;
    int result, code, errorClass, flag;
  } cases[] = {
      {Answer::Sense(0x3B09), 2, 0x3B09, 28, 0},
      {Answer::Sense(0x2900, pf::aspi::kSenseUnitAttention), 2, 0x2900, 28, 1},
      {Answer::Sense(0x3A80, pf::aspi::kSenseNotReady), 2, 0x3A80, 28, 0},
      {Answer::Sense(0x4000), 2, 0x4000, 28, 1},
      {Answer::Host(HASTAT_SEL_TO), -60, -60, 29, 1},
  };
  for (const auto& c : cases) {
    device->Queue(kTestUnitReady, c.answer);
    EXPECT_EQ(scanner.TestUnitReady(), c.result) << c.code;
    // The flag starts at -1, which is neither of the expected values, so an output that was not
    // written is noticed.
    int code = 0, errorClass = 0, flag = -1;
    scanner.GetScsiError(&code, &errorClass, &flag);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(errorClass, c.errorClass) << c.code;
    EXPECT_EQ(flag, c.flag) << c.code;
    EXPECT_EQ(scanner.GetErrorClass(), c.errorClass);
  }
  // A success leaves the last failure.
  EXPECT_EQ(scanner.TestUnitReady(), 0);
  EXPECT_EQ(scanner.GetErrorCode(), -60);
}

// A throttled call within 100 ms of the last one sleeps 100 ms first.
TEST(ThrottleTest, SecondCallWithin100msWaits100ms) {
  PfManualClock clock(50000);
  std::atomic<bool> done{false};
  {
    // Whatever call came before in this process: let this one through.
    RunWithClock(clock, "a first throttled call", [&] {
      ThrottleScsiCall();
      done = true;
    }, 100);
  }
  // Only 30 ms have passed since the first call, so the second one falls inside the 100 ms.
  clock.Advance(30);
  done = false;
  TestThread second("a second throttled call", [&] {
    ThrottleScsiCall();
    done = true;
  });
  // The clock may move only once the thread is in its pause. Moved earlier, the pause would start
  // at a later time and the steps below would not end it.
  WaitForClockWaits(clock, 1, "the second call's pause");
  // The pause is a full 100 ms from the second call, not the 70 ms left of the interval: after 99
  // ms the thread still waits.
  clock.Advance(99);
  WaitForClockWaits(clock, 1, "the second call's pause, 1 ms before its end");
  EXPECT_FALSE(done);
  clock.Advance(1);
  second.Join();
  EXPECT_TRUE(done);

  // 100 ms or more after the last call: no wait.
  clock.Advance(100);
  // This runs on the test's own thread. If it did pause, nothing would move the clock and the test
  // would hang.
  ThrottleScsiCall();
}

// Only the calls to aperture-card scanners are throttled, and only the
// device commands among them.
TEST_F(BasicScannerTest, OnlyCardScannerCommandsAreThrottled) {
  AddScanner(2, ScannerPreset::ApertureCard);
  AddScanner(3, ScannerPreset::Gen4Bw);
  OpenLibrary();
  CSBasicScanner card(2), sheet(3);
  ASSERT_EQ(card.OpenScanner(), 0);
  ASSERT_EQ(sheet.OpenScanner(), 0);
  // Type 2 is what marks a card scanner here. Without it the counts below would say nothing about
  // the throttle.
  ASSERT_EQ(card.GetAttribute(naType), 2);

  // The counter also includes calls made earlier in the process, so the test compares differences.
  const int before = ThrottledCallCount();
  unsigned char data[64] = {};
  EXPECT_EQ(sheet.TestUnitReady(), 0);
  EXPECT_EQ(sheet.ReadBuffer(data, 1, 2, 0, 2), 0);
  EXPECT_EQ(sheet.SetScanWindow(), 0);
  EXPECT_EQ(sheet.Inquiry(data, 36), 0);
  EXPECT_EQ(ThrottledCallCount(), before);

  EXPECT_EQ(card.Inquiry(data, 36), 0);
  int adapter = 0, target = 0;
  EXPECT_EQ(card.GetScsiInfo(&adapter, &target), 0);
  EXPECT_EQ(ThrottledCallCount(), before);
  EXPECT_EQ(card.TestUnitReady(), 0);
  EXPECT_EQ(card.ObjectPosition(1, 0), 0);
  // The two are TestUnitReady and ObjectPosition. Inquiry and GetScsiInfo go to the same card
  // scanner without being counted.
  EXPECT_EQ(ThrottledCallCount(), before + 2);
}

// Reserving and releasing reach the device unthrottled, even on a card
// scanner; a refusal is recorded like any device error. A bus rescan's
// success (1) is recorded as an error of the result class as well.
TEST_F(BasicScannerTest, ReservationAndBusRescan) {
  auto device = AddScanner(2, ScannerPreset::ApertureCard);
  OpenLibrary();
  CSBasicScanner card(2);
  ASSERT_EQ(card.OpenScanner(), 0);
  ASSERT_EQ(card.GetAttribute(naType), 2);

  const int before = ThrottledCallCount();
  EXPECT_EQ(card.ReserveUnit(), 0);
  EXPECT_TRUE(device->Reserved());
  EXPECT_EQ(card.ReleaseUnit(), 0);
  EXPECT_FALSE(device->Reserved());
  EXPECT_EQ(ThrottledCallCount(), before);

  device->Queue(pf::aspi::kOpReserveUnit, Answer::Sense(0x2900, pf::aspi::kSenseUnitAttention));
  EXPECT_EQ(card.ReserveUnit(), SCAN_CHECK_CONDITION);
  EXPECT_EQ(card.GetErrorCode(), 0x2900);
  EXPECT_EQ(card.GetErrorClass(), 28);
  // A selection time-out leaves no sense data to ask for, so this failure adds no throttled call,
  // unlike the refused reservation above.
  device->Queue(pf::aspi::kOpReleaseUnit, Answer::Host(HASTAT_SEL_TO));
  EXPECT_EQ(card.ReleaseUnit(), -60);
  EXPECT_EQ(card.GetErrorCode(), -60);
  EXPECT_EQ(card.GetErrorClass(), 29);

  // The result 1 is not 0, so it is stored like a failure, and class 29 marks the code as a result
  // and not a sense code.
  EXPECT_EQ(card.RescanScsiBus(), 1) << "one adapter rescanned";
  int code = 0, errorClass = 0, flag = -1;
  card.GetScsiError(&code, &errorClass, &flag);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errorClass, 29);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ThrottledCallCount(), before + 1) << "only the sense query of the refused reservation";
}

TEST_F(BasicScannerTest, PositionsInLinesAtTheYResolution) {
  auto device = AddScanner(3, ScannerPreset::Gen4Bw);
  OpenLibrary();
  CSBasicScanner scanner(3);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  scanner.SetWindowParm(wpYResolution, 200);
  EXPECT_EQ(scanner.MoveToLine(300), 0);
  // 300 lines at 200 per inch are 1.5 inches, sent as 1800 units of 1/1200 inch.
  EXPECT_EQ(device->LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 1800}));
  std::uint32_t line = 0;
  // The way back divides by the same ratio: 1800 * 200 / 1200 = 300 lines.
  EXPECT_EQ(scanner.GetCurrentLinePosition(&line), 0);
  EXPECT_EQ(line, 300u);
  scanner.SetWindowParm(wpUpperLeftY, 600);
  // The window's top edge is kept in 1/1200 inch as well: 600 * 200 / 1200 = 100.
  EXPECT_EQ(scanner.GetTopWndLine(), 100);

  EXPECT_EQ(scanner.LoadCard(), 0);
  EXPECT_EQ(device->LastObjectPosition(), (std::pair<BYTE, DWORD>{8, 0}));
  EXPECT_EQ(scanner.EjectObject(), 0);
  // 0xFFFFFF is the largest count that fits in 24 bits. It tells an eject from an unload, which
  // sends the same position type with count 0.
  EXPECT_EQ(device->LastObjectPosition(), (std::pair<BYTE, DWORD>{0, 0xFFFFFF}));

  // No resolution: nothing is sent.
  scanner.SetWindowParm(wpYResolution, 0);
  EXPECT_EQ(scanner.MoveToLine(300), -1);
  // The device still shows the eject as its last command, so the refused move did not reach it.
  EXPECT_EQ(device->LastObjectPosition(), (std::pair<BYTE, DWORD>{0, 0xFFFFFF}));
}

// Scan positions count 1/1200 inch, on a card scanner 1/178758 of its travel.
TEST(BufferStatusTest, FieldsAndLinePositions) {
  const unsigned char status[kBufferStatusLength] = {0, 0, 14, 0, 0, 0, 0, 0x01, 0x02, 0x03,
                                                     0x04, 0x05, 0x00, 0x02, 0xBA, 0x46, 0};
  const CSBufferStatus s = ReadBufferStatus(status);
  // Multi-byte fields have the high byte first. Bytes 7 and 8 give the lines and bytes 9 to 11 the
  // byte count.
  EXPECT_EQ(s.lines, 0x0102u);
  EXPECT_EQ(s.bytes, 0x030405u);
  // The line length overlaps the byte count: it is read from bytes 10 and 11, the low two bytes of
  // that number.
  EXPECT_EQ(s.lineBytes, 0x0405u);
  EXPECT_EQ(s.position, 178758u);
  EXPECT_EQ(LineOfPosition(178758, 300, true), 300u);
  // 178758 * 300 / 1200 is 44689.5, and the fraction is cut off. On a card scanner the same
  // position divides by 178758 and gives 300 exactly.
  EXPECT_EQ(LineOfPosition(178758, 300, false), 44689u);
  EXPECT_EQ(LineOfPosition(1800, 200, false), 300u);
}

// Each OBJECT POSITION reaches a device its client closed after posting
// the command (the scan control closes the scanner when it becomes ready),
// and leaves it closed.
TEST_F(BasicScannerTest, ObjectPositionOpensAClosedDeviceForTheCall) {
  // One command with the position type and count it must send. The member pointer lets a single
  // loop put the four commands through the same steps.
  struct Case {
    const char* name;
    int (CSBasicScanner::*command)();
    std::pair<BYTE, DWORD> sent;
  };
  const Case cases[] = {
      {"load", &CSBasicScanner::LoadObject, {1, 0}},
      {"load card", &CSBasicScanner::LoadCard, {8, 0}},
      {"unload", &CSBasicScanner::UnloadObject, {0, 0}},
      {"eject", &CSBasicScanner::EjectObject, {0, 0xFFFFFF}},
  };
  auto device = AddScanner(3, ScannerPreset::Gen4Bw);
  OpenLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case starts without a stored error, so a code of 0 at the end belongs
    // to this command alone.
    CSBasicScanner scanner(3);
    ASSERT_EQ(scanner.OpenScanner(), 0);
    ASSERT_EQ(scanner.CloseScanner(), 0);
    EXPECT_EQ((scanner.*c.command)(), 0);
    EXPECT_EQ(device->LastObjectPosition(), c.sent);
    EXPECT_EQ(scanner.IsScannerOpened(), 0);
    int code = 0;
    // Outputs that the caller does not want may be null.
    scanner.GetScsiError(&code, nullptr, nullptr);
    EXPECT_EQ(code, 0) << "no error was kept";
  }
}

// The client's close waits for an OBJECT POSITION in flight on the scanner
// thread instead of pulling the device from under it.
TEST_F(BasicScannerTest, ACloseWaitsForAnObjectPositionInFlight) {
  AddScanner(3, ScannerPreset::Gen4Bw);
  OpenLibrary();
  CSBasicScanner scanner(3);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  constexpr int kCommands = 300;
  std::atomic<bool> done{false};
  // Closes and reopens the scanner without pause while the main thread sends its commands. An
  // unload may therefore find the device open, closed or just changing, and has to succeed in each
  // case.
  std::thread client([&] {
    while (!done.load()) {
      scanner.CloseScanner();
      scanner.OpenScanner();
    }
  });
  // Failures are collected and compared after the join. An assertion that left the test earlier
  // would destroy a thread that is still joinable, which ends the process.
  std::vector<int> failed;
  for (int i = 0; i < kCommands; ++i) {
    const int result = scanner.UnloadObject();
    if (result != 0) failed.push_back(result);
  }
  // The client leaves its loop only on this flag, so it has to be set before the join.
  done.store(true);
  client.join();
  EXPECT_EQ(failed, std::vector<int>{}) << "results of the unloads that failed";
}

TEST_F(BasicScannerTest, HollerithDataLimitByFirmware) {
  auto older = AddScanner(2, ScannerPreset::ApertureCard);
  std::vector<BYTE> standard = older->StandardInquiry();
  // Bytes 32 to 35 hold the firmware revision, padded with blanks to four characters. Only this
  // differs from the second card scanner.
  std::memcpy(standard.data() + 32, "2   ", 4);
  older->SetStandardInquiry(standard);
  AddScanner(3, ScannerPreset::ApertureCard);
  OpenLibrary();
  const struct {
    int handle;
    int expected;
  } cases[] = {{2, 160}, {3, 1020}};
  for (const auto& c : cases) {
    CSBasicScanner scanner(c.handle);
    ASSERT_EQ(scanner.OpenScanner(), 0);
    // The buffer is larger than either limit, so the length that comes back is set by the firmware
    // and not by the caller. The filling shows which bytes were cleared.
    std::vector<unsigned char> buffer(2000, 0xEE);
    int length = 2000;
    EXPECT_EQ(scanner.ReadHollerithData(buffer.data(), &length), 0);
    EXPECT_EQ(length, c.expected) << c.handle;
    EXPECT_EQ(buffer[c.expected], 0) << "the buffer is cleared over its length";
    auto device = bus_->DeviceAs<EmulatedScanner>(0, c.handle);
    const auto reads = device->LogOf(kRead);
    ASSERT_FALSE(reads.empty());
    // The limit already applies to the request: the device is asked for 160 or 1020 bytes, not for
    // 2000.
    EXPECT_EQ(reads.back().length, static_cast<DWORD>(c.expected));
    EXPECT_EQ(reads.back().cdb[2], 1);
    EXPECT_EQ(reads.back().cdb[5], 128);
  }
}

TEST_F(BasicScannerTest, PaperLoadMethodAndBlackAndWhitePoints) {
  auto bw = AddScanner(3, ScannerPreset::Gen4Colour);
  auto five = AddScanner(4, ScannerPreset::Gen5);
  OpenLibrary();
  CSBasicScanner scanner(3), newer(4);
  ASSERT_EQ(scanner.OpenScanner(), 0);
  ASSERT_EQ(newer.OpenScanner(), 0);

  EXPECT_EQ(scanner.SetPaperLoadMethod(1, 150), 0);
  // A delay of 150 is limited to 100. The buffer stores the delay first and the method second, the
  // reverse of the argument order.
  EXPECT_EQ(bw->BufferContents(2), (std::vector<BYTE>{100, 1}));
  // Only the low byte of the method is sent, so 0x102 becomes 2, and a negative delay becomes 0.
  EXPECT_EQ(scanner.SetPaperLoadMethod(0x102, -5), 0);
  EXPECT_EQ(bw->BufferContents(2), (std::vector<BYTE>{0, 2}));
  int method = -1, delay = -1;
  EXPECT_EQ(scanner.GetPaperLoadMethod(&method, &delay), 0);
  EXPECT_EQ(method, 2);
  EXPECT_EQ(delay, 0);
  // A refused read gives the failure and leaves the caller's values.
  bw->Queue(pf::aspi::kOpReadBuffer, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  // Values other than the stored 2 and 0 show whether the failed read wrote to them.
  method = -1;
  delay = 10;
  EXPECT_EQ(scanner.GetPaperLoadMethod(&method, &delay), 2);
  EXPECT_EQ(method, -1);
  EXPECT_EQ(delay, 10);

  // Short form on generation 4 without the new control unit: six bytes,
  // whites first; the long form: six 32-bit little-endian numbers.
  EXPECT_EQ(scanner.SetBWPoint(1, 2, 3, 250, 251, 252), 0);
  EXPECT_EQ(bw->Sent(250, 0), (std::vector<BYTE>{250, 251, 252, 1, 2, 3}));
  // 0x1234 does not fit in a byte, so it would be cut short if the long form were not used.
  EXPECT_EQ(newer.SetBWPoint(1, 2, 3, 250, 251, 0x1234), 0);
  const std::vector<BYTE> sent = five->Sent(250, 2);
  ASSERT_EQ(sent.size(), 24u);
  // Bytes 8 to 15 are the third and fourth numbers, the last white point and the first black one,
  // and so show the byte order and the change from white to black at once.
  EXPECT_EQ((std::vector<BYTE>(sent.begin() + 8, sent.begin() + 16)),
            (std::vector<BYTE>{0x34, 0x12, 0, 0, 1, 0, 0, 0}));
  int b[3], w[3];
  EXPECT_EQ(newer.GetBWPoint(&b[0], &b[1], &b[2], &w[0], &w[1], &w[2]), 0);
  // The points come back in the order of the arguments, black first, although the device stores
  // the whites first.
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], w[0], w[1], w[2]}), (std::vector<int>{1, 2, 3, 250, 251, 0x1234}));
  EXPECT_EQ(scanner.GetBWPoint(&b[0], &b[1], &b[2], &w[0], &w[1], &w[2]), 0);
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], w[0], w[1], w[2]}), (std::vector<int>{1, 2, 3, 250, 251, 252}));

  // A failed read gives the default points and the failure.
  bw->Queue(kRead, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  EXPECT_EQ(scanner.GetBWPoint(&b[0], &b[1], &b[2], &w[0], &w[1], &w[2]), 2);
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], w[0], w[1], w[2]}), (std::vector<int>{0, 0, 0, 255, 255, 255}));
}

TEST_F(BasicScannerTest, SetWindowSendsTheBlockOfTheGeneration) {
  auto four = AddScanner(3, ScannerPreset::Gen4Bw);
  auto five = AddScanner(4, ScannerPreset::Gen5);
  OpenLibrary();
  CSBasicScanner a(3), b(4);
  ASSERT_EQ(a.OpenScanner(), 0);
  ASSERT_EQ(b.OpenScanner(), 0);
  // wpResolution sets both the X and the Y resolution, which is why 300, or 0x012C, appears twice
  // from byte 10 on.
  a.SetWindowParm(wpResolution, 300);
  EXPECT_EQ(a.SetScanWindow(), 0);
  const std::vector<BYTE> window = four->Window();
  ASSERT_EQ(window.size(), 71u);
  // The length field does not count the eight bytes up to and including itself: 71 - 8 = 63 here,
  // and 75 - 8 = 67 for generation 5.
  EXPECT_EQ(window[7], 63);
  EXPECT_EQ((std::vector<BYTE>(window.begin() + 10, window.begin() + 14)), (std::vector<BYTE>{1, 0x2C, 1, 0x2C}));
  EXPECT_EQ(b.SetScanWindow(), 0);
  ASSERT_EQ(five->Window().size(), 75u);
  EXPECT_EQ(five->Window()[7], 67);
}

}  // namespace
