// The settings file, the log and the line-length check.
#include <filesystem>

#include "diag.h"
#include "pf/clock.h"
#include "pf/debug_output.h"
#include "scsilink_fixture.h"

namespace scsilink::test {
namespace {

// Checks the settings, the log text and the line-length check by making library calls and reading
// back the log they leave. The fixture freezes the clock and the time zone, so each stamp equals
// kStamp and whole logs can be compared as strings. A test usually opens the scanner, writes the
// settings, queues READ answers, makes its calls and ends with TakeLog, whose text includes the
// closing lines. For the line check, SET WINDOW gives the mode and width, SCAN restarts the
// counters, and image READs are then measured; beeps are recorded and fetched with PfTakeBeeps.
const std::string kStamp = "09:30:15,250";
// Built from kStamp, which must stay above: strings at namespace scope in one file are initialised
// in the order they are defined.
const std::string kHeader = std::string(79, '*') + "\nLogging started " + kStamp + "\n\n";
const std::string kFooter = "\nLogging ended " + kStamp + "\n" + std::string(79, '-') + "\n\n\n";

// A SET WINDOW block of 34 bytes: X resolution, width in 1/1200 inch and the
// image composition (0 = bilevel, which the scanner sends run-length coded).
std::vector<BYTE> WindowBlock(int xResolution, std::uint32_t width, BYTE composition) {
  std::vector<BYTE> block(34, 0);
  // Numbers are stored high byte first: 300 dpi becomes 01 2C and a width of 12000 becomes 00 00
  // 2E E0. Together they give 300 * 12000 / 1200 = 3000 pixels per line.
  block[10] = static_cast<BYTE>(xResolution >> 8);
  block[11] = static_cast<BYTE>(xResolution);
  block[22] = static_cast<BYTE>(width >> 24);
  block[23] = static_cast<BYTE>(width >> 16);
  block[24] = static_cast<BYTE>(width >> 8);
  block[25] = static_cast<BYTE>(width);
  // The last byte of the block, so sending only 33 bytes leaves the composition out;
  // ShortWindowBlockKeepsTheMode relies on that.
  block[33] = composition;
  return block;
}

// Log lines with a fixed wall clock (local time = UTC).
class DiagnosticsTest : public ScsilinkTest {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv; nullopt records that TZ
    // was not set at all.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    clock_ = std::make_unique<PfManualClock>();
    // The third field of SYSTEMTIME is the day of the week, so 14 is the day of the month and the
    // time starts at the 9. The clock is set before the base SetUp, so anything logged there
    // already carries the fixed stamp.
    clock_->SetWallTime(SYSTEMTIME{2026, 12, 1, 14, 9, 30, 15, 250});
    ScsilinkTest::SetUp();
    // Discards beeps left from earlier tests, which would spoil the counts.
    PfTakeBeeps();
  }

  void TearDown() override {
    // Runs while the manual clock is still in place, so a log closed here does not see the real
    // time.
    ScsilinkTest::TearDown();
    clock_.reset();
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      // An unset TZ has to be removed again; setting it to an empty text would select UTC instead
      // of the system's zone.
      unsetenv("TZ");
    }
    tzset();
  }

  // SET WINDOW with `window`, then SCAN.
  static void SetWindowAndScan(std::vector<BYTE> window) {
    ASSERT_EQ(SCAN_OK, scanSetWindow(3, window.data(), static_cast<int>(window.size())));
    BYTE windowList[1] = {0};
    ASSERT_EQ(SCAN_OK, scanScan(3, windowList, 1));
  }

  // A logged line: the stamp, a blank, the text.
  static std::string Line(const std::string& text) { return kStamp + " " + text + "\n"; }

  std::optional<std::string> savedTz_;
  std::unique_ptr<PfManualClock> clock_;
};

TEST_F(DiagnosticsTest, NoSettingsFileWritesNoLog) {
  OpenScanner();
  EXPECT_EQ(SCAN_OK, scanTestUnitReady(3));
  // Stopped before the check, so that a log, had one been opened, would be closed and on disk.
  Diag().Stop();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scsilink.LOG"));
}

TEST_F(DiagnosticsTest, SwitchesNeedTheirMasterSwitch) {
  // SRB_BEFORE alone does nothing: GLOBAL_ENABLE is off.
  WriteSettings("[LOG]\nSRB_BEFORE=ON\n");
  EXPECT_FALSE(Diag().LoggingOn());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scsilink.LOG"));

  // Lower case counts; the line check alone opens the log but dumps nothing.
  WriteSettings("[LOG]\nGLOBAL_ENABLE=on\n");
  EXPECT_TRUE(Diag().LoggingOn());
  WriteSettings("[LOG]\nSRB_BEFORE=ON\n[CHECK_LINE_LENGTH]\nENABLE=On\n");
  EXPECT_TRUE(Diag().LoggingOn());
  // The file says SRB_BEFORE=ON, but that switch is read only under GLOBAL_ENABLE; a log opened
  // for the line check does not count as its master.
  EXPECT_FALSE(Diag().Settings().srbBefore);
}

TEST_F(DiagnosticsTest, CommandRecordWithAllDumps) {
  auto device = OpenScanner();
  // Written after OpenScanner, so the commands of the open stay out of a log that is compared in
  // full.
  WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\nSRB_BEFORE=ON\nSRB_AFTER=ON\nSRB_IO=ON\n");
  // The sense word is split over bytes 12 and 13 of the sense data, D0 and 02, which end the sense
  // dump expected below.
  device->Queue(0x00, Answer::Sense(0xD002));
  EXPECT_EQ(SCAN_CHECK_CONDITION, scanTestUnitReady(3));
  EXPECT_EQ(kHeader +
                kStamp + " start SCSI Command: TEST UNIT READY\n"
                "SRB Before I/O\n"
                "  SRB_HaId         00\n"
                "  SRB_Target       03\n"
                "  SRB_BufLen       00\n"
                "  *SRB_BufPointer  0\n"
                "  Command          00 00 00 00 00 00 \n" +
                kStamp + " end   SCSI Command: TEST UNIT READY ASC/ASCQ: D002 (ERROR_ABORT)\n"
                "SRB After I/O\n"
                "  SRB_Status       04\n"
                "  Sense data       70 00 00 00 00 00 00 06 00 00 00 00 D0 02 \n" +
                kStamp + " end SRB dump (TEST UNIT READY)\n"
                "  srb->*SRB_BufPointer: \n  \n" +
                kStamp + " end I/O dump: (TEST UNIT READY)\n" + kFooter,
            TakeLog());
}

TEST_F(DiagnosticsTest, SenseNamesOfTheLog) {
  // Word 0 still yields a line end, because this text finishes the "end SCSI Command" line of the
  // record.
  EXPECT_EQ("\n", SenseText(0));
  EXPECT_EQ("ASC/ASCQ: 3B09 (ERROR_READ_PAST_END)\n", SenseText(0x3B09));
  EXPECT_EQ("ASC/ASCQ: 913C (ERROR_CALIB_D_B)\n", SenseText(0x913C));
  EXPECT_EQ("ASC/ASCQ: 1234 (unknown)\n", SenseText(0x1234));
}

TEST_F(DiagnosticsTest, BufferDumpsSkipImageData) {
  auto device = OpenScanner();
  WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\nSRB_IO=ON\n");
  device->Queue(0x28, Answer::Data({1, 2, 3, 4}));
  // 17 bytes, one more than a dump row holds, so the expected dump has a row of 16 and a row of
  // one.
  device->Queue(0x28, Answer::Data(std::vector<BYTE>(17, 0xAB)));
  BYTE buffer[17] = {};
  int received = 0;
  EXPECT_EQ(SCAN_OK, scanRead(3, buffer, 4, 0, 0, &received));
  // Data type 250 is not image data and gets dumped; the read of type 0 above is, and leaves only
  // the "skipped" line.
  EXPECT_EQ(SCAN_OK, scanRead(3, buffer, 17, 250, 0, &received));
  BYTE inquiry[5] = {};
  EXPECT_EQ(SCAN_OK, scanInquiry(3, inquiry, 5));
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find("READ \nI/O dump skipped for image data\n"));
  EXPECT_NE(std::string::npos,
            log.find("  srb->*SRB_BufPointer: \n  " + [] {
              std::string row;
              for (int i = 0; i < 16; ++i) row += "0xAB ";
              return row;
            }() + "\n  0xAB \n" + kStamp + " end I/O dump: (READ)\n"));
  EXPECT_NE(std::string::npos,
            log.find("  srb->*SRB_BufPointer: \n  0x06 0x00 0x00 0x00 0x1F \n" + kStamp +
                     " end I/O dump: (INQUIRY)\n"));
}

TEST_F(DiagnosticsTest, RunLengthLinesOfOneReadAreChecked) {
  auto device = OpenScanner();
  WriteSettings("[CHECK_LINE_LENGTH]\nENABLE=ON\nBEEP_ON_ERROR=ON\n");
  SetWindowAndScan(WindowBlock(300, 12000, 0));
  // Two lines, each closed by a 0 byte: 5 + 3 = 8 and 5 + 4 = 9. The first sets the width the
  // others must have, so the second is the one error. The 3000 pixels of the window are logged but
  // not used for this comparison.
  device->Queue(0x28, Answer::Data({0x05, 0x03, 0x00, 0x05, 0x04, 0x00}));
  BYTE data[6] = {};
  int received = 0;
  EXPECT_EQ(SCAN_OK, scanRead(3, data, 6, 0, 0, &received));
  EXPECT_EQ(6, received);
  // GLOBAL_ENABLE is off, yet the start and end lines of the commands appear: the line check alone
  // turns the log on. Lines are numbered from 0, so "line no 1" is the second.
  EXPECT_EQ(kHeader +
                kStamp + " start SCSI Command: SET WINDOW\n" +
                kStamp + " end   SCSI Command: SET WINDOW \n" +
                Line("SET WINDOW requested no. of pixels pr. line = 3000") +
                kStamp + " start SCSI Command: SCAN\n" +
                kStamp + " end   SCSI Command: SCAN \n" +
                Line("Line length checking started") +
                Line("scanRead started, hScanner = 3, iRequested = 6, DataType = 00, DataTypeQualifier = 0000") +
                kStamp + " start SCSI Command: READ\n" +
                kStamp + " end   SCSI Command: READ \n" +
                Line("scanRead ended, iReceived = 6") +
                Line("line no 1 has width = 9") +
                Line("=============================\n") +
                Line("Buffer statistics:") +
                Line("  No of bytes requested:  6\n") +
                Line("  No of bytes received:   6\n") +
                Line("  No of lines in buffer:  2\n") +
                Line("  No of errors in buffer: 1\n") +
                Line("  Total lines read:       2\n") +
                Line("  Width of first line:    8\n") +
                Line("=============================\n") + kFooter,
            TakeLog());
  const std::vector<PfBeepRecord> beeps = PfTakeBeeps();
  ASSERT_EQ(1u, beeps.size());
  EXPECT_EQ(1000u, beeps[0].frequency);
  EXPECT_EQ(300u, beeps[0].duration);
}

TEST_F(DiagnosticsTest, WidthErrorsLoggedAreCappedAtOneHundred) {
  auto device = OpenScanner();
  WriteSettings("[CHECK_LINE_LENGTH]\nENABLE=ON\nMAX_ERRORS=250\n");
  SetWindowAndScan(WindowBlock(200, 1200, 0));
  // A first line of width 1, then 150 lines of width 2.
  std::vector<BYTE> lines = {0x01, 0x00};
  // Only the low seven bits count towards the width: 0x82 & 0x7F = 2.
  for (int i = 0; i < 150; ++i) lines.insert(lines.end(), {0x82, 0x00});
  device->Queue(0x28, Answer::Data(lines));
  std::vector<BYTE> data(lines.size());
  int received = 0;
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), static_cast<int>(data.size()), 0, 0, &received));
  const std::string log = TakeLog();
  // The lines "line no <number> has width = 2".
  int count = 0;
  const std::string start = "line no ", end = " has width = 2";
  // Counts an entry only when digits follow the start text and the end text follows the digits, so
  // other lines beginning with "line no" are passed over.
  for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    std::size_t p = at + start.size();
    const std::size_t digits = p;
    while (p < log.size() && log[p] >= '0' && log[p] <= '9') ++p;
    if (p > digits && log.compare(p, end.size(), end) == 0) ++count;
  }
  EXPECT_EQ(100, count);
  EXPECT_NE(std::string::npos, log.find("line no 100 has width = 2"));
  EXPECT_EQ(std::string::npos, log.find("line no 101 has width"));
  // The cap limits the logged lines, not the count, which goes on to 150.
  EXPECT_NE(std::string::npos, log.find("  No of errors in buffer: 150\n"));
  EXPECT_TRUE(PfTakeBeeps().empty());  // BEEP_ON_ERROR is off
}

TEST_F(DiagnosticsTest, SettingsOfTheLineCheck) {
  struct Case {
    // Null leaves the key out of the file, which gives the default of 10. Values above 100 and
    // negative ones both end as 100, while 0 is kept.
    const char* maxErrors;
    int expected;
  } cases[] = {{"250", 100}, {"100", 100}, {"99", 99}, {"0", 0}, {"-5", 100}, {nullptr, 10}};
  for (const Case& c : cases) {
    std::string text = "[CHECK_LINE_LENGTH]\nENABLE=ON\n";
    if (c.maxErrors) text += std::string("MAX_ERRORS=") + c.maxErrors + "\n";
    WriteSettings(text);
    EXPECT_EQ(c.expected, Diag().Settings().maxErrors) << (c.maxErrors ? c.maxErrors : "default");
  }
}

TEST_F(DiagnosticsTest, PackedLinesAreCountedByTheWindowWidth) {
  auto device = OpenScanner();
  WriteSettings("[CHECK_LINE_LENGTH]\nENABLE=ON\nBEEP_ON_ERROR=ON\n");
  // Width 1 inch at 10 dpi, composition 5 (colour): 10 pixels of 3 bytes.
  std::vector<BYTE> window = WindowBlock(10, 1200, 5);
  ASSERT_EQ(SCAN_OK, scanSetWindow(3, window.data(), static_cast<int>(window.size())));
  device->Queue(0x28, Answer::Data(std::vector<BYTE>(90, 7)));
  // A line takes 10 * 3 = 30 bytes. The 90 bytes before are three whole lines and stay silent; 50
  // is not a multiple of 30, so this read must beep.
  device->Queue(0x28, Answer::Data(std::vector<BYTE>(50, 7)));
  std::vector<BYTE> data(90);
  int received = 0;
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 90, 0, 0, &received));
  EXPECT_TRUE(PfTakeBeeps().empty());
  ASSERT_EQ(SCAN_OK, scanRead(3, data.data(), 50, 0, 0, &received));
  EXPECT_EQ(1u, PfTakeBeeps().size());
  const std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find("pr. line = 10\n"));
  EXPECT_NE(std::string::npos, log.find(Line("  No of lines in buffer:  3\n")));
  EXPECT_NE(std::string::npos, log.find(Line("  No of lines in buffer:  50\n")));
}

TEST_F(DiagnosticsTest, ShortWindowBlockKeepsTheMode) {
  auto device = OpenScanner();
  WriteSettings("[CHECK_LINE_LENGTH]\nENABLE=ON\n");
  // Run-length mode from a full block, then a 33-byte block with a colour
  // composition: the mode stays run-length.
  std::vector<BYTE> window = WindowBlock(300, 12000, 0);
  ASSERT_EQ(SCAN_OK, scanSetWindow(3, window.data(), 34));
  std::vector<BYTE> shortWindow = WindowBlock(300, 12000, 5);
  // The vector still has 34 bytes; only the length argument hides the composition 5 from the
  // library.
  ASSERT_EQ(SCAN_OK, scanSetWindow(3, shortWindow.data(), 33));
  BYTE windowList[1] = {0};
  ASSERT_EQ(SCAN_OK, scanScan(3, windowList, 1));
  // One run-length line of width 3. The log can report that width only if the zero byte was taken
  // as a line end, so the mode has survived the short block.
  device->Queue(0x28, Answer::Data({0x03, 0x00}));
  BYTE data[2] = {};
  int received = 0;
  ASSERT_EQ(SCAN_OK, scanRead(3, data, 2, 0, 0, &received));
  EXPECT_NE(std::string::npos, TakeLog().find(Line("  Width of first line:    3\n")));
}

TEST_F(DiagnosticsTest, LaterProcessesAppendToTheLog) {
  WriteSettings("[LOG]\nGLOBAL_ENABLE=ON\n");
  Diag().Log("first process");
  // A second process opens the log while this one has it open: it appends.
  EXPECT_EQ(0, InChild([] {
    // The child attaches as a process of its own and writes its own header, which is why the log
    // holds a second kHeader.
    ProcessAttach();
    Diag().Log("second process");
    return 0;
  }));
  Diag().Log("first process again");
  std::string log = TakeLog();
  // Position 0 proves that the child did not truncate the file when it opened it.
  EXPECT_EQ(0u, log.find(kHeader + Line("first process")));
  EXPECT_NE(std::string::npos, log.find(kHeader + Line("second process")));
  EXPECT_NE(std::string::npos, log.find(Line("first process again")));

  // With nobody else holding it, the next process starts it afresh.
  ProcessAttach();
  // Equality of the whole text: anything left from the earlier sessions would fail here.
  EXPECT_EQ(kHeader + kFooter, TakeLog());
}

}  // namespace
}  // namespace scsilink::test
