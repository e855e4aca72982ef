// The black-and-white threshold page: the prescans it asks for and what it
// takes from them (the automatic threshold, the manual threshold dialog with
// the smoothed middle bin of some scanners), presets of its mode only, its
// log columns and registry section, the delayed threshold and filter size,
// and its two templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../machine/tests/scanner_bus_fixture.h"
#include "../../views/tests/views_test_support.h"
#include "basekit_ini.h"
#include "control_test_support.h"
#include "fake_panel_services.h"
#include "indexed_page_fakes.h"
#include "manual_threshold_dlg_resource.h"
#include "page_log_record.h"
#include "pf/afxdisp.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "plexor_optionsets.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_facade.h"
#include "rastra_imagedata.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_basic_resource.h"
#include "so_page_bw.h"
#include "temp_folder.h"
#include "page_picture.h"

namespace {

using views_test::PumpPending;
using views_test::RecordingOwner;

// The page with the manual threshold dialog scripted.
class ScriptedBwPage : public CSOPageBW {
 public:
  using CSOPageBW::CSOPageBW;
  // Stands in for the modal dialog: it records what the page offers and answers from confirm and
  // chosen. As with a real cancel, threshold is left untouched when confirm is 0. The 256 bins are
  // copied so that tests can look at them after the prescan has ended.
  int RunThresholdDialog(const std::int64_t* histogram, int& threshold) override {
    ++dialogs;
    shown.assign(histogram, histogram + 256);
    offered = threshold;
    if (confirm) threshold = chosen;
    return confirm;
  }
  // Writes the name the page compares against, which saves having a scanner with that product id.
  void SetProductId(const char* id) { m_strScannerName = id; }

  int dialogs = 0;
  std::vector<std::int64_t> shown;
  // Outside the threshold range 0 to 255, so it cannot be mistaken for a level the page offered.
  int offered = -1;
  int confirm = 1;
  int chosen = 77;
};

// The default of 128 is what a fresh page shows as its threshold. The value held by the set is a
// different matter: it stays 0 until the page writes to it.
CSBWThresholdOptionSet MakeThresholdSet() {
  CSBWThresholdOptionSet set;
  set.GetThreshold().SetRange(0, 255);
  set.GetThreshold().SetDefault(128);
  set.GetBlur().SetRange(1, 8);
  set.GetSharpen().SetRange(-3, 3);
  return set;
}

// Grey prescan lines: `count` pixels of each listed level.
struct LevelCount {
  unsigned char level;
  int count;
};

// Sends each entry as one line, a single row as wide as its count. The widths therefore differ
// from line to line, which does not matter to a histogram.
void FeedLines(CSOPageBasic& page, const std::vector<LevelCount>& levels) {
  for (const LevelCount& lc : levels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(lc.count), lc.level);
    CIImageData line(pixels.data(), lc.count, 1, CI_DT_GREY);
    page.PrescanLine(&line);
  }
}

// The threshold a detector of the test's own finds in the same lines.
int OwnDetectorThreshold(const std::vector<LevelCount>& levels) {
  // Asking a second detector keeps the expected level out of the tests. They check that the page
  // feeds its detector properly and uses the answer, and need no change if the level found for
  // these lines moves.
  std::unique_ptr<CFHistogramDetector> detector(rastra::CreateHistogramDetector(-1, nullptr));
  for (const LevelCount& lc : levels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(lc.count), lc.level);
    CIImageData line(pixels.data(), lc.count, 1, CI_DT_GREY);
    detector->Put(&line);
  }
  // Stays -1 if the detector reports nothing, so such a failure does not look like a valid level.
  int threshold = -1;
  detector->GetGrayThreshold(&threshold);
  return threshold;
}

// A dark group of 1600 pixels around 40 and a light one of 7500 around 200, with nothing between
// 50 and 190, which leaves a clear gap for a threshold.
const std::vector<LevelCount> kTwoHumps = {{30, 400}, {40, 900}, {50, 300}, {190, 2000}, {200, 4000}, {210, 1500}};

CScanPreset PresetOfMode(int mode) {
  CScanPreset preset(1, "p", 0);
  preset.SetScanMode(mode);
  return preset;
}

// Drives the page through its public calls, with or without a window. Declaration order counts:
// page_ comes last and is destroyed first, while the option set, panel, device and owner it was
// given still exist, and the clock outlives them all.
class BwPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(page_.SetNotifyWindow(&owner_));
    page_.SetOptionSet(&set_);
  }
  // The page's window goes before its parent in host_, and the pump then clears what both left in
  // the queue. Tests that never called Open have no window to destroy.
  void TearDown() override {
    if (page_.GetSafeHwnd()) page_.DestroyWindow();
    host_.reset();
    PumpPending();
  }
  void SetMethod(int method) {
    CScanPreset preset = PresetOfMode(kScanModeBwThreshold);
    // Fills the preset with the page's present values first, so that loading it again changes the
    // method and nothing else.
    page_.StorePreset(&preset);
    preset.SetAdjustmentMethod(method);
    ASSERT_EQ(page_.LoadPreset(&preset), 1);
  }
  // Creates the page from its real dialog template below a host window. Messages sent during
  // creation are dropped, so that tests count only their own.
  void Open() {
    host_ = std::make_unique<RecordingOwner>();
    ASSERT_TRUE(page_.Create(page_.GetTemplateId(), host_.get())) << "the page's window";
    PumpPending();
    owner_.received.clear();
  }
  // Moving the clock makes timers due; the pump is what delivers them to the page.
  void Advance(ULONGLONG milliseconds) {
    clock_.Advance(milliseconds);
    PumpPending();
  }
  void Type(int id, const char* text) {
    page_.SetDlgItemText(id, text);
    PumpPending();
  }
  // BM_CLICK works the button itself, so its state changes and the page gets the notification,
  // unlike CheckDlgButton, which only sets the mark.
  void Click(int id) {
    ::SendMessageA(::GetDlgItem(page_.m_hWnd, id), BM_CLICK, 0, 0);
    PumpPending();
  }

  PfManualClock clock_{5000};
  RecordingOwner owner_;
  std::unique_ptr<RecordingOwner> host_;
  CSBWThresholdOptionSet set_ = MakeThresholdSet();
  // The scan panel and its input device, for the pages that ask for them.
  indexed_page_test::FakeScanInputDevice device_;
  page_test::FakePanelServices panel_;
  ScriptedBwPage page_;
};

TEST_F(BwPage, OnlyTheHistogramMethodsAskForAGreyPrescan) {
  for (auto [method, needed] : {std::pair{0, 0}, {1, 1}, {2, 1}}) {
    SetMethod(method);
    // The kind is filled in even for method 0, which needs no prescan, so callers have to go by
    // the return value and not by the kind.
    int kind = -1;
    EXPECT_EQ(page_.NeedsPrescan(kind), needed) << "method " << method;
    EXPECT_EQ(kind, kPrescanGreyHistogram) << "method " << method;
  }
}

TEST_F(BwPage, AutomaticMethodTakesTheDetectorsThreshold) {
  SetMethod(kThresholdMethodHistogramAuto);
  // A prescan runs as BeginPrescan, one PrescanLine for each line, then EndPrescan, where 0 means
  // it was completed and 1 that it was aborted.
  page_.BeginPrescan();
  FeedLines(page_, kTwoHumps);
  ASSERT_EQ(page_.EndPrescan(0), 1);

  const int expected = OwnDetectorThreshold(kTwoHumps);
  // Guards the test itself: if the detector happened to find the default of 128, a page that did
  // nothing would pass.
  EXPECT_NE(expected, 128) << "the histogram moves the threshold";
  EXPECT_EQ(page_.GetThreshold(), expected);
  EXPECT_EQ(set_.GetThreshold().GetValue(), expected) << "the option set takes it";
  EXPECT_EQ(page_.dialogs, 0);
}

// A prescan whose lines are palette indexes (the input device delivers
// them with its palette, here a reversed grey ramp): the page counts them by
// the device's colours and finds the threshold of the same grey levels.
TEST_F(BwPage, PaletteLinesAreCountedByTheInputDevicesPalette) {
  indexed_page_test::FakeScanInputDevice& device = device_;
  std::vector<unsigned char> ramp(256);
  // Index i has the grey level 255 - i, so the palette runs backwards. Counting the raw indexes
  // would mirror the histogram and give another threshold.
  for (int i = 0; i < 256; ++i) ramp[static_cast<size_t>(i)] = static_cast<unsigned char>(255 - i);
  device.SetPalette(CIPalette(ramp.data(), ramp.data(), ramp.data(), 1, 256));
  panel_.device = &device;
  // The page reaches the device through its listener, so this has to be in place before
  // BeginPrescan, which is when the palette is taken.
  page_.SetListener(&panel_);
  SetMethod(kThresholdMethodHistogramAuto);
  page_.BeginPrescan();
  // The device's palette changes after the prescan began: the page keeps
  // the one it began with.
  device.SetPalette(CIPalette(0, 255));
  for (const LevelCount& lc : kTwoHumps) {
    // Level 30 is sent as index 225, which the palette of the start maps back to 30. The counts
    // thus equal those of the plain grey lines.
    std::vector<unsigned char> indexes(static_cast<size_t>(lc.count), static_cast<unsigned char>(255 - lc.level));
    CIImageData line(indexes.data(), lc.count, 1, CI_DT_PAL256_RGB);
    page_.PrescanLine(&line);
  }
  ASSERT_EQ(page_.EndPrescan(0), 1);
  EXPECT_EQ(page_.GetThreshold(), OwnDetectorThreshold(kTwoHumps));
}

TEST_F(BwPage, AbortedPrescanKeepsTheThreshold) {
  for (int method : {1, 2}) {
    SetMethod(method);
    const int before = page_.GetThreshold();
    page_.BeginPrescan();
    FeedLines(page_, kTwoHumps);
    // An abort returns 1, unlike a cancelled dialog, which returns 0. The lines collected so far
    // are dropped without a dialog and without touching the threshold.
    EXPECT_EQ(page_.EndPrescan(1), 1) << "method " << method;
    EXPECT_EQ(page_.GetThreshold(), before);
    EXPECT_EQ(page_.dialogs, 0);
    EXPECT_EQ(page_.EndPrescan(0), 1) << "the detector is gone: nothing to use, nothing refused";
  }
}

TEST_F(BwPage, ManualDialogChoosesOrCancels) {
  SetMethod(kThresholdMethodHistogramManual);
  page_.BeginPrescan();
  FeedLines(page_, kTwoHumps);
  page_.confirm = 1;
  page_.chosen = 150;
  EXPECT_EQ(page_.EndPrescan(0), 1);
  EXPECT_EQ(page_.dialogs, 1);
  EXPECT_EQ(page_.shown[200], 4000);
  EXPECT_EQ(page_.offered, OwnDetectorThreshold(kTwoHumps)) << "the dialog opens at the detector's threshold";
  EXPECT_EQ(page_.GetThreshold(), 150);
  EXPECT_EQ(set_.GetThreshold().GetValue(), 150);

  // Each prescan needs its own BeginPrescan, because the end of the last one used up the detector.
  page_.BeginPrescan();
  FeedLines(page_, kTwoHumps);
  page_.confirm = 0;
  // Differs from the 150 already set, so a page that took the level in spite of the cancel would
  // be noticed.
  page_.chosen = 20;
  EXPECT_EQ(page_.EndPrescan(0), 0) << "a cancelled dialog gives the scan nothing";
  EXPECT_EQ(page_.GetThreshold(), 150);
  EXPECT_EQ(set_.GetThreshold().GetValue(), 150);
}

TEST_F(BwPage, ProductPrefixSmoothsTheMiddleBin) {
  struct Case {
    const char* productId;
    std::int64_t middle;
  };
  // The id has to begin with the full prefix: a suffix is accepted, while a shorter id or one with
  // a letter in front is not. On a match bin 128 becomes the mean of its neighbours, (10 + 13) / 2
  // = 11 in whole numbers, in place of 5000.
  const Case cases[] = {{"MTX6600", 11}, {"MTX6600 B2", 11}, {"MTX660", 5000}, {"XMTX6600", 5000},
                        {"Unknown scanner", 5000}};
  SetMethod(kThresholdMethodHistogramManual);
  for (const Case& c : cases) {
    page_.SetProductId(c.productId);
    page_.BeginPrescan();
    FeedLines(page_, {{127, 10}, {128, 5000}, {129, 13}});
    page_.EndPrescan(0);
    ASSERT_EQ(page_.shown.size(), 256u);
    EXPECT_EQ(page_.shown[128], c.middle) << c.productId;
    // The neighbours keep their own counts; only the middle bin is replaced.
    EXPECT_EQ(page_.shown[127], 10) << c.productId;
  }
}

TEST_F(BwPage, PresetsOfItsModeOnly) {
  page_.SetBlurFilter(1, 4);
  CScanPreset preset(1, "p", 0);
  ASSERT_EQ(page_.StorePreset(&preset), 1);
  EXPECT_EQ(preset.GetScanMode(), kScanModeBwThreshold);
  EXPECT_EQ(page_.MatchesPreset(&preset), 1);

  // A preset of another mode is refused as a whole. The threshold 3 set below would show if any
  // part of it had been taken over.
  for (int mode : {1001, 1002, 1006}) {
    CScanPreset other = preset;
    other.SetScanMode(mode);
    other.SetThreshold(3);
    EXPECT_EQ(page_.LoadPreset(&other), 0) << mode;
    EXPECT_EQ(page_.MatchesPreset(&other), 0) << mode;
    EXPECT_EQ(page_.GetThreshold(), 128) << mode;
  }

  CScanPreset blur = preset;
  blur.SetBlurSize(8);
  EXPECT_EQ(page_.MatchesPreset(&blur), 0) << "blur on: the blur size counts";

  // The filter size is taken and compared only while a switch is on.
  CScanPreset sized = preset;
  // Both switches are still off, so the 9 neither spoils the match nor is loaded, and the page
  // stays at size 1. Once despeckle is on, the same preset brings the 9 along.
  sized.SetFilterSize(9);
  EXPECT_EQ(page_.MatchesPreset(&sized), 1);
  ASSERT_EQ(page_.LoadPreset(&sized), 1);
  EXPECT_EQ(page_.GetFilterSize(), 1);
  sized.SetDespeckleEnabled(1);
  sized.SetThreshold(90);
  sized.SetAdjustmentMethod(2);
  ASSERT_EQ(page_.LoadPreset(&sized), 1);
  EXPECT_EQ(page_.GetFilterSize(), 9);
  EXPECT_EQ(page_.GetThreshold(), 90);
  EXPECT_EQ(page_.GetThresholdMethod(), 2);
  EXPECT_EQ(set_.GetThreshold().GetValue(), 0) << "loading writes nothing into the option set";
  EXPECT_EQ(page_.MatchesPreset(&sized), 1);
}

TEST_F(BwPage, LogColumns) {
  suite_test::TempFolder folder{"bw-page-log"};
  struct Case {
    int method;
    int despeckle;
    int holes;
    const char* methodText;
    const char* despeckleColumn;
    const char* holesColumn;
  };
  // One filter size serves both columns: each shows 7 while its own switch is on and 0 while it is
  // off.
  const Case cases[] = {{0, 0, 0, "Manual", "0", "0"},
                        {1, 1, 0, "Histogram, auto", "7", "0"},
                        {2, 0, 1, "Histogram, manual", "0", "7"},
                        {0, 1, 1, "Manual", "7", "7"}};
  for (const Case& c : cases) {
    // Loading a preset sets every value the record depends on, so the one page can be used for all
    // cases without leftovers from the case before.
    CScanPreset preset = PresetOfMode(kScanModeBwThreshold);
    preset.SetThreshold(99);
    preset.SetAdjustmentMethod(c.method);
    preset.SetFilterSize(7);
    preset.SetDespeckleEnabled(c.despeckle);
    preset.SetHoleFillingEnabled(c.holes);
    ASSERT_EQ(page_.LoadPreset(&preset), 1);
    const std::string written = page_log_test::PageRecord(page_, folder.path());
    const std::string expected = page_log_test::ExpectedRecord(
        {{kLogThresholdMethod, c.methodText}, {kLogThresholdLevel, "99"}, {kLogDespeckleFilter, c.despeckleColumn},
         {kLogHoleFillingFilter, c.holesColumn}},
        folder.path());
    EXPECT_EQ(written, expected) << c.methodText << " " << c.despeckle << c.holes;
  }
}

TEST_F(BwPage, ValuesLiveInTheSectionOfThePage) {
  CXIni store;
  store.SetMainSection("Software\\BwPageTest\\scan");
  CScannerEntry entry(nullptr);
  // Comes before Attach, the call by which a page picks up its stored values.
  page_.SetInitialization(&store);
  ASSERT_EQ(page_.Attach(&entry), 1);
  CScanPreset preset = PresetOfMode(kScanModeBwThreshold);
  preset.SetThreshold(61);
  preset.SetAdjustmentMethod(1);
  preset.SetHoleFillingEnabled(1);
  preset.SetFilterSize(5);
  ASSERT_EQ(page_.LoadPreset(&preset), 1);
  page_.Detach();

  CXIni reader;
  reader.SetMainSection("Software\\BwPageTest\\scan");
  // The page has a section of its own below the scanner's name, so its values stay apart from
  // those kept directly in the scanner's section.
  reader.SetSection("Unknown scanner\\Page B/W");
  struct Key {
    const char* name;
    int value;
  };
  // The blur size is stored as well, although the test never sets it. Reading with a default of -1
  // tells a missing key from a stored 0, which matters for "Despeckle".
  for (const Key& key : {Key{"Threshold size", 61}, Key{"Threshold method", 1}, Key{"Hole filling", 1},
                         Key{"Despeckle", 0}, Key{"Despeckle and hole filling size", 5}, Key{"Blur size", 2}}) {
    int value = -1;
    reader.ReadValue(key.name, -1, value);
    EXPECT_EQ(value, key.value) << key.name;
  }

  ScriptedBwPage other;
  other.SetInitialization(&store);
  other.Attach(&entry);
  EXPECT_EQ(other.GetThreshold(), 61);
  EXPECT_EQ(other.GetFilterSize(), 5);
  other.Detach();
}

TEST_F(BwPage, TypedThresholdAppliesAfterTheQuietTime) {
  Open();
  // The texts arrive at 0, 300 and 600 ms, and each restarts the 600 ms quiet time. The change
  // therefore comes at 1200 ms and carries 140; a timer left running from the first key would have
  // applied something at 600 ms.
  for (const char* text : {"1", "14", "140"}) {
    Type(IDC_BW_THRESHOLD, text);
    Advance(300);
  }
  EXPECT_EQ(owner_.Of(kPageValuesChanged).size(), 0u);
  Advance(300);
  EXPECT_EQ(owner_.Of(kPageValuesChanged).size(), 1u);
  EXPECT_EQ(page_.GetThreshold(), 140);
  EXPECT_EQ(set_.GetThreshold().GetValue(), 140);
}

TEST_F(BwPage, MethodDecidesWhetherTheLevelIsTyped) {
  Open();
  const HWND edit = ::GetDlgItem(page_.m_hWnd, IDC_BW_THRESHOLD);
  EXPECT_TRUE(::IsWindowEnabled(edit));
  // The level can be typed with the manual method alone, since the other two take it from the
  // histogram. The clicks start and end at the manual method and so cover both disabling and
  // enabling.
  Click(IDC_BW_METHOD_HISTOGRAM_MANUAL);
  EXPECT_EQ(page_.GetThresholdMethod(), kThresholdMethodHistogramManual);
  EXPECT_FALSE(::IsWindowEnabled(edit));
  Click(IDC_BW_METHOD_HISTOGRAM_AUTO);
  EXPECT_EQ(page_.GetThresholdMethod(), kThresholdMethodHistogramAuto);
  EXPECT_FALSE(::IsWindowEnabled(edit));
  Click(IDC_BW_METHOD_MANUAL);
  EXPECT_EQ(page_.GetThresholdMethod(), kThresholdMethodManual);
  EXPECT_TRUE(::IsWindowEnabled(edit));
  EXPECT_EQ(owner_.Of(kPageValuesChanged).size(), 0u) << "the method alone applies nothing";
}

TEST_F(BwPage, FilterSizeReachesTheControlAfterTheQuietTime) {
  Open();
  Click(IDC_PAGE_DESPECKLE_ON);
  EXPECT_EQ(page_.GetDespeckle(), 1);
  // Removes what the click on the switch has sent, so that only the messages caused by typing are
  // counted.
  owner_.received.clear();
  // No clock time passes between the two texts, so the 3 is replaced before it can be sent and a
  // single message with 30 follows.
  for (const char* text : {"3", "30"}) Type(IDC_PAGE_DESPECKLE_SIZE, text);
  Advance(599);
  EXPECT_TRUE(owner_.Of(kPageDespeckleSize).empty());
  Advance(1);
  const auto sizes = owner_.Of(kPageDespeckleSize);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, 30u);
  EXPECT_EQ(page_.GetFilterSize(), 30);

  owner_.received.clear();
  // Sends the size and the switches regardless of what was sent before, whereas SetDespeckleSize
  // keeps quiet about an unchanged size.
  page_.SendDespeckleSettings();
  ASSERT_EQ(owner_.Of(kPageDespeckleSize).size(), 1u) << "resent even when unchanged";
  EXPECT_EQ(owner_.Of(kPageDespeckleSwitches).size(), 1u);
}

// The page's own manual threshold dialog, ended by its buttons: OK takes
// the level the dialog opened with (the detector's), Cancel gives 0.
class BwPageDialog : public control_test::RegisteredModuleTest, public ::testing::WithParamInterface<int> {
 protected:
  BwPageDialog() : RegisteredModuleTest(PANELHOST_MODULE) {}
  void SetUp() override {
    // The base prepares the module first. Control containment is then enabled before a dialog is
    // created, as MFC requires for dialogs that host ActiveX controls.
    RegisteredModuleTest::SetUp();
    AfxEnableControlContainer();
  }
};

TEST_P(BwPageDialog, ButtonsEndThePrescan) {
  CSBWThresholdOptionSet set = MakeThresholdSet();
  // The plain page and not the scripted one, so EndPrescan opens the real dialog.
  CSOPageBW page;
  page.SetOptionSet(&set);
  CScanPreset preset = PresetOfMode(kScanModeBwThreshold);
  page.StorePreset(&preset);
  preset.SetAdjustmentMethod(kThresholdMethodHistogramManual);
  ASSERT_EQ(page.LoadPreset(&preset), 1);
  page.BeginPrescan();
  FeedLines(page, kTwoHumps);
  // Neither 0 nor 1, so a call that never came back is not taken for an answer.
  int result = -1;
  // EndPrescan blocks in the dialog's modal loop, so the button has to be pressed from within that
  // loop. The first function looks for the dialog and presses; the second makes the blocking call.
  const bool driven = control_test::DriveModal(
      "manual threshold dialog",
      [&](HWND active) {
        // Returns false until the active window is the threshold dialog, recognised by one of its
        // controls. The press is then posted, not sent, so this function has returned before the
        // dialog closes.
        if (!active || !::GetDlgItem(active, IDC_THRESHOLD_LINEAR)) return false;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(GetParam(), BN_CLICKED), 0);
        return true;
      },
      [&] { result = page.EndPrescan(0); });
  ASSERT_TRUE(driven);
  if (GetParam() == IDOK) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(page.GetThreshold(), OwnDetectorThreshold(kTwoHumps));
    EXPECT_EQ(set.GetThreshold().GetValue(), page.GetThreshold());
  } else {
    // After a cancel the page keeps the default of 128, although the detector had already found
    // another level for these lines.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(page.GetThreshold(), 128);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, BwPageDialog, ::testing::Values(IDOK, IDCANCEL));

// The two templates: 131 for generation-4 scanners, 132 (with sharpening
// and blur) for generation 5.
class BwPageTemplates : public ::testing::TestWithParam<UINT> {};

TEST_P(BwPageTemplates, Picture) {
  PfManualClock clock{5000};
  RecordingOwner host;
  CSBWThresholdOptionSet set = MakeThresholdSet();
  CSOPageBW page(GetParam());
  page.SetOptionSet(&set);
  // Uses the id the page was constructed with, so the page and its dialog template agree.
  ASSERT_TRUE(page.Create(GetParam(), &host));
  page_picture::SaveShownPagePicture(page, host, "scan-page-" + std::to_string(GetParam()) + ".png");
  // The sharpening and blur controls exist in the second template only. A page on the first one
  // has to work without them, which the two checks below establish by looking for the windows.
  const bool filters = GetParam() == IDD_PAGE_BW_FILTERS;
  EXPECT_EQ(::GetDlgItem(page.m_hWnd, IDC_PAGE_SHARPEN_SLIDER) != nullptr, filters);
  EXPECT_EQ(::GetDlgItem(page.m_hWnd, IDC_PAGE_BLUR_ON) != nullptr, filters);
  page.DestroyWindow();
  PumpPending();
}

INSTANTIATE_TEST_SUITE_P(Generations, BwPageTemplates, ::testing::Values(IDD_PAGE_BW, IDD_PAGE_BW_FILTERS));

}  // namespace

namespace {

// On a scanner of the simulated bus the page takes the scanner's threshold
// set with its limits, and keeps its values under the product id.
class BwPageOnScanner : public scan_machine_test::ScannerBusTest {};

TEST_F(BwPageOnScanner, TakesTheScannersThresholdSet) {
  FindScanners({3}, pf::aspi::ScannerPreset::Gen4Bw);
  CScannerEntry entry((*set_)[0]);
  // Done before the option set is requested and before the page is attached, as both rely on what
  // the entry offers.
  entry.Prepare();
  ASSERT_NE(entry.GetBWThresholdOptionSet(), nullptr) << "the scanner offers b/w threshold scanning";
  CSOPageBW page;
  ASSERT_EQ(page.Attach(&entry), 1);
  // The page works on the entry's own set, not on a copy, so what it applies is visible through
  // the entry.
  EXPECT_EQ(page.GetOptionSet(), entry.GetBWThresholdOptionSet());
  const CXRestricted<int>& threshold = entry.GetBWThresholdOptionSet()->GetThreshold();
  // The limits are compared with those of the scanner's set and not with fixed numbers, so the
  // test holds for whatever range the simulated scanner reports.
  EXPECT_EQ(page.GetThresholdLower(), threshold.GetMin());
  EXPECT_EQ(page.GetThresholdUpper(), threshold.GetMax());
  CString name;
  page.GetScannerName(name);
  EXPECT_STRNE(name, "Unknown scanner");
  // Writes the page's values into the option set at once, without waiting for the quiet time that
  // typed changes go through.
  page.ApplyValues();
  EXPECT_EQ(threshold.GetValue(), page.GetThreshold());
  page.Detach();
  EXPECT_EQ(page.GetOptionSet(), nullptr);
}

}  // namespace
