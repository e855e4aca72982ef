// The speckle and resize commands on a real viewer control: the dialogs
// start from the view's filter log and keep the accepted values there; the
// image is read again from its file with every logged filter; Cancel and
// failures leave what they must.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "askbox_filters_resource.h"
#include "bxl_common_dialogs.h"
#include "filter_log.h"
#include "filter_test_support.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "rastra_facade.h"
#include "reapply_view_filters.h"
#include "vengine_bmpfile.h"
#include "vengine_logger.h"
#include "vengine_view.h"
#include "viewpane_ids.h"
#include "window_picture.h"

namespace {

using namespace filter_test;
using Rows = std::vector<std::vector<std::uint32_t>>;

// White with black single pixels every 8 pixels and a black 16 x 16 block
// at (32, 32).
std::uint32_t SpecksAndBlock(int x, int y) {
  // The block is tested first, so a speck position inside it adds no black pixel of its own.
  if (x >= 32 && x < 48 && y >= 32 && y < 48) return 0;
  return (x % 8 == 3 && y % 8 == 5) ? 0 : 1;
}

// Counts the samples equal to 0, so it fits images where index 0 is black, as in the 1-bit and
// grey test files.
int Black(const Rows& rows) {
  int n = 0;
  for (const auto& row : rows)
    for (std::uint32_t v : row) n += v == 0 ? 1 : 0;
  return n;
}

std::string Text(HWND dialog, int id) {
  char text[64] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Runs the commands through their real dialogs and reads the outcome back from the engine and its
// filter log. A test calls OpenImage first unless it wants a viewer without an engine.
class FilterCommands : public ViewerTest {
 protected:
  // Opens a new image file of the given kind.
  void OpenImage(std::int32_t type, int width, int height, const PixelFn& pixel) {
    // The counter gives each image of a test its own name, so opening a second one does not
    // overwrite the file that re-reads of the first depend on.
    path = folder.path() + "/image" + std::to_string(++files) + ".bmp";
    ASSERT_TRUE(WriteBmp(path, type, width, height, pixel));
    ASSERT_TRUE(Open(path));
    ASSERT_NE(Engine(), nullptr);
  }
  // The speckle command with the values typed in and the button pressed;
  // `seen` gets the values the dialog opened with.
  int Speckle(int size, bool despeckle, bool holeFilling, int button = IDOK, std::string* seen = nullptr,
              const char* picture = nullptr) {
    // Stays -1 if the command never runs, which no expected answer of 0 or 1 can match.
    int result = -1;
    EXPECT_TRUE(DriveDialog(
        "the speckle dialog",
        [&](HWND dialog) {
          // Read before the fields are overwritten below, so it shows what the command itself put
          // there. The order is size, despeckle, hole filling: "3,1,0" is size 3 with only
          // despeckle ticked.
          if (seen)
            *seen = Text(dialog, IDC_SPECKLE_SIZE) + "," +
                    std::to_string(::IsDlgButtonChecked(dialog, IDC_SPECKLE_DESPECKLE)) + "," +
                    std::to_string(::IsDlgButtonChecked(dialog, IDC_SPECKLE_HOLE_FILLING));
          if (picture) {
            EXPECT_TRUE(SaveWindowPicture(dialog, picture).saved);
          }
          ::SetDlgItemTextA(dialog, IDC_SPECKLE_SIZE, std::to_string(size).c_str());
          ::CheckDlgButton(dialog, IDC_SPECKLE_DESPECKLE, despeckle ? BST_CHECKED : BST_UNCHECKED);
          ::CheckDlgButton(dialog, IDC_SPECKLE_HOLE_FILLING, holeFilling ? BST_CHECKED : BST_UNCHECKED);
        },
        button, [&] { result = BxlCommonDialogs().DoSpeckleFilter(&viewer); }));
    return result;
  }
  // Works as Speckle does with the one percent field: the opening value is read first, then the
  // new one is typed and the button pressed. The command's own answer is returned, also after
  // Cancel.
  int Resize(int percent, int button = IDOK, std::string* seen = nullptr, const char* picture = nullptr) {
    int result = -1;
    EXPECT_TRUE(DriveDialog(
        "the resize dialog",
        [&](HWND dialog) {
          if (seen) *seen = Text(dialog, IDC_RESIZE_PERCENT);
          if (picture) {
            EXPECT_TRUE(SaveWindowPicture(dialog, picture).saved);
          }
          ::SetDlgItemTextA(dialog, IDC_RESIZE_PERCENT, std::to_string(percent).c_str());
        },
        button, [&] { result = BxlCommonDialogs().DoResizeImage(&viewer); }));
    return result;
  }
  // Records of the view's log as (type, first value).
  std::vector<std::pair<std::int32_t, std::int32_t>> Records() {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    OCHANDLE log = FindFilterLog(Engine());
    auto next = ocMethodAs<OcLoggerEnumFn>(log, "mEnum");
    // A null record asks for the first one, and each record then leads to the next until null
    // comes back.
    for (OCHANDLE r = next(log, nullptr); r; r = next(log, r)) {
      std::int32_t first = 0;
      // Only 4 bytes are asked for, which is enough for both record types: a scale record holds
      // just the percent, and a speckle record starts with its size. The speckle flags are
      // therefore not compared by tests that use Records.
      ocMethodAs<OcLogRecordGetDataFn>(r, "mGetData")(r, 4, &first);
      out.emplace_back(ocMethodAs<OcLogRecordGetTypeFn>(r, "mGetType")(r), first);
    }
    return out;
  }
  // Counts the filter logs in the engine's subtree. FindFilterLog alone could not show that a
  // command had made a second log beside the first.
  int LogsUnderEngine() {
    int n = 0;
    for (OCHANDLE o = ocEnum(Engine(), nullptr, 1); o; o = ocEnum(Engine(), o, 1)) n += ocGetID(o) == 0x36d3b921u;
    return n;
  }

  std::string path;
  int files = 0;
};

// Alternates the two commands so that each finds both its own earlier record and the other's. The
// opening values prove what was logged: the second resize opens at 100, the second speckle at
// 3,1,0, and the last resize at 50.
TEST_F(FilterCommands, TheFirstCommandMakesTheLogAndLaterOnesReplaceOnlyTheirRecord) {
  OpenImage(OCBMP_8BIT, 40, 30, GreyPattern);
  std::string seen;
  EXPECT_EQ(Resize(100, IDOK, &seen, "askbox-resize-image-133.png"), 1);
  EXPECT_EQ(seen, "100") << "a first resize opens at 100 %";
  EXPECT_EQ(LogsUnderEngine(), 1);
  EXPECT_EQ(Speckle(3, true, false, IDOK, &seen, "askbox-speckle-filter-132.png"), 1);
  EXPECT_EQ(seen, "0,0,0") << "a first speckle command opens with size 0 and both boxes clear";
  EXPECT_EQ(Resize(50, IDOK, &seen), 1);
  EXPECT_EQ(seen, "100");
  EXPECT_EQ(Speckle(4, false, true, IDOK, &seen), 1);
  EXPECT_EQ(seen, "3,1,0") << "the dialog starts from the logged record";
  EXPECT_EQ(LogsUnderEngine(), 1) << "the second command finds the log again";
  // Each type appears once with its latest value: 100 gave way to 50 and 3 to 4. The order counts
  // in this comparison, and the speckle command ran last.
  const std::vector<std::pair<std::int32_t, std::int32_t>> want = {{0x36d3b922, 50}, {0x36d3b923, 4}};
  EXPECT_EQ(Records(), want);
  Resize(75, IDOK, &seen);
  EXPECT_EQ(seen, "50");
}

// A typed size must not start the filter by itself; one of the two boxes has to be ticked. The
// same size 4 is used for both runs, so the flag is the only difference between them.
TEST_F(FilterCommands, ASpeckleRecordWithBothFlagsClearFiltersNothing) {
  OpenImage(OCBMP_1BIT, 64, 64, SpecksAndBlock);
  const Rows original = EngineRows(Engine());
  // The grid has 8 x 8 specks in 64 x 64 pixels. Those at x 35 and 43 with y 37 and 45 fall inside
  // the block, which leaves 60, so the image starts with 256 + 60 = 316 black pixels.
  const int specks = 8 * 8 - 2 * 2;  // the block hides four of them
  ASSERT_EQ(Black(original), 16 * 16 + specks);
  EXPECT_EQ(Speckle(4, false, false), 1);
  EXPECT_EQ(EngineRows(Engine()), original) << "a size alone does nothing";
  EXPECT_EQ(Speckle(4, true, false), 1);
  EXPECT_EQ(Black(EngineRows(Engine())), 16 * 16) << "the specks go, the block stays";
}

// The second command must not drop the first one's effect. Resize reads the file again, specks
// included, so they stay away only if the logged speckle record is applied along with the new
// scale.
TEST_F(FilterCommands, SpeckleThenResizeAppliesBoth) {
  OpenImage(OCBMP_1BIT, 64, 64, SpecksAndBlock);
  ASSERT_EQ(Speckle(4, true, false), 1);
  ASSERT_EQ(Resize(50), 1);
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(32, 32));
  const Rows rows = EngineRows(Engine());
  // The 16 x 16 block becomes 8 x 8, that is 64 black pixels. A surviving speck would raise the
  // count.
  EXPECT_EQ(Black(rows), 8 * 8) << "the block at half size and no speck";
}

// Each re-read starts from the file and not from the pixels on show. Scaling the 20 x 15 image
// back up could not bring back the exact rows, so equality with the original proves where they
// came from.
TEST_F(FilterCommands, TheFileRoadAt100PercentRestoresTheFilesSize) {
  OpenImage(OCBMP_8BIT, 40, 30, GreyPattern);
  const Rows original = EngineRows(Engine());
  ASSERT_EQ(Resize(50), 1);
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(20, 15));
  ASSERT_EQ(Resize(100), 1);
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(40, 30));
  EXPECT_EQ(EngineRows(Engine()), original) << "no scale filter at 100 %";
}

// The resize to 50 % comes first so that there is a record and an image unlike the file's. A
// Cancel that logged its values or read the file again with them would then show in the records,
// rows or size.
TEST_F(FilterCommands, CancelLeavesLogAndImageAndAnswers1) {
  OpenImage(OCBMP_8BIT, 40, 30, GreyPattern);
  ASSERT_EQ(Resize(50), 1);
  const Rows before = EngineRows(Engine());
  const auto records = Records();
  // A cancelled dialog counts as success, so 1 does not tell a caller that anything changed. The
  // typed values differ from the logged ones to expose a Cancel that keeps them.
  EXPECT_EQ(Speckle(9, true, true, IDCANCEL), 1);
  EXPECT_EQ(Resize(200, IDCANCEL), 1);
  EXPECT_EQ(Records(), records);
  EXPECT_EQ(EngineRows(Engine()), before);
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(20, 15));
}

// A width that scales to nothing is refused: 1 % of 40 is 0.4, which leaves no whole pixel, while
// 1 % of 300 still gives 3 rows. The old size and rows must survive the refusal.
TEST_F(FilterCommands, AResizeTheEngineCannotTakeAnswers0AndKeepsTheImage) {
  OpenImage(OCBMP_8BIT, 40, 300, GreyPattern);
  const Rows original = EngineRows(Engine());
  EXPECT_EQ(Resize(1), 0) << "1 % of 40 x 300: three rows of no pixels";
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(40, 300));
  EXPECT_EQ(EngineRows(Engine()), original);
  // The record is written before the re-read is tried and is not taken back when that fails, so
  // the next resize dialog would open at 1.
  EXPECT_EQ(Records(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x36d3b922, 1}}))
      << "the value stays in the log";
}

// Covers the two things a re-read needs, an engine and a readable source. The calls without an
// engine must come before OpenImage gives the viewer one.
TEST_F(FilterCommands, WithoutAnImageOrItsFileTheReReadAnswers0) {
  EXPECT_EQ(ReapplyViewFilters(viewer), 0) << "no engine";
  // The dialog still opens here and OK is pressed; only the work after it fails.
  EXPECT_EQ(Resize(50), 0) << "no engine, no log";
  OpenImage(OCBMP_8BIT, 40, 30, GreyPattern);
  const Rows original = EngineRows(Engine());
  // The engine already holds the pixels, so the image on show survives the loss of its file.
  std::filesystem::remove(path);
  EXPECT_EQ(Resize(50), 0) << "the file is gone";
  EXPECT_EQ(EngineRows(Engine()), original);
}

TEST_F(FilterCommands, AReadThatFailsMidwayAnswers0AndKeepsTheLinesRead) {
  // Larger than the reader's first chunk, so that rows are read after the open.
  constexpr int kWidth = 1000, kHeight = 400, kCut = 100;
  // The two fills mark the origin of a row: 10 is from the first opening and 200 from the re-read.
  // The file is rewritten under the same name after the viewer has loaded the old content.
  OpenImage(OCBMP_8BIT, kWidth, kHeight, [](int, int) { return 10u; });
  ASSERT_TRUE(WriteBmp(path, OCBMP_8BIT, kWidth, kHeight, [](int, int) { return 200u; }));
  std::unique_ptr<CFInputDevice> device(rastra::CreateInputFile(path.data()));
  // The device is opened while the file is still whole, so the failure comes in the middle of the
  // rows and not at the open.
  ASSERT_TRUE(device && device->Open(0));
  // The file loses its last rows while it is read.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - kCut * kWidth);
  // The cut is exactly 100 rows, as 1000 one-byte pixels fill a multiple of 4 bytes and need no
  // padding. ReapplyFromFile is called directly because the test has to shorten the file between
  // opening and reading.
  EXPECT_EQ(ReapplyFromFile(viewer, Engine(), *device), 0);
  device->Close();
  EXPECT_EQ(EngineRow(Engine(), 0), std::vector<std::uint32_t>(kWidth, 200u)) << "the lines read stay";
  EXPECT_EQ(EngineRow(Engine(), kHeight - 1), std::vector<std::uint32_t>(kWidth, 10u))
      << "the lines not read are the old ones";
}

// With the clock held still the run cannot reach a tick, however slow the machine is, so the
// result does not depend on real time.
TEST_F(FilterCommands, AQuickReReadSendsOnlyTheFinalProgressAndNoWaitCursor) {
  PfManualClock clock;  // held still: no tick can come
  OpenImage(OCBMP_8BIT, 40, 30, GreyPattern);
  // The record goes straight into the log, so no dialog is opened and ReapplyViewFilters is the
  // only step under test.
  ASSERT_TRUE(ReplaceScaleRecord(FindOrCreateFilterLog(Engine()), ScaleLogRecord{50}));
  // Drops whatever was fired while the image was opened; the comparison below is for the whole
  // vector.
  progress.clear();
  EXPECT_EQ(ReapplyViewFilters(viewer), 1);
  EXPECT_EQ(progress, (std::vector<std::pair<LONG, LONG>>{{100, 100}}));
  // UiMode given again sets the tool's cursor; the wait cursor never came.
  EXPECT_NE(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(20, 15));
}

}  // namespace

namespace {

using namespace filter_test;

// A cropped image: the viewer's temporary image is the source of the re-read.
class CroppedImage : public ViewerTest {
 protected:
  // Opens a 40 x 30 grey image and crops (x0, y0) to (x1, y1) with the
  // select tool dragged over the window at 1:1.
  void OpenAndCrop(int x0, int y0, int x1, int y1) {
    const std::string path = folder.path() + "/crop-source.bmp";
    ASSERT_TRUE(WriteBmp(path, OCBMP_8BIT, 40, 30, GreyPattern));
    ASSERT_TRUE(Open(path));
    BOOL done = FALSE;
    // Sets the 1:1 scale, so that one window pixel of the drag is one image pixel.
    viewer.InvokeHelper(viewer_dispid::kScaleClear, DISPATCH_METHOD, VT_BOOL, &done, VTS_NONE);
    viewer.SetUiMode(viewer.TranslateMethod("Tools select"));
    double left = 0, top = 0, right = 0, bottom = 0;
    ocMethodAs<OcViewGetExtentFn>(Engine(), "mGetExtent")(Engine(), &left, &top, &right, &bottom);
    // The image need not start at the window's corner. The extent's left and top are added to each
    // image coordinate to get the window point for the mouse messages.
    const int ox = static_cast<int>(left), oy = static_cast<int>(top);
    ::PfPostInputMessage(viewer.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ox + x0, oy + y0));
    ::PfPostInputMessage(viewer.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ox + x1, oy + y1));
    ::PfPostInputMessage(viewer.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(ox + x1, oy + y1));
    // The mouse messages are only queued until now. They have to be handled before the crop, or
    // there would be no selection to cut out.
    control_test::PumpPending();
    viewer.InvokeHelper(viewer_dispid::kBxlCrop, DISPATCH_METHOD, VT_BOOL, &done, VTS_NONE);
    ASSERT_TRUE(done) << "the crop";
    // Makes sure the viewer is really on the crop file; otherwise the re-read would use the opened
    // BMP and the test would prove nothing about crops.
    ASSERT_TRUE(viewer.IsMethodActivated(viewer.TranslateMethod("Flag crop file")));
  }
};

// Takes the crop's size and rows from the engine as the reference, then runs 100 % before 50 %.
// The first run must change nothing, and the second must halve the crop's size and not that of the
// 40 x 30 source.
TEST_F(CroppedImage, AScaleOf100IsAFilterOfTheSameSizeOnTheCrop) {
  // A failed ASSERT in the helper only leaves the helper, so the wrapper is needed to stop the
  // test too.
  ASSERT_NO_FATAL_FAILURE(OpenAndCrop(4, 6, 24, 16));
  const auto size = EngineSize(Engine());
  const auto rows = EngineRows(Engine());
  ASSERT_TRUE(ReplaceScaleRecord(FindOrCreateFilterLog(Engine()), ScaleLogRecord{100}));
  EXPECT_EQ(ReapplyViewFilters(viewer), 1);
  EXPECT_EQ(EngineSize(Engine()), size);
  EXPECT_EQ(EngineRows(Engine()), rows);
  ASSERT_TRUE(ReplaceScaleRecord(FindOrCreateFilterLog(Engine()), ScaleLogRecord{50}));
  EXPECT_EQ(ReapplyViewFilters(viewer), 1);
  EXPECT_EQ(EngineSize(Engine()), std::make_pair(size.first / 2, size.second / 2));
}

}  // namespace
