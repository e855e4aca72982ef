// The scanner and printer commands as the devices receive them.
#include <functional>
#include <numeric>

#include "scsilink_fixture.h"

namespace scsilink::test {
namespace {

// Sends scanner and printer calls through the library to scripted devices and compares what
// arrives: command block, flags, transfer length and data. OpenBoth sets up the bus, opens the
// library and then the two handles, and empties the device logs, so a test sees its own commands
// alone. A test then queues answers by opcode, makes its calls by handle (3 for the scanner, 5 for
// the printer) and reads the device log back. The adapter name matters for long reads: the tests
// that expect chunks of 65,536 bytes ask for "Symc8XX".
class CommandsTest : public ScsilinkTest {
 protected:
  // A scanner at 0:3 and a printer at 0:5, both open.
  void OpenBoth(const std::string& adapterId = "aha2940") {
    bus_->AddAdapter(adapterId);
    InquiryDevice spec;
    // The page is 0x42 bytes long to match the INQUIRY page case, whose request for 0x142 bytes
    // goes out as 0x42.
    spec.pages = {{0xC3, std::vector<BYTE>(0x42, 0)}};
    scanner_ = AddDevice(0, 3, spec);
    printer_ = AddDevice(0, 5, PrinterSpec());
    // A failed ASSERT leaves OpenBoth but not the test that called it, so the test body still
    // runs; the devices are therefore created before the first ASSERT.
    ASSERT_EQ(SCAN_OK, scanOpenLib());
    ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
    ASSERT_EQ(SCAN_OK, scanOpenPrinter(5));
    // Drops whatever the opens sent; tests that count commands or take log[0] depend on an empty
    // log here.
    scanner_->ClearLog();
    printer_->ClearLog();
  }

  // Keeps the order of the commands, so one comparison checks the number of chunks, their sizes
  // and their sequence.
  static std::vector<DWORD> ChunkLengths(const std::vector<Command>& reads) {
    std::vector<DWORD> lengths;
    for (const Command& c : reads) lengths.push_back(c.length);
    return lengths;
  }

  std::shared_ptr<ScriptedDevice> scanner_;
  std::shared_ptr<ScriptedDevice> printer_;
};

TEST_F(CommandsTest, CommandBlocksAsSent) {
  OpenBoth();
  // Static, so the lambdas below can use it without a capture, and larger than the longest
  // transfer in the table (0x12345 bytes).
  static BYTE buffer[0x20000];
  const struct Case {
    const char* name;
    std::function<int()> call;
    bool printer;
    // Several cases pass a value wider than its field to pin down which bits survive: 300 is 0x12C
    // and goes out as 0x2C = 44, the window number 0x1FF of OBJECT POSITION as 0xFF, its 0x1234567
    // as 23 45 67, and the READ BUFFER mode 0xF2 as 2.
    std::vector<BYTE> cdb;
    // In this table 0x48 goes with data from the device, 0x50 with data to it and 0x40 with no
    // data; RESERVE UNIT and RELEASE UNIT carry 0x50 although their length is 0.
    BYTE flags;
    DWORD length;
  } cases[] = {
      {"TEST UNIT READY", [] { return scanTestUnitReady(3); }, false, {0, 0, 0, 0, 0, 0}, 0x40, 0},
      {"INQUIRY 300", [] { return scanInquiry(3, buffer, 300); }, false, {0x12, 0, 0, 0, 44, 0}, 0x48, 44},
      {"INQUIRY page", [] { return scanInquiryPage(3, buffer, 0x142, 0xC3); }, false,
       {0x12, 1, 0xC3, 0, 0x42, 0}, 0x48, 0x42},
      {"SCAN", [] { return scanScan(3, buffer, 0x101); }, false, {0x1B, 0, 0, 0, 1, 0}, 0x50, 1},
      {"SET WINDOW", [] { return scanSetWindow(3, buffer, 0x10048); }, false,
       {0x24, 0, 0, 0, 0, 0, 0, 0, 0x48, 0}, 0x50, 0x48},
      {"GET BUFFER STATUS", [] { return scanGetBufferStatus(3, buffer, 17); }, false,
       {0x34, 0, 0, 0, 0, 0, 0, 0, 17, 0}, 0x48, 17},
      {"SEND 70000", [] { return scanSend(3, buffer, 70000, 0x83, 0x1234); }, false,
       {0x2A, 0, 0x83, 0, 0x12, 0x34, 0, 0x11, 0x70, 0}, 0x50, 70000},
      {"OBJECT POSITION", [] { return scanObjectPosition(3, 0, 0xFFFFFF); }, false,
       {0x31, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}, 0x40, 0},
      {"OBJECT POSITION function", [] { return scanObjectPosition(3, 0x1FF, 0x1234567); }, false,
       {0x31, 0xFF, 0x23, 0x45, 0x67, 0, 0, 0, 0, 0}, 0x40, 0},
      {"TILED THRESHOLD", [] { return scanSetTiledThr(3, buffer, 0x10100); }, false,
       {0xA0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0, 0}, 0x50, 0x100},
      {"READ BUFFER", [] { return scanReadBuffer(3, buffer, 0xF2, 0x85, 0x123456, 0x10010); }, false,
       {0x3C, 2, 0x85, 0x12, 0x34, 0x56, 0, 0x00, 0x10, 0}, 0x48, 0x10010},
      {"WRITE BUFFER", [] { return scanWriteBuffer(3, buffer, 1, 2, 3, 4); }, false,
       {0x3B, 1, 2, 0, 0, 3, 0, 0, 4, 0}, 0x50, 4},
      {"SEND DIAGNOSTIC", [] { return scanSendDiagnostic(3, buffer, 0x10203); }, false,
       {0x1D, 0, 0, 0x02, 0x03, 0}, 0x50, 0x203},
      {"RECEIVE DIAGNOSTIC", [] { return scanReceiveDiagnostic(3, buffer, 9); }, false,
       {0x1C, 0, 0, 0, 9, 0}, 0x48, 9},
      {"RESERVE UNIT", [] { return scanReserveUnit(3); }, false, {0x16, 0, 0, 0, 0, 0}, 0x50, 0},
      {"RELEASE UNIT", [] { return scanReleaseUnit(3); }, false, {0x17, 0, 0, 0, 0, 0}, 0x50, 0},
      {"READ", [] {
         int received = 0;
         return scanRead(3, buffer, 1000, 0x8C, 0xABCD, &received);
       }, false, {0x28, 0, 0x8C, 0, 0xAB, 0xCD, 0, 0x03, 0xE8, 0}, 0x48, 1000},
      {"PRINT FORMAT 6", [] { return scanPrintFormat(5, buffer, 6, 40); }, true, {0x04, 2, 0, 0, 40, 0}, 0x50, 40},
      {"PRINT", [] { return scanPrintPrint(5, buffer, 0x12345); }, true, {0x0A, 0, 0x01, 0x23, 0x45, 0}, 0x50,
       0x12345},
      {"STOP PRINT", [] { return scanPrintStop(5); }, true, {0x1B, 0, 0, 0, 0, 0}, 0x40, 0},
      {"TEST UNIT READY printer", [] { return scanTestUnitReady(5); }, true, {0, 0, 0, 0, 0, 0}, 0x40, 0},
  };
  for (const Case& c : cases) {
    auto& device = c.printer ? printer_ : scanner_;
    device->ClearLog();
    EXPECT_EQ(SCAN_OK, c.call()) << c.name;
    const std::vector<Command> log = device->Log();
    // ASSERT rather than EXPECT, because log[0] below must exist; it also proves that the call
    // sent nothing besides its own command.
    ASSERT_EQ(1u, log.size()) << c.name;
    EXPECT_EQ(c.cdb, log[0].cdb) << c.name;
    EXPECT_EQ(c.flags, log[0].flags) << c.name;
    EXPECT_EQ(c.length, log[0].length) << c.name;
  }
}

TEST_F(CommandsTest, DeviceKindAndOpenFlag) {
  OpenBoth();
  BYTE buffer[8] = {};
  EXPECT_EQ(SCAN_OK, scanTestUnitReady(5));
  EXPECT_EQ(SCAN_OK, scanInquiry(5, buffer, 8));
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanScan(5, buffer, 1));
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanPrintStop(3));
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanTestUnitReady(4));
  // The table holds 8 adapters of 8 targets, so 63 is the last entry and 64 the first number
  // beyond it.
  EXPECT_EQ(SCAN_ERR_UNKNOWN_HANDLE, scanTestUnitReady(64));
  ASSERT_EQ(SCAN_OK, scanClosePrinter(5));
  ASSERT_EQ(SCAN_OK, scanCloseScanner(3));
  EXPECT_EQ(SCAN_ERR_NOT_OPEN, scanPrintStop(5));
  EXPECT_EQ(SCAN_ERR_NOT_OPEN, scanObjectPosition(3, 0, 0));
  // INQUIRY and TEST UNIT READY do not need an open handle.
  EXPECT_EQ(SCAN_OK, scanTestUnitReady(3));
  EXPECT_EQ(SCAN_OK, scanInquiry(3, buffer, 8));
  // SCAN and STOP PRINT share opcode 0x1B, so this one check covers both the scanScan refused for
  // a printer and the scanPrintStop refused after closing.
  EXPECT_TRUE(printer_->LogOf(0x1B).empty());
  EXPECT_TRUE(scanner_->LogOf(0x31).empty());
}

TEST_F(CommandsTest, ReadGoesInChunksOfTheTransferLimit) {
  OpenBoth("Symc8XX");
  std::vector<BYTE> image(150000);
  std::iota(image.begin(), image.end(), 0);
  // Queues one answer per expected READ: two of 65,536 bytes and a last one of 150,000 - 131,072 =
  // 18,928.
  for (size_t offset = 0; offset < image.size(); offset += 65536) {
    const size_t n = std::min<size_t>(65536, image.size() - offset);
    scanner_->Queue(0x28, Answer::Data(std::vector<BYTE>(image.begin() + offset, image.begin() + offset + n)));
  }
  std::vector<BYTE> data(150000);
  int received = 0;
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 150000, 0, 0, &received));
  EXPECT_EQ(150000, received);
  EXPECT_EQ((std::vector<DWORD>{65536, 65536, 18928}), ChunkLengths(scanner_->LogOf(0x28)));
  EXPECT_EQ(image, data);
}

TEST_F(CommandsTest, ShortChunkEndsTheRead) {
  OpenBoth("Symc8XX");
  scanner_->Queue(0x28, Answer::Data(std::vector<BYTE>(65536, 1)));
  // 1,000 bytes short of a full chunk, so 64,536 arrive and the total is 65,536 + 64,536 =
  // 130,072. The remaining 19,928 bytes are not asked for, and the call still succeeds.
  scanner_->Queue(0x28, Answer::Residue(1000, std::vector<BYTE>(64536, 2)));
  std::vector<BYTE> data(150000);
  int received = 0;
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 150000, 0, 0, &received));
  EXPECT_EQ(130072, received);
  EXPECT_EQ((std::vector<DWORD>{65536, 65536}), ChunkLengths(scanner_->LogOf(0x28)));
  EXPECT_EQ(0, scanGetLastAsc(3));
  // The last byte received; a 2 here shows that the second chunk was stored directly behind the
  // first.
  EXPECT_EQ(2, data[130071]);
}

TEST_F(CommandsTest, ResidueBeyondTheChunkDeliversNothing) {
  WriteSettings("[DATA_IO]\nLARGE_BUFFERS=ON\n");
  bus_->AddAdapter("aha2940");
  std::vector<BYTE> c1(28, 0);
  c1[25] = 0x01;  // a scanner buffer of 65,536 bytes
  InquiryDevice spec;
  spec.pages = {{0xC1, c1}};
  auto scanner = AddDevice(0, 3, spec);
  ASSERT_EQ(SCAN_OK, scanOpenLib());
  ASSERT_EQ(SCAN_OK, scanOpenScanner(3));
  scanner->Queue(0x28, Answer::Data(std::vector<BYTE>(65536, 1)));
  // The residue is far larger than any chunk, so chunk length minus residue would be negative. The
  // read must count this chunk as 0 bytes and keep the 65,536 of the first; the 0xEE fill shows
  // that nothing was written behind them.
  scanner->Queue(0x28, Answer::Residue(0x7FFFFFFF));
  std::vector<BYTE> data(200000, 0xEE);
  int received = -1;
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 200000, 0, 0, &received));
  EXPECT_EQ(65536, received);
  EXPECT_EQ(1, data[65535]);
  EXPECT_EQ(0xEE, data[65536]);
}

TEST_F(CommandsTest, CheckConditionInAChunkDeliversNothing) {
  OpenBoth("Symc8XX");
  scanner_->Queue(0x28, Answer::Data(std::vector<BYTE>(65536, 1)));
  scanner_->Queue(0x28, Answer::Sense(0x3B09));
  std::vector<BYTE> data(150000);
  int received = -1;
  EXPECT_EQ(SCAN_CHECK_CONDITION, scanRead(3, data.data(), 150000, 0, 0, &received));
  // The first chunk did arrive, but a later failure discards the count: the caller gets 0, not
  // 65,536.
  EXPECT_EQ(0, received);
  EXPECT_EQ(0x3B09, scanGetLastAsc(3));
  // A read of nothing sends nothing and gives what was asked.
  scanner_->ClearLog();
  EXPECT_EQ(SCAN_OK, scanRead(3, data.data(), 0, 0, 0, &received));
  EXPECT_EQ(0, received);
  EXPECT_TRUE(scanner_->Log().empty());
}

TEST_F(CommandsTest, ReadOnAClosedScannerLogsOnlyItsStart) {
  OpenBoth();
  // Switched on after the opens, whose commands could otherwise leave "start SCSI Command" records
  // in a log that must have none.
  WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\n");
  ASSERT_EQ(SCAN_OK, scanCloseScanner(3));
  BYTE data[16] = {};
  int received = 77;
  EXPECT_EQ(SCAN_ERR_NOT_OPEN, scanRead(3, data, 16, 0, 0, &received));
  // A refused read leaves the caller's count alone, unlike a read that fails on the device, which
  // sets it to 0.
  EXPECT_EQ(77, received);
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos,
            log.find(" scanRead started, hScanner = 3, iRequested = 16, DataType = 00, DataTypeQualifier = 0000\n"));
  EXPECT_EQ(std::string::npos, log.find("start SCSI Command"));
  EXPECT_EQ(std::string::npos, log.find("scanRead ended"));
}

TEST_F(CommandsTest, PrinterReceivesJobAndData) {
  OpenBoth();
  std::vector<BYTE> job(40);
  std::iota(job.begin(), job.end(), 1);
  std::vector<BYTE> data(100000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  EXPECT_EQ(SCAN_OK, scanPrintFormat(5, job.data(), 0, 40));
  // The 100,000 bytes must reach the printer as a single command; the log of three entries below
  // has no room for chunks.
  EXPECT_EQ(SCAN_OK, scanPrintPrint(5, data.data(), static_cast<int>(data.size())));
  EXPECT_EQ(SCAN_OK, scanPrintStop(5));
  const std::vector<Command> log = printer_->Log();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(job, log[0].data);
  EXPECT_EQ(data, log[1].data);
  EXPECT_TRUE(log[2].data.empty());
}

}  // namespace
}  // namespace scsilink::test
