// The emulated scanner scripted per test: warm-up, load and positioning
// polls, and the scan head that moves, reads and reports its position.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aspi_test_helpers.h"
#include "bytes.h"
#include "pf/aspi_simbus.h"

using namespace pf::aspi;
using aspi_test::ObjectPosition;
using aspi_test::Read;
using aspi_test::TestUnitReady;

namespace {

// What one poll reports: the sense word of TEST UNIT READY, or bytes 0 and
// 1 (scanner mode, media status) of READ 128.
struct Poll {
  bool unitReady;  // else READ 128
  WORD sense;      // TEST UNIT READY
  BYTE mode;       // READ 128
  BYTE media;
};

Poll UnitReady(WORD sense) { return {true, sense, 0, 0}; }
Poll Status(BYTE mode, BYTE media) { return {false, 0, mode, media}; }

void ExpectPolls(EmulatedScanner& scanner, const std::vector<Poll>& polls, const std::string& what) {
  int n = 0;
  for (const Poll& p : polls) {
    if (p.unitReady) {
      const Answer a = scanner.Execute(TestUnitReady());
      EXPECT_EQ(a.sense, p.sense) << what << ", poll " << n;
      const BYTE key = p.sense == 0x2900 ? kSenseUnitAttention : p.sense ? kSenseNotReady : kSenseNoSense;
      EXPECT_EQ(a.senseKey, key) << what << ", poll " << n;
    } else {
      const Answer a = scanner.Execute(Read(128, 0, 16));
      ASSERT_EQ(a.data.size(), 16u) << what;
      EXPECT_EQ(a.sense, 0) << what << ", poll " << n;
      EXPECT_EQ(a.data[0], p.mode) << what << ", poll " << n;
      EXPECT_EQ(a.data[1], p.media) << what << ", poll " << n;
    }
    ++n;
  }
}

// Without an image the status data reports no medium (0); the polls below
// report on top of it.
TEST(ScannerPollsTest, WarmUpCountsUnitReadyAndStatusPollsApart) {
  EmulatedScanner scanner(ScannerPreset::Gen5);
  ExpectPolls(scanner, {UnitReady(0), Status(1, 0)}, "before");
  scanner.SetWarmUp(2, 3);
  ExpectPolls(scanner,
              {UnitReady(0x2900), Status(3, 0), Status(3, 0), Status(1, 0), UnitReady(0x2900), UnitReady(0)},
              "mode 3");
  scanner.SetWarmUp(1);
  ExpectPolls(scanner, {Status(2, 0), Status(1, 0)}, "mode 2 by default");
}

TEST(ScannerPollsTest, EveryLoadKindTakesTheLoadPolls) {
  struct Case {
    const char* what;
    BYTE function;
    DWORD count;
  } cases[] = {{"load", 1, 0}, {"card load", 8, 0}, {"unload", 0, 0}, {"eject", 0, 0xFFFFFF}};
  for (const Case& c : cases) {
    EmulatedScanner scanner(ScannerPreset::Gen4Colour);
    scanner.Execute(ObjectPosition(2, 2400));
    scanner.SetLoadPolls(2);
    EXPECT_EQ(scanner.Execute(ObjectPosition(c.function, c.count)).sense, 0) << c.what;
    EXPECT_EQ(scanner.SheetPosition(), 0u) << c.what;
    ExpectPolls(scanner,
                {UnitReady(0x3A82), Status(1, 0x20), UnitReady(0x3A82), UnitReady(0), Status(1, 0x20), Status(1, 0)},
                c.what);
  }
}

TEST(ScannerPollsTest, MovesTakeThePositioningPollsOrNeverEnd) {
  EmulatedScanner scanner(ScannerPreset::Gen4Colour);
  scanner.SetLoadPolls(1);
  scanner.SetPositioningPolls(2);
  // A load takes no positioning polls, a move no load polls.
  scanner.Execute(ObjectPosition(1, 0));
  ExpectPolls(scanner, {UnitReady(0x3A82), UnitReady(0)}, "load");
  scanner.Execute(ObjectPosition(2, 600));
  EXPECT_EQ(scanner.SheetPosition(), 600u);
  EXPECT_EQ(scanner.LastObjectPosition(), (std::pair<BYTE, DWORD>{2, 600}));
  ExpectPolls(scanner, {Status(1, 0x22), UnitReady(0x3A83), UnitReady(0x3A83), Status(1, 0x22), UnitReady(0),
                        Status(1, 0)},
              "move");

  scanner.SetPositioningPolls(-1);
  scanner.Execute(ObjectPosition(2, 1200));
  for (int i = 0; i < 50; ++i) ExpectPolls(scanner, {UnitReady(0x3A83), Status(1, 0x22)}, "endless move");
  // A later OBJECT POSITION ends it.
  scanner.SetLoadPolls(0);
  scanner.Execute(ObjectPosition(1, 0));
  ExpectPolls(scanner, {UnitReady(0), Status(1, 0)}, "after the load");
}

// TEST UNIT READY reports one condition: warm-up before a load; the load
// polls wait for it. READ 128 shows both at once.
TEST(ScannerPollsTest, WarmUpComesBeforeALoad) {
  EmulatedScanner scanner(ScannerPreset::Gen4Colour);
  scanner.SetWarmUp(1);
  scanner.SetLoadPolls(1);
  scanner.Execute(ObjectPosition(1, 0));
  ExpectPolls(scanner, {UnitReady(0x2900), UnitReady(0x3A82), UnitReady(0), Status(2, 0x20), Status(1, 0)},
              "warm-up and load");
}

// A status scripted by the test keeps its other bytes under the polls.
TEST(ScannerPollsTest, ScriptedStatusUnderThePolls) {
  EmulatedScanner scanner(ScannerPreset::Gen5);
  std::vector<BYTE> status(16, 0);
  status[0] = 4;
  status[1] = 1;
  status[5] = 0x77;
  scanner.SetStatusData(status);
  scanner.SetWarmUp(1, 3);
  const std::vector<BYTE> warming = scanner.Execute(Read(128, 0, 16)).data;
  EXPECT_EQ(warming[0], 3);
  EXPECT_EQ(warming[1], 1);
  EXPECT_EQ(warming[5], 0x77);
  EXPECT_EQ(scanner.Execute(Read(128, 0, 16)).data, status);
}

}  // namespace

namespace {

using aspi_test::BufferStatus;
using aspi_test::Cdb;
using aspi_test::Scan;
using aspi_test::SetWindow;
using aspi_test::Window;

// A grey page two pixels wide and `height` lines high; every pixel of line
// k is 10 * k, so each delivered line tells where it came from.
std::vector<BYTE> TallPage(int height) {
  std::string pgm = "P2\n2 " + std::to_string(height) + "\n255\n";
  for (int k = 0; k < height; ++k) pgm += std::to_string(10 * k) + " " + std::to_string(10 * k) + "\n";
  return std::vector<BYTE>(pgm.begin(), pgm.end());
}

// The bytes of image lines, in the order given.
std::vector<BYTE> Lines(std::initializer_list<int> lines) {
  std::vector<BYTE> out;
  for (int k : lines) out.insert(out.end(), 2, static_cast<BYTE>(10 * k));
  return out;
}

struct Step {
  DWORD request;
  std::vector<BYTE> data;
  DWORD residue;
  WORD sense;
  DWORD position;  // the head afterwards, 1/1200 inch
};

class ScannerHeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(scanner.SetImage(TallPage(8), error)) << error;
  }
  // A grey window at 600 dpi over image lines 2 to 4 (1/1200 inch 4 to 10).
  std::vector<BYTE> GreyWindow(BYTE direction) { return Window(2, 8, 0, 600, 0, 4, 0, 6, direction); }

  void ExpectSteps(const std::vector<Step>& steps, const std::string& what) {
    int n = 0;
    for (const Step& step : steps) {
      const Answer a = scanner.Execute(Read(0, 0, step.request));
      EXPECT_EQ(a.data, step.data) << what << ", read " << n;
      EXPECT_EQ(a.residue, step.residue) << what << ", read " << n;
      EXPECT_EQ(a.sense, step.sense) << what << ", read " << n;
      EXPECT_EQ(a.endOfMedium, step.sense != 0) << what << ", read " << n;
      EXPECT_EQ(scanner.SheetPosition(), step.position) << what << ", read " << n;
      ++n;
    }
  }

  // Lines, bytes and position of GET DATA BUFFER STATUS, and its sense.
  struct Status {
    DWORD lines, bytes, position;
    WORD sense;
    bool operator==(const Status&) const = default;
  };
  Status BufferStatusNow() {
    const Answer a = scanner.Execute(BufferStatus());
    EXPECT_EQ(a.data.size(), 17u);
    return {Be16(a.data, 7), Be24(a.data, 9), Be32(a.data, 12), a.sense};
  }

  EmulatedScanner scanner{ScannerPreset::Gen4Colour};
};

TEST_F(ScannerHeadTest, ForwardFromTheTopOrFromAMovedHead) {
  struct Case {
    const char* what;
    std::optional<DWORD> move;  // OBJECT POSITION 2 before the scan
    std::vector<Step> steps;
  } cases[] = {
      {"from the top",
       std::nullopt,
       {{5, Lines({2, 3}), 1, 0, 8}, {5, Lines({4}), 3, 0x3B09, 10}, {5, {}, 0, 0x3B09, 10}}},
      {"a move above the window starts at its top", 2, {{6, Lines({2, 3, 4}), 0, 0, 10}, {2, {}, 0, 0x3B09, 10}}},
      {"a move inside", 6, {{2, Lines({3}), 0, 0, 8}, {6, Lines({4}), 4, 0x3B09, 10}}},
      {"a move below the window starts at its top", 14, {{6, Lines({2, 3, 4}), 0, 0, 10}}},
      {"a move to the window's end has nothing left", 10, {{6, {}, 0, 0x3B09, 10}}},
  };
  for (const Case& c : cases) {
    scanner.Execute(ObjectPosition(1, 0));
    if (c.move) scanner.Execute(ObjectPosition(2, *c.move));
    ASSERT_EQ(scanner.Execute(SetWindow(GreyWindow(0))).sense, 0);
    ASSERT_EQ(scanner.Execute(Scan()).sense, 0);
    ExpectSteps(c.steps, c.what);
  }
}

// Backward: from the line above the head up to the window's first line,
// each line as it is.
TEST_F(ScannerHeadTest, BackwardFromTheHeadToTheTop) {
  scanner.Execute(ObjectPosition(2, 10));
  scanner.Execute(SetWindow(GreyWindow(1)));
  scanner.Execute(Scan());
  ExpectSteps({{5, Lines({4, 3}), 1, 0, 6}, {5, Lines({2}), 3, 0x3B0A, 4}, {5, {}, 0, 0x3B0A, 4}}, "backward");

  // A head that stands at the top has nothing above it.
  scanner.Execute(ObjectPosition(2, 4));
  scanner.Execute(Scan());
  ExpectSteps({{2, {}, 0, 0x3B0A, 4}}, "at the top");

  // A backward SCAN without a move starts where the head stands: a prescan
  // turned at the bottom reads back up the page.
  scanner.Execute(ObjectPosition(1, 0));
  scanner.Execute(SetWindow(GreyWindow(0)));
  scanner.Execute(Scan());
  ExpectSteps({{6, Lines({2, 3, 4}), 0, 0, 10}}, "forward to the end");
  scanner.Execute(SetWindow(GreyWindow(1)));
  scanner.Execute(Scan());
  ExpectSteps({{6, Lines({4, 3, 2}), 0, 0, 4}, {2, {}, 0, 0x3B0A, 4}}, "scanned again backward");
}

// A new window during a scan turns it around at the head (the scan is not
// started again); a part of a line already sent is dropped.
TEST_F(ScannerHeadTest, WindowDuringAScanTurnsItAtTheHead) {
  scanner.Execute(SetWindow(GreyWindow(0)));
  scanner.Execute(Scan());
  ExpectSteps({{4, Lines({2, 3}), 0, 0, 8}, {1, {40}, 0, 0, 8}}, "forward");
  scanner.Execute(SetWindow(GreyWindow(1)));
  ExpectSteps({{2, Lines({3}), 0, 0, 6}, {4, Lines({2}), 2, 0x3B0A, 4}}, "backward");
  scanner.Execute(SetWindow(GreyWindow(0)));
  ExpectSteps({{6, Lines({2, 3, 4}), 0, 0, 10}}, "forward again");
}

// What the scanner holds is what is left in the read direction; a scan
// with nothing left ends the status with its end condition.
TEST_F(ScannerHeadTest, BufferStatusInTheReadDirection) {
  EXPECT_EQ(BufferStatusNow(), (Status{0, 0, 0, 0}));
  scanner.Execute(ObjectPosition(2, 6));
  EXPECT_EQ(BufferStatusNow(), (Status{0, 0, 6, 0}));

  scanner.Execute(SetWindow(GreyWindow(0)));
  scanner.Execute(Scan());
  EXPECT_EQ(BufferStatusNow(), (Status{2, 4, 6, 0}));
  scanner.Execute(Read(0, 0, 4));
  EXPECT_EQ(BufferStatusNow(), (Status{0, 0, 10, 0x3B09}));

  scanner.Execute(SetWindow(GreyWindow(1)));
  EXPECT_EQ(BufferStatusNow(), (Status{3, 6, 10, 0}));
  scanner.Execute(Read(0, 0, 1));  // half a line: one line, one byte left
  EXPECT_EQ(BufferStatusNow(), (Status{3, 5, 10, 0}));
  scanner.Execute(Read(0, 0, 5));
  EXPECT_EQ(BufferStatusNow(), (Status{0, 0, 4, 0x3B0A}));

  // A move ends the scan; the status is plain again.
  scanner.Execute(ObjectPosition(2, 0));
  EXPECT_EQ(BufferStatusNow(), (Status{0, 0, 0, 0}));
}

// At a resolution that does not divide 1200 a line and its position still
// convert both ways as the device layer converts them: a move to line k
// (k * 1200 / resolution, truncated) starts the scan at line k, and the
// position after a read gives the next line when truncated back.
TEST_F(ScannerHeadTest, LinesAndPositionsAtAnOddResolution) {
  constexpr DWORD kResolution = 254;
  std::string error;
  ASSERT_TRUE(scanner.SetImage(TallPage(25), error)) << error;
  scanner.Execute(SetWindow(Window(2, 8, 0, kResolution)));
  for (int k = 1; k < 24; ++k) {
    scanner.Execute(ObjectPosition(2, static_cast<DWORD>(k) * 1200 / kResolution));
    scanner.Execute(Scan());
    EXPECT_EQ(scanner.Execute(Read(0, 0, 2)).data, Lines({k})) << k;
    EXPECT_EQ(scanner.SheetPosition() * kResolution / 1200, static_cast<DWORD>(k + 1)) << k;
  }
}

// The aperture-card scanner counts its position in 1/178758 of its travel,
// and holds at most the 48,000 bytes of the buffer its long INQUIRY answer
// reports: whole lines of 1000 bytes (the card, centred on the glass of
// 3000 pixels at 1200 dpi, from its left edge at pixel 1000).
TEST(CardScannerTest, OwnPositionUnitAndBufferSize) {
  EmulatedScanner card(ScannerPreset::ApertureCard);
  card.Execute(ObjectPosition(2, 1200));
  EXPECT_EQ(card.SheetPosition(), 1200u);
  EXPECT_EQ(Be32(card.Execute(BufferStatus()).data, 12), 178758u);

  std::string pgm = "P5\n1000 100\n255\n";
  std::vector<BYTE> page(pgm.begin(), pgm.end());
  page.resize(page.size() + 100000, 0x80);
  std::string error;
  ASSERT_TRUE(card.SetImage(page, error)) << error;
  card.Execute(ObjectPosition(1, 0));
  card.Execute(SetWindow(Window(2, 8, 0, 1200, 1000)));
  card.Execute(Scan());
  const std::vector<BYTE> status = card.Execute(BufferStatus()).data;
  EXPECT_EQ(Be16(status, 7), 48u);
  EXPECT_EQ(Be24(status, 9), 48000u);
}

}  // namespace
