// Operations and their events: only inside oxProcess, one a call, in order;
// the supersede rule; scans at a resolution and rectangle.
#include <gtest/gtest.h>

#include "optix_test_bus.h"

using namespace optix_test;
using pf::aspi::MulticamCommand;

namespace {

// Starts operations on the emulated scanner and compares the events that Record collects while
// oxProcess is polled. OpenScanner must come first, since it registers the callback that fills
// `events`; ProcessAll then polls until a call returns 0. The expected kinds are bare numbers: 10
// is the starting event, 0 scan data and 2 the normal end. The scan tests set the resolution and
// rectangle before oxCtrl_Analyse.
class EventsTest : public OptixBusTest {};

TEST_F(EventsTest, EachOperationReportsOneEventPerProcessCallEndingWithItsEnd) {
  const std::int32_t handle = OpenScanner();
  struct Case {
    const char* name;
    std::int32_t (*start)(std::int32_t);
    std::vector<std::int32_t> kinds;
  } cases[] = {
      {"Initialize", oxCtrl_Initialize, {10, 1, 2}},
      {"BasicCalibration", oxCtrl_StartBasicCalibration, {10, 9, 2}},
      {"LightProfile", oxCtrl_InitLightProfileScan, {10, 9, 2}},
      {"Stitch", oxCtrl_Stitch, {10, 11, 2}},
      {"Adjust", oxCtrl_Adjust, {10, 11, 2}},
      {"Cancel", oxCtrl_CancelCalibration, {10, 5, 2}},
      {"UnLoad", oxCtrl_UnLoad, {10, 6, 2}},
  };
  for (const Case& c : cases) {
    // The recorder only appends, so each case clears what the one before it left. Each operation
    // has also run to its end by then, so no start here supersedes another.
    events.clear();
    ASSERT_EQ(c.start(handle), OX_OK) << c.name;
    EXPECT_TRUE(events.empty()) << c.name << ": events come only inside oxProcess";
    // ProcessAll counts the calls that delivered something; equality with the list's length shows
    // one event a call.
    EXPECT_EQ(ProcessAll(), static_cast<int>(c.kinds.size())) << c.name;
    EXPECT_EQ(Kinds(events), c.kinds) << c.name;
  }
  EXPECT_EQ(oxProcess(), 0);
  EXPECT_EQ(oxCtrl_AdjustG5(handle), OX_ERR_REFUSED) << "a generation-4 scanner adjusts with Adjust";
}

TEST_F(EventsTest, AStartWhileAnOperationRunsSupersedesItSoTheWaitSeesOnlyItsOwnEnd) {
  const std::int32_t handle = OpenScanner();
  ASSERT_EQ(oxCtrl_Stitch(handle), OX_OK);
  // One call delivers only the stitch's starting event, which leaves it running when the
  // adjustment starts.
  ASSERT_EQ(oxProcess(), 1);
  ASSERT_EQ(oxCtrl_Adjust(handle), OX_OK);
  ProcessAll();
  // The second 10 is the adjustment's start. The stitch's 11 and 2 never arrive, yet its effect is
  // counted below: superseding drops the remaining events, not the effect.
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{10, 10, 11, 2}));
  EXPECT_EQ(scanner->EffectsApplied(MulticamCommand::Stitch), 1);
  EXPECT_EQ(scanner->EffectsApplied(MulticamCommand::Adjust), 1);
}

TEST_F(EventsTest, AScanDeliversItsLinesInOrderInEventsSizedByTheReadBuffer) {
  // Eight lines of 424 pixels: a line of each grey from 0 to 7 x 30.
  std::string ppm = "P6 424 8 255\n";
  // A line is 424 x 3 = 1272 bytes. Greys above 127 may turn negative as char, but the conversion
  // to BYTE restores them.
  for (int line = 0; line < 8; ++line) ppm.append(424 * 3, static_cast<char>(line * 30));
  std::string error;
  ASSERT_TRUE(scanner->LaySheetImage(std::vector<BYTE>(ppm.begin(), ppm.end()), 100, 0, 0, error)) << error;
  const std::int32_t handle = OpenScanner();
  // Room for exactly three lines, so eight lines arrive as 3, 3 and 2.
  ASSERT_EQ(oxReadProc_BufferAlloc(3 * 1272), OX_BUFFER_OK);
  ASSERT_EQ(hsScan_SetResolution(handle, 100), OX_OK);
  // Length 0 stands for the sheet's length, here its eight lines.
  ASSERT_EQ(hsScan_SetRect(handle, 0, 0, 424, 0), OX_OK);
  ASSERT_EQ(hsScan_SetImageFormat(handle, 2), OX_OK);
  ASSERT_EQ(hsScan_SetBlur(handle, 0), OX_OK);
  ASSERT_EQ(oxCtrl_Analyse(handle), OX_OK);
  ProcessAll();
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{10, 3, 4, 0, 0, 0, 2}));
  std::vector<std::int32_t> linesPerEvent;
  std::vector<std::uint8_t> firstBytes;
  for (const RecordedEvent& e : events) {
    if (e.kind != OX_EVENT_SCAN_DATA) continue;
    EXPECT_EQ(e.pixels, 424);
    linesPerEvent.push_back(e.lines);
    // The first byte of each line is its grey, so the collected bytes show the order of lines
    // across events as well as within one.
    for (int i = 0; i < e.lines; ++i) firstBytes.push_back(e.data[static_cast<std::size_t>(i) * 1272]);
  }
  EXPECT_EQ(linesPerEvent, (std::vector<std::int32_t>{3, 3, 2}));
  EXPECT_EQ(firstBytes, (std::vector<std::uint8_t>{0, 30, 60, 90, 120, 150, 180, 210}));
}

// The null length runs from the top to the sheet's end, 1 + 11 inches: 1200 lines at 100 dpi, 1728
// at 144. The full width of 3604 pixels at 100 dpi becomes 5189.76 at 144 and is cut to 5189. A
// rectangle past the right edge is clipped: from x 3500 only 104 pixels remain. Starting at y 200
// at 200 dpi leaves 2400 - 200 = 2200 lines.
TEST_F(EventsTest, TheRectangleIsInPixelsAtTheSetResolution) {
  LayPlainSheet(850, 1100, 200, 200, 200, 0, 1200);  // 8.5 x 11 inches, one inch down
  const std::int32_t handle = OpenScanner();
  struct Case {
    std::int32_t dpi, x, y, w, l;
    std::int32_t resolved[4];
  } cases[] = {
      {100, 0, 0, 0, 0, {0, 0, 3604, 1200}},   // null: full width, the sheet's length
      {50, 0, 0, 0, 0, {0, 0, 1802, 600}},
      {144, 0, 0, 0, 0, {0, 0, 5189, 1728}},
      {100, 400, 100, 424, 400, {400, 100, 424, 400}},
      {100, 3500, 0, 424, 10, {3500, 0, 104, 10}},
      {200, 0, 200, 0, 0, {0, 200, 7208, 2200}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(hsScan_SetResolution(handle, c.dpi), OX_OK);
    ASSERT_EQ(hsScan_SetRect(handle, c.x, c.y, c.w, c.l), OX_OK);
    // No expected value is -1, so an output that the call leaves unwritten fails the comparison.
    std::int32_t r[4] = {-1, -1, -1, -1};
    ASSERT_EQ(hsScan_GetRect(handle, &r[0], &r[1], &r[2], &r[3]), OX_OK);
    EXPECT_EQ(std::vector<std::int32_t>(r, r + 4), std::vector<std::int32_t>(c.resolved, c.resolved + 4))
        << c.dpi << " dpi, x " << c.x;
  }
  EXPECT_EQ(hsScan_SetResolution(handle, 0), OX_ERR_REFUSED);
  EXPECT_EQ(hsScan_SetRect(handle, -1, 0, 0, 0), OX_ERR_REFUSED);
  EXPECT_EQ(hsScan_SetImageFormat(handle, 1), OX_ERR_REFUSED);

  // A scan of the rectangle delivers exactly its lines.
  events.clear();
  ASSERT_EQ(hsScan_SetResolution(handle, 50), OX_OK);
  ASSERT_EQ(hsScan_SetRect(handle, 10, 40, 30, 20), OX_OK);
  ASSERT_EQ(oxCtrl_Analyse(handle), OX_OK);
  ProcessAll();
  int lines = 0;
  for (const RecordedEvent& e : events) {
    if (e.kind != OX_EVENT_SCAN_DATA) continue;
    EXPECT_EQ(e.pixels, 30);
    // Summing keeps the check independent of how the read buffer splits the scan into events.
    lines += e.lines;
  }
  EXPECT_EQ(lines, 20);
  EXPECT_EQ(events.back().kind, OX_EVENT_OPERATION_END);
}

TEST_F(EventsTest, ScannersTakeTurnsAndACallbackLessHandleStillEnds) {
  auto second = std::make_shared<pf::aspi::EmulatedMulticamScanner>();
  bus_->Attach(0, 5, second);
  const std::int32_t first = OpenScanner();
  const std::int32_t other = oxIterateScanners(OX_ITERATE_NEXT);
  ASSERT_EQ(oxScan_Open(other), OX_OK);
  ASSERT_EQ(oxCtrl_Initialize(first), OX_OK);
  ASSERT_EQ(oxCtrl_Initialize(other), OX_OK);
  // Three events for each scanner. Only the first has a callback, so three are recorded, and
  // Running below shows that the other operation ended too.
  EXPECT_EQ(ProcessAll(), 6);
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{10, 1, 2}));
  EXPECT_FALSE(second->Running());
}

}  // namespace
