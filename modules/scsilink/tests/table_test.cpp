// Opening and closing the library, discovery, handles and status queries.
#include "scsilink_fixture.h"

namespace scsilink::test {
namespace {

using TableTest = ScsilinkTest;

// Checks the library's bookkeeping against a simulated bus, through its own calls and by reading
// the shared table directly. The first open probes the targets with INQUIRY and records the
// devices found, whose handles are adapter * 8 + target. Only a recorded device can be opened, and
// its open flag and the library's open count are shared between processes, so some tests fork a
// child. ASPI is unloaded when the last open is given back. The tests at the end read the transfer
// size off the lengths of the READ commands that reach the device.
TEST_F(TableTest, OpenProbesScannersAndPrinters) {
  bus_->AddAdapter("aha2940");
  bus_->AddAdapter("symc8xx");
  AddDevice(0, 3);
  AddDevice(1, 4);
  AddDevice(1, 5, PrinterSpec());
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  EXPECT_EQ(1, Get(Table()->openCount));

  std::vector<int> scanners;
  int handle = -1;
  int isOpen = -1;
  // A first of 1 restarts the search and 0 continues it, so the flag drops to 0 after the first
  // round.
  for (int first = 1; scanGetNextScanner(&handle, &isOpen, first) == SCAN_OK; first = 0) {
    scanners.push_back(handle);
    EXPECT_EQ(0, isOpen);
  }
  // Target 3 on adapter 0 is handle 3, and target 4 on adapter 1 is 1 * 8 + 4 = 12. The printer at
  // 13 is left out.
  EXPECT_EQ((std::vector<int>{3, 12}), scanners);
  // After the last one, only a restart finds them again.
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanGetNextScanner(&handle, &isOpen, 0));
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanGetNextScanner(&handle, &isOpen, 0));
  EXPECT_EQ(SCAN_OK, scanGetNextScanner(&handle, &isOpen, 1));
  EXPECT_EQ(3, handle);

  EXPECT_EQ(SCAN_OK, scanGetNextPrinter(&handle, &isOpen, 1));
  EXPECT_EQ(13, handle);
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanGetNextPrinter(&handle, &isOpen, 0));

  int deviceNumber = 0;
  EXPECT_EQ(SCAN_OK, scanGetScannerId(12, &deviceNumber));
  EXPECT_EQ(12, deviceNumber);
  // Handle 20 would be target 4 on adapter 2, where there is nothing.
  EXPECT_EQ(1, scanGetScannerId(20, &deviceNumber));
  int adapter = 0;
  int target = 0;
  // Despite its name the call also takes a printer's handle: 13 splits into adapter 1 and target
  // 5.
  EXPECT_EQ(SCAN_OK, scanGetScannerInfo(13, &adapter, &target, &isOpen));
  EXPECT_EQ(1, adapter);
  EXPECT_EQ(5, target);
  // 64 is the first value past the table, and -1 lies below it.
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanGetScsiInfo(64, &adapter, &target));
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanGetScsiInfo(-1, &adapter, &target));
}

TEST_F(TableTest, WhatCountsAsAScanner) {
  bus_->AddAdapter("aha2940");
  // The vendor is compared without regard to case, so this one counts; the device at target 4
  // fails on its vendor alone.
  AddDevice(0, 1, ScannerSpec("brixal"));
  auto shortInquiry = AddDevice(0, 2, ScannerSpec("BRIXAL", 15));
  AddDevice(0, 4, ScannerSpec("OTHER"));
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  int handle = -1;
  int isOpen = 0;
  ASSERT_EQ(SCAN_OK, scanGetNextScanner(&handle, &isOpen, 1));
  EXPECT_EQ(1, handle);
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanGetNextScanner(&handle, &isOpen, 0));
  // An additional length of 15 ends the probe after the first INQUIRY.
  const std::vector<Command> inquiries = shortInquiry->LogOf(0x12);
  ASSERT_EQ(1u, inquiries.size());
  // Five bytes reach just as far as byte 4, the additional length. A value of 15 there promises 20
  // bytes in all, 31 promises 36.
  EXPECT_EQ(5, inquiries[0].cdb[4]);
}

TEST_F(TableTest, OpenWithoutScanner) {
  // No adapter at all.
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanOpenLib());
  EXPECT_FALSE(AspiLoaded());
  // A printer alone does not open the library.
  bus_->AddAdapter("aha2940");
  AddDevice(0, 5, PrinterSpec());
  // The printer is found, but without a scanner the open fails and must give back both its count
  // and ASPI.
  EXPECT_EQ(SCAN_ERR_NO_DEVICE, scanOpenLib());
  EXPECT_EQ(0, Get(Table()->openCount));
  EXPECT_FALSE(AspiLoaded());
}

TEST_F(TableTest, ProbeErrorBeforeAndAfterAScanner) {
  bus_->AddAdapter("aha2940");
  auto failing = AddDevice(0, 2);
  // The short first INQUIRY passes with 31 in byte 4, so the refusal strikes the longer second
  // one.
  failing->Queue(0x12, Answer::Data({6, 0, 2, 2, 31}));
  failing->Queue(0x12, Answer::Refused(SS_NO_DEVICE));
  AddDevice(0, 5);
  // Target 5 holds a good scanner, but the error at target 2 comes first and decides the result.
  EXPECT_EQ(SCAN_ERR_ASPI_FAILED, scanOpenLib());
  EXPECT_EQ(0, Get(Table()->openCount));

  // Found first, the scanner at target 0 keeps the library open.
  AddDevice(0, 0);
  // The earlier open used up both answers, so the same failure has to be queued again.
  failing->Queue(0x12, Answer::Data({6, 0, 2, 2, 31}));
  failing->Queue(0x12, Answer::Refused(SS_NO_DEVICE));
  EXPECT_EQ(SCAN_OK, scanOpenLib());
  EXPECT_EQ(1, Get(Table()->openCount));
}

TEST_F(TableTest, HandlesOpenAndCloseOnce) {
  bus_->AddAdapter("aha2940");
  AddDevice(0, 3);
  AddDevice(0, 5, PrinterSpec());
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  // Logging starts only after the open, so the log is about the handle steps and not the probe.
  WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\n");
  // The rows run in order and build on each other: a second open is refused only because the row
  // before it succeeded. Handle 5 is a printer and 4 is empty, so both are unknown to the scanner
  // calls, just as 3 is to the printer calls.
  const struct {
    int (*call)(int);
    int handle;
    int result;
  } steps[] = {
      {scanOpenScanner, 3, SCAN_OK},          {scanOpenScanner, 3, SCAN_ERR_ALREADY_OPEN},
      {scanOpenScanner, 5, SCAN_ERR_UNKNOWN_HANDLE}, {scanOpenScanner, 64, SCAN_ERR_UNKNOWN_HANDLE},
      {scanCloseScanner, 3, SCAN_OK},         {scanCloseScanner, 3, SCAN_ERR_ALREADY_CLOSED},
      {scanCloseScanner, 4, SCAN_ERR_UNKNOWN_HANDLE}, {scanOpenPrinter, 5, SCAN_OK},
      {scanOpenPrinter, 5, SCAN_ERR_ALREADY_OPEN}, {scanOpenPrinter, 3, SCAN_ERR_UNKNOWN_HANDLE},
      {scanClosePrinter, 5, SCAN_OK},         {scanClosePrinter, 5, SCAN_ERR_ALREADY_CLOSED},
  };
  for (const auto& step : steps) EXPECT_EQ(step.result, step.call(step.handle)) << "handle " << step.handle;
  const std::string log = TakeLog();
  for (const char* line : {" hScanner 3 opened\n", " hScanner 3 is already open\n", " hScanner 5 is an unknown handle\n",
                           " hScanner 3 closed\n", " hScanner 3 is already closed\n", " hPrinter 5 opened\n",
                           " hPrinter 3 is an unknown handle\n", " hPrinter 5 is already closed\n"})
    EXPECT_NE(std::string::npos, log.find(line)) << line;

  // The open flag is shared by every process.
  ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
  // The child's exit code carries the answer: 0 when its open was refused.
  EXPECT_EQ(0, InChild([] { return scanOpenScanner(3) == SCAN_ERR_ALREADY_OPEN ? 0 : 1; }));
}

TEST_F(TableTest, SecondOpenInAnotherProcessDoesNotProbe) {
  bus_->AddAdapter("aha2940");
  auto scanner = AddDevice(0, 3);
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  scanner->ClearLog();
  EXPECT_EQ(0, InChild([&] {
    // The child has ASPI loaded again and the count of both processes.
    UnloadAspi();
    // Exit code 1 stands for a failed open or ASPI not loaded, 2 for a wrong count or a probe, so
    // the parent's failure message tells them apart.
    if (scanOpenLib() != SCAN_OK || !AspiLoaded()) return 1;
    if (Get(Table()->openCount) != 2 || !scanner->Log().empty()) return 2;
    // The child leaves through _exit without running TearDown, so it must give back its own open,
    // or the parent would find 2 below.
    scanCloseLib();
    return 0;
  }));
  EXPECT_EQ(1, Get(Table()->openCount));
  EXPECT_TRUE(AspiLoaded());
}

TEST_F(TableTest, CloseNeverCountsBelowZero) {
  bus_->AddAdapter("aha2940");
  auto scanner = AddDevice(0, 3);
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  // A second open in the same process counts too, so ASPI must outlast the first of the two
  // closes.
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  EXPECT_EQ(SCAN_OK, scanCloseLib());
  EXPECT_TRUE(AspiLoaded());
  EXPECT_EQ(SCAN_OK, scanCloseLib());
  EXPECT_FALSE(AspiLoaded());
  // One close too many still reports success and leaves the count at 0; a count of -1 would spoil
  // the next open.
  EXPECT_EQ(SCAN_OK, scanCloseLib());
  EXPECT_EQ(0, Get(Table()->openCount));
  // The next open probes again.
  scanner->ClearLog();
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  EXPECT_FALSE(scanner->LogOf(0x12).empty());
  EXPECT_EQ(1, Get(Table()->openCount));
}

TEST_F(TableTest, ErrorOfTheFirstOpenDevice) {
  bus_->AddAdapter("aha2940");
  auto scanner = AddDevice(0, 3);
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  // Starts at 0xFFFF to show that the call writes the word, here 0, even when no device is open.
  unsigned short word = 0xFFFF;
  EXPECT_EQ(1, scanGetError(&word));
  EXPECT_EQ(0, word);

  ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
  for (WORD sense : {0x3B09, 0x3B0A, 0x3A00}) {
    scanner->Queue(0x00, Answer::Sense(sense));
    EXPECT_EQ(SCAN_CHECK_CONDITION, scanTestUnitReady(3));
    // The words 0x3B09 and 0x3B0A give 2 while 0x3A00 gives 1 like the case without an open
    // device; the word itself is handed over either way.
    EXPECT_EQ(sense == 0x3A00 ? 1 : 2, scanGetError(&word));
    EXPECT_EQ(sense, word);
  }
}

TEST_F(TableTest, OldSingleScannerEntryPoints) {
  bus_->AddAdapter("aha2940");
  AddDevice(0, 3);
  AddDevice(0, 6);
  int handle = -1;
  // Opens the library by itself, answers 1 for success and hands out the first scanner, from which
  // scanGetNextId goes on.
  EXPECT_EQ(1, scanInit(&handle));
  EXPECT_EQ(3, handle);
  EXPECT_EQ(6, scanGetNextId(0));
  EXPECT_EQ(-1, scanGetNextId(0));
  EXPECT_EQ(3, scanGetNextId(1));
  ASSERT_EQ(SCAN_OK, scanOpenScanner(6));
  // The argument does not name the scanner: 0 closes the open one at handle 6 and gives back the
  // open made by scanInit.
  EXPECT_EQ(0, scanClose(0));
  EXPECT_EQ(0, Get(Table()->entries[6].isOpen));
  EXPECT_EQ(0, Get(Table()->openCount));
  EXPECT_EQ(0, scanSetScsiParameters(900000));
  EXPECT_EQ(0, scanGetScsiParameters(&handle));
}

InquiryDevice ScannerWithPages(BYTE keyboardSwitch, std::uint32_t bufferSize) {
  InquiryDevice spec;
  // 66 bytes make offset 65, the switch, the last one of the page. Page 0xC1 ends the same way
  // with the buffer size at 24 to 27, high byte first: 0x60000 is stored as 00 06 00 00.
  std::vector<BYTE> c0(66, 0);
  c0[65] = keyboardSwitch;
  std::vector<BYTE> c1(28, 0);
  c1[24] = static_cast<BYTE>(bufferSize >> 24);
  c1[25] = static_cast<BYTE>(bufferSize >> 16);
  c1[26] = static_cast<BYTE>(bufferSize >> 8);
  c1[27] = static_cast<BYTE>(bufferSize);
  spec.pages = {{0xC0, c0}, {0xC1, c1}};
  return spec;
}

TEST_F(TableTest, CheckScannersReadsTheKeyboardSwitch) {
  bus_->AddAdapter("aha2940");
  AddDevice(0, 3, ScannerWithPages(0x51, 0));
  unsigned char result[4] = {0, 0, 0, 0};
  EXPECT_EQ(0, scanCheckScanners(0, 0, result));
  EXPECT_EQ(1, result[0]);
  EXPECT_EQ(4, result[1]);
  // The switch byte 0x51 comes back in parts, 0x40 here and 1 in the next byte.
  EXPECT_EQ(0x40, result[2]);
  EXPECT_EQ(1, result[3]);
  // The check opens the library for itself and must close it again.
  EXPECT_EQ(0, Get(Table()->openCount));

  unsigned char other[4] = {9, 9, 9, 9};
  // Takes the place of the device at target 3. The library is closed at this point, so the next
  // check probes anew and meets the replacement.
  bus_->Attach(0, 3, ScannerWithPages(0x20, 0).Make());
  EXPECT_EQ(0, scanCheckScanners(0, 0, other));
  // The fourth byte keeps the caller's 9: for 0x20 the call leaves it alone.
  EXPECT_EQ((std::vector<unsigned char>{1, 4, 0x20, 9}), std::vector<unsigned char>(other, other + 4));
}

TEST_F(TableTest, CheckScannersClosesTheLibraryOnFailure) {
  bus_->AddAdapter("aha2940");
  auto scanner = AddDevice(0, 3, ScannerWithPages(0x51, 0));
  // The probe's two INQUIRYs pass, the check's INQUIRY fails.
  scanner->Queue(0x12, Answer::Data({6, 0, 2, 2, 31}));
  // The vendor has to start at byte 8, or the probe would find no scanner and the open would fail
  // before the check sends its own INQUIRY.
  scanner->Queue(0x12, Answer::Data({6, 0, 2, 2, 31, 0, 0, 0, 'B', 'R', 'I', 'X', 'A', 'L'}));
  scanner->Queue(0x12, Answer::Sense(0x4700));
  unsigned char result[4] = {0, 0, 0, 0};
  EXPECT_EQ(-1, scanCheckScanners(0, 0, result));
  EXPECT_EQ(0, Get(Table()->openCount));
  EXPECT_FALSE(AspiLoaded());
}

TEST_F(TableTest, LargeBufferPerProcess) {
  WriteSettings("[DATA_IO]\nLARGE_BUFFERS=on\nSIZE=2048\n");
  bus_->AddAdapter("aha2940");
  auto scanner = AddDevice(0, 3, ScannerWithPages(0, 0x60000));
  ASSERT_EQ(SCAN_OK, scanOpenLib());

  // Every process sets up its own buffer on its first open of the scanner.
  auto chunksOfARead = [&scanner](int requested) {
    scanner->ClearLog();
    std::vector<BYTE> data(static_cast<size_t>(requested));
    int received = 0;
    // A failed or short read gives an empty list, which matches none of the expected ones.
    if (scanRead(3, data.data(), requested, 0, 0, &received) != SCAN_OK || received != requested)
      return std::vector<DWORD>{};
    std::vector<DWORD> chunks;
    for (const Command& c : scanner->LogOf(0x28)) chunks.push_back(c.length);
    return chunks;
  };
  EXPECT_EQ(0, InChild([&] {
    if (scanOpenScanner(3) != SCAN_OK) return 1;
    // The scanner's buffer of 0x60000 (393216) bytes is below the configured size and sets the
    // chunk; 1000000 bytes take two full chunks and a rest of 213568.
    const bool ok = chunksOfARead(1000000) == std::vector<DWORD>{0x60000, 0x60000, 1000000 - 2 * 0x60000};
    // The open flag is shared, so without this close the parent's open below would be refused.
    scanCloseScanner(3);
    return ok ? 0 : 2;
  }));
  ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
  EXPECT_EQ((std::vector<DWORD>{0x60000, 0x60000, 1000000 - 2 * 0x60000}), chunksOfARead(1000000));
}

TEST_F(TableTest, LargeBufferSizeIsCapped) {
  // The smallest of SIZE in KB, the scanner's buffer and 524288 wins: 128 gives 131072, and 2048
  // is cut to 524288, as is -1. When large buffers are off, refused or of size 0, the chunk falls
  // back to the adapter's 61440.
  const struct {
    const char* settings;
    std::uint32_t scannerBuffer;
    bool refuse;
    DWORD chunk;
  } cases[] = {
      {"[DATA_IO]\nLARGE_BUFFERS=ON\nSIZE=2048\n", 0x100000, false, 524288},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\nSIZE=-1\n", 0x100000, false, 524288},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\nSIZE=128\n", 0x100000, false, 131072},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\n", 0x1000, false, 0x1000},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\n", 0x100000, true, 61440},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\nSIZE=0\n", 0x100000, false, 61440},
      {"[DATA_IO]\nLARGE_BUFFERS=ON\n", 0, false, 61440},
      {"[DATA_IO]\nLARGE_BUFFERS=OFF\n", 0x100000, false, 61440},
  };
  bus_->AddAdapter("aha2940");
  for (const auto& c : cases) {
    // Written before the scanner is opened, because its buffer is set up then.
    WriteSettings(c.settings);
    bus_->SetRefuseBuffers(c.refuse);
    auto scanner = AddDevice(0, 3, ScannerWithPages(0, c.scannerBuffer));
    ASSERT_EQ(SCAN_OK, scanOpenLib());
    ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
    // More than the largest chunk of 524288, so the first READ is a full one in every row.
    std::vector<BYTE> data(600000);
    int received = 0;
    ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 600000, 0, 0, &received));
    const std::vector<Command> reads = scanner->LogOf(0x28);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(c.chunk, reads[0].length) << c.settings << " scanner buffer " << c.scannerBuffer;
    // Both closes matter to the next row: the scanner must be free to open again, and the count
    // must be 0 for its new device to be probed.
    ASSERT_EQ(SCAN_OK, scanCloseScanner(3));
    ASSERT_EQ(SCAN_OK, scanCloseLib());
  }
}

}  // namespace
}  // namespace scsilink::test
