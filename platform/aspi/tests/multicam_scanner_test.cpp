// The emulated multi-camera scanner as the scanner library drives it: the
// session rule, attributes, rendering at a resolution through the matrix,
// events and the supersede rule, the grey-tone state, the flash and faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "aspi_test_helpers.h"
#include "bytes.h"
#include "pf/aspi_multicam.h"
#include "pf/multicam_protocol.h"
#include "temp_folder.h"

using namespace pf::aspi;
namespace mc = pf::multicam;

namespace {

using C = MulticamCommand;

// Runs vendor commands directly against an emulated scanner and checks its answers and recorded
// state. Each command is ten bytes: function in byte 1, a big-endian parameter at 2 and a
// three-byte length at 6, which is the allocation when data comes back. Answers carry an
// eight-byte frame, and an operation reports through events read one at a time until an empty one.
// Settings and starts need an open session, and an operation's effect counts when its end event
// has been read or when another start supersedes it, so tests drain the events before they look at
// the result.
Command Vendor(mc::Op op, BYTE function = 0, WORD parameter = 0, DWORD length = 0, std::vector<BYTE> data = {}) {
  std::vector<BYTE> cdb(10, 0);
  cdb[0] = static_cast<BYTE>(op);
  cdb[1] = function;
  PutBe16(cdb, 2, parameter);
  PutBe24(cdb, 6, length);
  return aspi_test::Cdb(std::move(cdb), std::move(data));
}

Command Open() { return Vendor(mc::Op::Session, 1); }
Command Close() { return Vendor(mc::Op::Session, 0); }
// The allocation of 12 is the 8-byte frame and a 4-byte payload, which for a scan holds the bytes
// in one line.
Command StartOf(mc::Operation op) { return Vendor(mc::Op::Start, static_cast<BYTE>(op), 0, 12); }
// The allocation limits how many image lines one event can carry, so tests shrink it to split a
// scan over several events.
Command ReadEvent(DWORD allocation = 65536) { return Vendor(mc::Op::ReadEvent, 0, 0, allocation); }

// Each value becomes a big-endian 32-bit word. Negative values go out in two's complement, which
// lets a test send a rectangle with top -1.
Command SetValues(mc::Setting setting, std::vector<LONG> values) {
  std::vector<BYTE> data(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) PutBe32(data, i * 4, static_cast<DWORD>(values[i]));
  const auto length = static_cast<DWORD>(data.size());
  return Vendor(mc::Op::SetScan, static_cast<BYTE>(setting), 0, length, std::move(data));
}

// The payload of a framed answer.
std::vector<BYTE> Payload(const Answer& a) {
  // EXPECT records the failure but does not stop, so the check below is still needed before byte 4
  // is read.
  EXPECT_GE(a.data.size(), 8u);
  if (a.data.size() < 8) return {};
  return std::vector<BYTE>(a.data.begin() + 8, a.data.begin() + 8 + Be32(a.data, 4));
}

WORD SenseOf(const Answer& a) { return a.sense; }

// An event payload is three big-endian words and then data. Kind 0 carries image lines, 2 is the
// normal end and 8 an end with an error; the other kinds seen here are progress.
struct Event {
  LONG kind, pixels, lines;
  std::vector<BYTE> data;
};

// An empty payload means that nothing is waiting, not that the operation ended: one that never
// ends also runs out of events. The limit turns an endless supply into a test failure instead of a
// hang.
std::vector<Event> Events(EmulatedMulticamScanner& s, DWORD allocation = 65536, int limit = 10000) {
  std::vector<Event> events;
  for (int i = 0; i < limit; ++i) {
    const std::vector<BYTE> p = Payload(s.Execute(ReadEvent(allocation)));
    if (p.empty()) return events;
    events.push_back({static_cast<LONG>(Be32(p, 0)), static_cast<LONG>(Be32(p, 4)), static_cast<LONG>(Be32(p, 8)),
                      std::vector<BYTE>(p.begin() + 12, p.end())});
  }
  ADD_FAILURE() << "the events never ran out";
  return events;
}

std::vector<LONG> Kinds(const std::vector<Event>& events) {
  std::vector<LONG> kinds;
  for (const Event& e : events) kinds.push_back(e.kind);
  return kinds;
}

// A 4 x 2 sheet: red, green, blue, white over black, grey 100, grey 200, grey 50.
std::vector<BYTE> SmallSheet() {
  const std::string text = "P3 4 2 255\n255 0 0  0 255 0  0 0 255  255 255 255\n"
                           "0 0 0  100 100 100  200 200 200  50 50 50\n";
  return std::vector<BYTE>(text.begin(), text.end());
}

// The block holds 27 two-byte coefficients, three matrices of nine, and this replaces just the
// first. 256 stands for 1.0; a negative value keeps its low 16 bits, so -20 is stored as FF EC.
std::vector<BYTE> Matrix(const std::array<int, 9>& m) {
  const std::array<BYTE, 54> identity = EmulatedMulticamScanner::IdentityMatrices();
  std::vector<BYTE> block(identity.begin(), identity.end());
  for (std::size_t i = 0; i < 9; ++i) PutBe16(block, 2 * i, static_cast<DWORD>(m[i]) & 0xFFFF);
  return block;
}

std::vector<BYTE> Bytes(const std::array<BYTE, 54>& block) { return std::vector<BYTE>(block.begin(), block.end()); }

// The record is 19 bytes: six pairs of 00 FF, six zeros and the camera index last.
std::vector<BYTE> BlackWhite(BYTE camera) {
  std::vector<BYTE> r = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, camera};
  return r;
}

// Scans rect at dpi and gives the RGB lines.
std::vector<BYTE> ScanBytes(EmulatedMulticamScanner& s, LONG dpi, std::vector<LONG> rect) {
  // The rectangle is left, top, width and height in pixels at dpi, so the same place on the glass
  // has other numbers at another resolution. The caller must have opened a session.
  s.Execute(SetValues(mc::Setting::Resolution, {dpi}));
  s.Execute(SetValues(mc::Setting::Rect, std::move(rect)));
  s.Execute(StartOf(mc::Operation::Analyse));
  std::vector<BYTE> bytes;
  // Reading to the last event also brings the scan to its end, so the next call starts with
  // nothing running.
  for (const Event& e : Events(s))
    if (e.kind == 0) bytes.insert(bytes.end(), e.data.begin(), e.data.end());
  return bytes;
}

class MulticamScannerTest : public ::testing::Test {
 protected:
  MulticamScannerTest() {
    std::string error;
    // A constructor cannot use ASSERT, so a failed load is recorded here and the test body still
    // runs.
    EXPECT_TRUE(scanner.LaySheetImage(SmallSheet(), 100, 1200, 0, error)) << error;
  }
  EmulatedMulticamScanner scanner;
};

// INQUIRY and attributes work before a session is open. The same resolution setting is sent before
// and after Open, so the session alone makes the difference between a sequence error and success.
TEST_F(MulticamScannerTest, AnswersInquiryAndAttributesWithoutSessionAndRefusesTheRest) {
  const std::vector<BYTE> inquiry = scanner.Execute(aspi_test::Inquiry(0, 0, 36)).data;
  ASSERT_EQ(inquiry.size(), 36u);
  EXPECT_EQ(inquiry[0], 6);
  EXPECT_EQ(std::string(inquiry.begin() + 8, inquiry.begin() + 16), "MULTICAM");
  EXPECT_EQ(Payload(scanner.Execute(Vendor(mc::Op::GetAttribute, 0, 37, 64))), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 3}));

  const Answer refused = scanner.Execute(SetValues(mc::Setting::Resolution, {100}));
  EXPECT_EQ(refused.senseKey, mc::kKeyIllegalRequest);
  EXPECT_EQ(SenseOf(refused), mc::kSenseSequenceError);
  EXPECT_EQ(SenseOf(scanner.Execute(StartOf(mc::Operation::Initialize))), mc::kSenseSequenceError);
  scanner.Execute(Open());
  EXPECT_TRUE(scanner.SessionOpen());
  EXPECT_EQ(SenseOf(scanner.Execute(SetValues(mc::Setting::Resolution, {100}))), 0);
}

TEST(MulticamScannerAttributes, ComeFromTheSettings) {
  MulticamSettings settings;
  settings.generation = 5;
  settings.cameras = 4;
  settings.level = "447";
  settings.capability = 1;
  settings.readBufferSize = 4096;
  settings.backgroundDpi = 150;
  EmulatedMulticamScanner scanner(settings);
  // A numeric attribute is a zero word and then the big-endian value, so 4096 ends in 10 00. The
  // text attribute 131 starts with a 1 byte instead and carries its characters from byte 4.
  struct Case {
    WORD id;
    std::vector<BYTE> payload;
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 1}},          {32, {0, 0, 0, 0, 0, 0, 0, 5}},
      {37, {0, 0, 0, 0, 0, 0, 0, 4}},         {46, {0, 0, 0, 0, 0, 0, 0x10, 0}},
      {49, {0, 0, 0, 0, 0, 0, 0, 150}},       {136, {0, 0, 0, 0, 0, 0, 0, 1}},
      {131, {1, 0, 0, 0, '4', '4', '7'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Payload(scanner.Execute(Vendor(mc::Op::GetAttribute, 0, c.id, 64))), c.payload) << c.id;
  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::GetAttribute, 0, 33, 64))), mc::kSenseInvalidField);
}

// At 50 dpi the first pixel averages red, green, black and grey 100. Its red is (255 + 0 + 0 +
// 100) / 4 = 88.75, rounded to 89, and its blue is 100 / 4 = 25.
TEST_F(MulticamScannerTest, RendersTheSheetAtTheAskedResolution) {
  scanner.Execute(Open());
  const MulticamRgb bg = scanner.Settings().background;
  // The sheet lies one inch from the left edge, at 100 dpi.
  EXPECT_EQ(ScanBytes(scanner, 100, {99, 0, 3, 1}),
            (std::vector<BYTE>{bg.red, bg.green, bg.blue, 255, 0, 0, 0, 255, 0}));
  EXPECT_EQ(ScanBytes(scanner, 100, {102, 1, 2, 1}), (std::vector<BYTE>{200, 200, 200, 50, 50, 50}));
  // 50 dpi: each pixel the average of two by two.
  EXPECT_EQ(ScanBytes(scanner, 50, {50, 0, 2, 1}), (std::vector<BYTE>{89, 89, 25, 126, 126, 190}));
  // 200 dpi: each sheet pixel twice, each line twice.
  EXPECT_EQ(ScanBytes(scanner, 200, {200, 1, 4, 1}),
            (std::vector<BYTE>{255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0}));
  // Below the sheet: background.
  EXPECT_EQ(ScanBytes(scanner, 100, {100, 2, 1, 1}), (std::vector<BYTE>{bg.red, bg.green, bg.blue}));
}

TEST_F(MulticamScannerTest, ResolvesTheRectangleToTheGlassAndTheSheet) {
  scanner.Execute(Open());
  struct Case {
    LONG dpi;
    std::vector<LONG> rect, resolved;
  } cases[] = {
      {100, {0, 0, 0, 0}, {0, 0, 3604, 2}},        // full width, to the sheet's end
      {200, {0, 0, 0, 0}, {0, 0, 7208, 4}},
      {50, {0, 0, 0, 0}, {0, 0, 1802, 1}},
      {100, {3600, 1, 10, 5}, {3600, 1, 4, 5}},    // clipped to the glass
      {100, {4000, 0, 0, 0}, {3604, 0, 0, 2}},
      {100, {10, 5, 20, 0}, {10, 5, 20, 0}},       // starts below the sheet
  };
  for (const Case& c : cases) {
    scanner.Execute(SetValues(mc::Setting::Resolution, {c.dpi}));
    scanner.Execute(SetValues(mc::Setting::Rect, c.rect));
    // 24 bytes are the 8-byte frame and the four resolved values.
    const std::vector<BYTE> p = Payload(scanner.Execute(Vendor(mc::Op::GetRect, 0, 0, 24)));
    ASSERT_EQ(p.size(), 16u);
    EXPECT_EQ((std::vector<LONG>{static_cast<LONG>(Be32(p, 0)), static_cast<LONG>(Be32(p, 4)),
                                 static_cast<LONG>(Be32(p, 8)), static_cast<LONG>(Be32(p, 12))}),
              c.resolved)
        << c.dpi << " " << c.rect[0];
  }
}

TEST_F(MulticamScannerTest, RefusesSettingsOutsideTheirRange) {
  scanner.Execute(Open());
  const Command bad[] = {
      SetValues(mc::Setting::Resolution, {0}),   SetValues(mc::Setting::Resolution, {1201}),
      SetValues(mc::Setting::ImageFormat, {1}),  SetValues(mc::Setting::Blur, {16}),
      SetValues(mc::Setting::Rect, {0, -1, 0, 0}), SetValues(mc::Setting::Rect, {0, 0, 0}),
  };
  // The first value sent is printed on failure, which tells the cases apart. The last one is
  // refused for having three values where a rectangle has four.
  for (const Command& c : bad) EXPECT_NE(SenseOf(scanner.Execute(c)), 0) << Be32(c.data, 0);
}

TEST_F(MulticamScannerTest, ScanEventsCarryTheWholeLinesThatFit) {
  scanner.Execute(Open());
  scanner.Execute(SetValues(mc::Setting::Resolution, {200}));
  scanner.Execute(SetValues(mc::Setting::Rect, {200, 0, 8, 0}));
  // Eight RGB pixels make a 24-byte line, and the two sheet lines at 100 dpi become four at 200.
  EXPECT_EQ(Be32(Payload(scanner.Execute(StartOf(mc::Operation::Analyse))), 0), 24u);
  // After the 8-byte frame and 12-byte event head, 53 bytes are left: two lines of 24, with 5
  // unused. The four lines therefore arrive as two events of two lines, after three progress
  // events.
  const std::vector<Event> events = Events(scanner, 8 + 12 + 2 * 24 + 5);
  EXPECT_EQ(Kinds(events), (std::vector<LONG>{10, 3, 4, 0, 0, 2}));
  EXPECT_EQ(events[3].lines, 2);
  EXPECT_EQ(events[3].pixels, 8);
  EXPECT_EQ(events[4].data.size(), 2u * 24);

  scanner.Execute(StartOf(mc::Operation::Analyse));
  // The three progress events must be read first, because they carry no lines and fit in any of
  // these allocations. The next event then has room for 23 bytes, one short of a line.
  for (int progress = 0; progress < 3; ++progress) scanner.Execute(ReadEvent());
  EXPECT_EQ(SenseOf(scanner.Execute(ReadEvent(8 + 12 + 23))), mc::kSenseInvalidField) << "not one line fits";
}

// Each operation gives kind 10, one kind of its own or of its group, and the end. Unload has to
// stay last in the table, since the check after the loop expects the sheet to be gone.
TEST_F(MulticamScannerTest, OperationsReportTheirProgressThenTheirEnd) {
  scanner.Execute(Open());
  struct Case {
    mc::Operation op;
    std::vector<LONG> kinds;
  } cases[] = {
      {mc::Operation::Initialize, {10, 1, 2}},      {mc::Operation::BasicCalibration, {10, 9, 2}},
      {mc::Operation::LightProfile, {10, 9, 2}},    {mc::Operation::Stitch, {10, 11, 2}},
      {mc::Operation::Adjust, {10, 11, 2}},         {mc::Operation::CancelCalibration, {10, 5, 2}},
      {mc::Operation::UnLoad, {10, 6, 2}},
  };
  for (const Case& c : cases) {
    scanner.Execute(StartOf(c.op));
    EXPECT_EQ(Kinds(Events(scanner)), c.kinds) << static_cast<int>(c.op);
  }
  EXPECT_FALSE(scanner.HasSheet()) << "the unload ejects the sheet";
  // The fixture's scanner has the default generation, which does not know this operation: the
  // sense is invalid opcode, not a sequence error.
  EXPECT_EQ(SenseOf(scanner.Execute(StartOf(mc::Operation::AdjustG5))), mc::kSenseInvalidOpcode);
}

// One event of the stitch is read and the rest are dropped by the second start. The stitch still
// counts as applied, although its end was never reported; the adjustment counts once its own end
// has been read.
TEST_F(MulticamScannerTest, AStartSupersedesTheRunningOperation) {
  scanner.Execute(Open());
  scanner.Execute(StartOf(mc::Operation::Stitch));
  scanner.Execute(ReadEvent());
  scanner.Execute(StartOf(mc::Operation::Adjust));
  EXPECT_EQ(scanner.EffectsApplied(C::Stitch), 1) << "the superseded stitch took effect";
  EXPECT_EQ(Kinds(Events(scanner)), (std::vector<LONG>{10, 11, 2})) << "one end, the adjustment's";
  EXPECT_EQ(scanner.EffectsApplied(C::Adjust), 1);
  EXPECT_FALSE(scanner.Running());
}

// Each row of the matrix makes one output channel, so the first row, 0 0 256, takes red from blue.
// Pure red comes out as pure blue, and green 255 x 128 / 256 = 127.5 is rounded to 128.
TEST(MulticamScannerMatrix, ScansGoThroughTheFirstMatrixExceptDuringAGeneration5ColourCalibration) {
  MulticamSettings settings;
  settings.generation = 5;
  EmulatedMulticamScanner scanner(settings);
  std::string error;
  ASSERT_TRUE(scanner.LaySheetImage(SmallSheet(), 100, 0, 0, error)) << error;
  scanner.Execute(Open());
  // Red and blue exchanged, green halved.
  const std::vector<BYTE> block = Matrix({0, 0, 256, 0, 128, 0, 256, 0, 0});
  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::WriteMatrices, 0, 0, 54, block))), 0);
  // 62 bytes are the frame and the 54-byte block, which comes back exactly as written.
  EXPECT_EQ(Payload(scanner.Execute(Vendor(mc::Op::ReadMatrices, 0, 0, 62))), block);
  EXPECT_EQ(ScanBytes(scanner, 100, {0, 0, 2, 1}), (std::vector<BYTE>{0, 0, 255, 0, 128, 0}));

  // Function 1 bypasses the matrix without changing it; after function 2 the same matrix works
  // again with no new write.
  scanner.Execute(Vendor(mc::Op::CalibrationMode, 1));
  EXPECT_TRUE(scanner.MatrixBypassed());
  EXPECT_EQ(ScanBytes(scanner, 100, {0, 0, 2, 1}), (std::vector<BYTE>{255, 0, 0, 0, 255, 0}));
  scanner.Execute(Vendor(mc::Op::CalibrationMode, 2));
  EXPECT_EQ(ScanBytes(scanner, 100, {0, 0, 2, 1}), (std::vector<BYTE>{0, 0, 255, 0, 128, 0}));

  // A scanner with default settings is of generation 4 and refuses the calibration mode, while it
  // does know the matrix command and rejects 53 bytes for their length.
  EmulatedMulticamScanner generation4;
  generation4.Execute(Open());
  EXPECT_EQ(SenseOf(generation4.Execute(Vendor(mc::Op::CalibrationMode, 1))), mc::kSenseInvalidOpcode);
  EXPECT_EQ(SenseOf(generation4.Execute(Vendor(mc::Op::WriteMatrices, 0, 0, 53, std::vector<BYTE>(53)))),
            mc::kSenseParameterLength);
}

TEST_F(MulticamScannerTest, BackgroundLinesHoldTheWholePixelsThatFit) {
  scanner.Execute(Open());
  const MulticamRgb bg = scanner.Settings().background;
  // The parameter is the resolution: at 200 dpi the glass is 7208 pixels wide, 21624 bytes, well
  // inside the allocation.
  const std::vector<BYTE> line = Payload(scanner.Execute(Vendor(mc::Op::ReadBackground, 0, 200, 8 + 131072)));
  ASSERT_EQ(line.size(), 7208u * 3);
  EXPECT_EQ((std::vector<BYTE>(line.end() - 3, line.end())), (std::vector<BYTE>{bg.red, bg.green, bg.blue}));
  // Ten bytes after the frame hold three whole pixels, 9 bytes; the tenth stays unused. A
  // resolution of 0 is refused below.
  EXPECT_EQ(Payload(scanner.Execute(Vendor(mc::Op::ReadBackground, 0, 200, 8 + 10))).size(), 9u);
  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::ReadBackground, 0, 0, 100))), mc::kSenseInvalidField);
}

// Function 1 enters the state, and 2 and 3 leave it, keeping or dropping what was written. Saving
// outside the state and entering it twice are both sequence errors, so each pass has to enter it
// again.
TEST_F(MulticamScannerTest, GreyToneStateKeepsOrDropsThePointsWrittenInIt) {
  scanner.Execute(Open());
  const Command unadjust = Vendor(mc::Op::GreyTone, 1), save = Vendor(mc::Op::GreyTone, 2),
                ignore = Vendor(mc::Op::GreyTone, 3);
  EXPECT_EQ(SenseOf(scanner.Execute(save)), mc::kSenseSequenceError);
  EXPECT_EQ(SenseOf(scanner.Execute(unadjust)), 0);
  EXPECT_EQ(SenseOf(scanner.Execute(unadjust)), mc::kSenseSequenceError);
  scanner.Execute(Vendor(mc::Op::WriteBlackWhite, 0, 0, 19, BlackWhite(1)));
  EXPECT_EQ(SenseOf(scanner.Execute(ignore)), 0);
  // Camera 1 had no record before the state was entered, so dropping the write leaves it with
  // none.
  EXPECT_FALSE(scanner.BlackWhiteRecord(1));

  scanner.Execute(unadjust);
  scanner.Execute(Vendor(mc::Op::WriteBlackWhite, 0, 0, 19, BlackWhite(2)));
  EXPECT_TRUE(scanner.Unadjusted());
  EXPECT_EQ(SenseOf(scanner.Execute(save)), 0);
  EXPECT_EQ(scanner.BlackWhiteRecord(2), BlackWhite(2));
  EXPECT_FALSE(scanner.Unadjusted());

  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::WriteBlackWhite, 0, 0, 19, BlackWhite(3)))),
            mc::kSenseInvalidParameter)
      << "three cameras: indexes 0 to 2";
  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::WriteBlackWhite, 0, 0, 18, std::vector<BYTE>(18)))),
            mc::kSenseParameterLength);
}

// Saving writes matrices and black-and-white records to the flash file, and opening a session
// loads them. What was written but not saved is replaced by the saved values at the next open.
TEST(MulticamScannerFlash, KeepsTheSavedCalibrationAcrossSessionsAndScanners) {
  suite_test::TempFolder folder;
  MulticamSettings settings;
  settings.flashPath = folder.path() + "/flash.bin";
  const std::vector<BYTE> block = Matrix({300, -20, 0, 0, 256, 0, 0, 0, 200});
  {
    EmulatedMulticamScanner scanner(settings);
    scanner.Execute(Open());
    scanner.Execute(Vendor(mc::Op::WriteMatrices, 0, 0, 54, block));
    scanner.Execute(Vendor(mc::Op::WriteBlackWhite, 0, 0, 19, BlackWhite(0)));
    EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::SaveCalibration))), 0);
    EXPECT_FALSE(scanner.Flash().empty());
    // Unsaved changes go with the session.
    scanner.Execute(Vendor(mc::Op::WriteMatrices, 0, 0, 54, Matrix({256, 0, 0, 0, 256, 0, 0, 0, 256})));
    scanner.Execute(Close());
    scanner.Execute(Open());
    EXPECT_EQ(Bytes(scanner.Matrices()), block);
  }
  // The first scanner is gone by now, so the values can reach this one through the file alone.
  EmulatedMulticamScanner again(settings);
  EXPECT_EQ(again.Matrices(), EmulatedMulticamScanner::IdentityMatrices()) << "read at open, not before";
  again.Execute(Open());
  EXPECT_EQ(Bytes(again.Matrices()), block);
  EXPECT_EQ(again.BlackWhiteRecord(0), BlackWhite(0));
  // Just camera 0 was written before the save, so camera 1 still has no record.
  EXPECT_FALSE(again.BlackWhiteRecord(1));

  // A damaged flash gives the defaults.
  { std::ofstream(settings.flashPath, std::ios::binary | std::ios::trunc) << "MCFLASH1"; }
  // No Close came before this: a second Open reads the flash again even while a session is open.
  again.Execute(Open());
  EXPECT_EQ(again.Matrices(), EmulatedMulticamScanner::IdentityMatrices());
}

TEST(MulticamScannerFaults, MeetTheCommandsTheyAreSetFor) {
  suite_test::TempFolder folder;
  MulticamSettings settings;
  settings.flashPath = folder.path() + "/flash.bin";
  EmulatedMulticamScanner scanner(settings);
  scanner.Execute(Open());

  // The count of 1 spends the fault on one command, so the same start succeeds on the second try.
  scanner.SetFault(C::Initialize, MulticamFault::Refuse, 1);
  const Answer refused = scanner.Execute(StartOf(mc::Operation::Initialize));
  EXPECT_EQ(refused.senseKey, mc::kKeyHardwareError);
  EXPECT_EQ(refused.sense, mc::kSenseInternalFailure);
  EXPECT_EQ(SenseOf(scanner.Execute(StartOf(mc::Operation::Initialize))), 0) << "only once";
  // The second start is running; its events are drained so that it has ended before the next fault
  // is set.
  Events(scanner);

  scanner.SetFault(C::BasicCalibration, MulticamFault::ErrorEnd);
  scanner.Execute(StartOf(mc::Operation::BasicCalibration));
  // The error end, kind 8, takes the place of both the progress and the normal end, and the
  // calibration is not counted as applied.
  EXPECT_EQ(Kinds(Events(scanner)), (std::vector<LONG>{10, 8}));
  EXPECT_EQ(scanner.EffectsApplied(C::BasicCalibration), 0);

  scanner.SetFault(C::Stitch, MulticamFault::NoEnd);
  scanner.Execute(StartOf(mc::Operation::Stitch));
  // The events run out without a kind 2, so the scanner still counts as running. Superseding this
  // stitch does not apply it, unlike a healthy one.
  EXPECT_EQ(Kinds(Events(scanner)), (std::vector<LONG>{10, 11}));
  EXPECT_TRUE(scanner.Running());
  scanner.Execute(StartOf(mc::Operation::Initialize));
  EXPECT_EQ(scanner.EffectsApplied(C::Stitch), 0) << "an operation that never ends takes no effect";

  scanner.SetFault(C::SaveCalibration, MulticamFault::FlashWriteFails);
  const Answer unsaved = scanner.Execute(Vendor(mc::Op::SaveCalibration));
  EXPECT_EQ(unsaved.senseKey, mc::kKeyMediumError);
  EXPECT_EQ(unsaved.sense, mc::kSenseWriteError);
  // The failed save must not create the file, not even an empty one.
  EXPECT_FALSE(std::ifstream(settings.flashPath).good());

  scanner.SetFault(C::GetAttribute, MulticamFault::NoScanner);
  EXPECT_EQ(scanner.Execute(Vendor(mc::Op::GetAttribute, 0, 0, 64)).hostStatus, HASTAT_SEL_TO);
  // The fault is cleared first, so the selection timeout below comes from the scanner being
  // absent. It then meets even TEST UNIT READY.
  scanner.SetFault(C::GetAttribute, MulticamFault::None);
  scanner.SetPresent(false);
  EXPECT_EQ(scanner.Execute(aspi_test::TestUnitReady()).hostStatus, HASTAT_SEL_TO);
}

// The folder does not exist, so the file cannot be created. The flash held in memory stays empty
// too, so a failed save does not look like a saved calibration.
TEST(MulticamScannerFlash, AnUnwritableFlashFileRefusesTheSave) {
  MulticamSettings settings;
  settings.flashPath = "/nonexistent-folder/flash.bin";
  EmulatedMulticamScanner scanner(settings);
  scanner.Execute(Open());
  EXPECT_EQ(SenseOf(scanner.Execute(Vendor(mc::Op::SaveCalibration))), mc::kSenseWriteError);
  EXPECT_TRUE(scanner.Flash().empty());
}

// Entries are named by function as well as opcode: grey tone 1 is UnAdjust and calibration mode 2
// is StartVerification. An opcode the scanner does not know is logged as Unknown instead of being
// left out. Draining the events in between adds no entry.
TEST_F(MulticamScannerTest, TheCommandLogNamesEveryCommandButTheEventReads) {
  scanner.Execute(Open());
  scanner.Execute(StartOf(mc::Operation::Initialize));
  Events(scanner);
  scanner.Execute(Vendor(mc::Op::GreyTone, 1));
  scanner.Execute(Vendor(mc::Op::SaveCalibration));
  scanner.Execute(Vendor(mc::Op::CalibrationMode, 2));
  scanner.Execute(Vendor(static_cast<mc::Op>(0xCF)));
  const std::vector<C> log = scanner.CommandLog();
  EXPECT_EQ(log, (std::vector<C>{C::Open, C::Initialize, C::UnAdjust, C::SaveCalibration, C::StartVerification,
                                 C::Unknown}));
  EXPECT_STREQ(MulticamCommandName(C::SaveGreyToneValues), "SaveGreyToneValues");
}

}  // namespace
