// The adaptive black-and-white pages: the level's slider ticks, edit and
// delayed application, a level the option set does not list (kept, not
// written), the filter size sent at once (1002) or after the quiet time
// (1003), the background level, presets of each page's own mode, the log
// columns, the registry sections and the seven templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "basekit_ini.h"
#include "page_fixture.h"
#include "page_log_record.h"
#include "page_picture.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_adaptive_pages.h"
#include "so_page_basic_resource.h"
#include "temp_folder.h"
#include "views_test_support.h"

namespace {

using views_test::PumpPending;
using views_test::RecordingOwner;

// Drives the adaptive pages as an operator would and checks what reaches the option set, the
// notify window, presets, the registry and the log. A test gives an option set its limits, makes a
// page over it, opens the page in a host window and then types or scrolls. Time passes on a manual
// clock, so the 600 milliseconds of quiet before a value applies are stepped exactly. The tests of
// presets, log columns and registry sections use pages without a window, and the last group
// creates each template and saves its picture.
template <class Set>
void GiveLimits(Set& set, int levelLower, int levelUpper) {
  set.AdaptiveLevel.SetRange(levelLower, levelUpper);
  set.GetBlur().SetRange(1, 8);
  set.GetSharpen().SetRange(-3, 3);
}

// A page in a window of its own host, with the manual clock and the
// notify window recording what the page sends.
class AdaptivePageTest : public page_test::PageFixture {
 protected:
  // The window goes first, while its page object still exists, and the page is freed afterwards.
  void TearDown() override {
    if (page_) DestroyPage(*page_);
    owned_.reset();
  }
  // The fixture owns the page, so its window goes before the page does.
  template <class Page>
  Page& Make(CSBasicOptionSet& set) {
    // A test may call this repeatedly. The earlier page's window has to go before the assignment
    // to the owner below frees that page.
    if (page_) DestroyPage(*page_);
    auto page = std::make_unique<Page>();
    // The reference stays valid after the move, because moving the pointer does not move the page.
    Page& made = *page;
    owned_ = std::move(page);
    Use(made, set);
    return made;
  }
  // Keeps a plain pointer without taking ownership. The notify window and the option set are in
  // place before Open creates the window.
  void Use(CSOPageBasicAdaptive& page, CSBasicOptionSet& set) {
    page_ = &page;
    page.SetNotifyWindow(&owner_);
    page.SetOptionSet(&set);
  }
  // Creating the window may itself announce values, so the record is cleared at the end and later
  // counts cover only what the test does. A failed ASSERT here leaves this function but not the
  // calling test.
  void Open() {
    ASSERT_TRUE(page_->Create(page_->GetTemplateId(), &host_)) << "the page's window";
    PumpPending();
    owner_.received.clear();
  }
  // Replacing the text stands in for typing, and pumping lets the page handle the change before
  // the test goes on.
  void Type(int id, const char* text) {
    page_->SetDlgItemText(id, text);
    PumpPending();
  }
  std::string Text(int id) {
    CString text;
    page_->GetDlgItemText(id, text);
    return std::string(text);
  }
  HWND Slider() { return ::GetDlgItem(page_->m_hWnd, IDC_ADAPTIVE_LEVEL_SLIDER); }

  RecordingOwner host_;
  CSOPageBasicAdaptive* page_ = nullptr;
  std::unique_ptr<CSOPageBasicAdaptive> owned_;
};

TEST_F(AdaptivePageTest, TicksOnlyForRangesAboveTwenty) {
  struct Case {
    int lower;
    int upper;
    LRESULT ticks;
  };
  // Without ticks the slider counts only its two ends.
  const Case cases[] = {{-3, 6, 2}, {0, 20, 2}, {0, 21, 5}, {0, 39, 8}};
  for (const Case& c : cases) {
    CSBWAdaptivePhotoOptionSet set;
    GiveLimits(set, c.lower, c.upper);
    CSOPageBWAdaptivePhoto& page = Make<CSOPageBWAdaptivePhoto>(set);
    Open();
    // The range is set again on the open window, so the ticks of a live slider are checked as
    // well.
    page.SetLevelRange(c.lower, c.upper);
    // The counts include the two ends, so 5 and 8 mean three and six ticks between them. A span of
    // 20 still has none and 21 is the first with ticks.
    EXPECT_EQ(::SendMessageA(Slider(), TBM_GETNUMTICS, 0, 0), c.ticks) << c.lower << ".." << c.upper;
    EXPECT_EQ((::GetWindowLongA(Slider(), GWL_STYLE) & TBS_NOTICKS) != 0, c.ticks == 2);
    EXPECT_EQ(::SendMessageA(Slider(), TBM_GETRANGEMAX, 0, 0), c.upper);
  }
}

TEST_F(AdaptivePageTest, LevelOutsideTheAllowedListIsKeptButNotWritten) {
  CXIni store;
  store.SetMainSection("Software\\AdaptivePageTest\\scan");
  CSBWAdaptiveGrayOptionSet set;
  GiveLimits(set, -3, 6);
  // The scanner accepts these levels only.
  set.AdaptiveLevel.m_bRange = false;
  set.AdaptiveLevel.m_bList = true;
  // The level 2 lies inside the range of -3 to 6 but is missing from this list, so it can be typed
  // and shown but not accepted by the set.
  for (int level : {-3, 0, 3, 6}) set.AdaptiveLevel.AddAllowedValue(level);
  CScannerEntry entry(nullptr);
  CSOPageBWAdaptiveGray& page = Make<CSOPageBWAdaptiveGray>(set);
  page.SetInitialization(&store);
  ASSERT_EQ(page.Attach(&entry), 1);
  page.SetOptionSet(&set);
  Open();

  Type(IDC_ADAPTIVE_LEVEL, "2");
  EXPECT_EQ(page.GetLevel(), 2) << "the edit's level is taken at once";
  EXPECT_EQ(::SendMessageA(Slider(), TBM_GETPOS, 0, 0), 2);
  // The quiet time is over and the change is announced, yet the set still holds its earlier 0
  // because it refuses 2.
  Advance(600);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(set.AdaptiveLevel.GetValue(), 0) << "2 is not among the scanner's levels";
  Type(IDC_ADAPTIVE_LEVEL, "3");
  Advance(600);
  EXPECT_EQ(set.AdaptiveLevel.GetValue(), 3);
  // Trying 2 again after an accepted 3 shows that a refused level leaves the last accepted one in
  // place.
  Type(IDC_ADAPTIVE_LEVEL, "2");
  Advance(600);
  EXPECT_EQ(set.AdaptiveLevel.GetValue(), 3);

  page.DestroyWindow();
  // The page is detached before the registry is read, and the reading goes through a second
  // object, so the value comes from the store and not from the page.
  page.Detach();
  CXIni reader;
  reader.SetMainSection("Software\\AdaptivePageTest\\scan");
  reader.SetSection("Unknown scanner\\Page B/W Adaptive Gray");
  // -100 lies outside the levels used here, so a missing entry cannot pass for a stored one.
  int stored = -100;
  reader.ReadValue("Level size", -100, stored);
  EXPECT_EQ(stored, 2) << "the registry keeps the operator's level";
}

TEST_F(AdaptivePageTest, DraggingAppliesOnceAfterTheDragEnds) {
  CSBWAdaptiveBSOptionSet set;
  GiveLimits(set, 0, 39);
  set.GetBackgroundLevel().SetRange(0, 18);
  CSOPageBWAdaptiveBS& page = Make<CSOPageBWAdaptiveBS>(set);
  Open();
  for (int position : {11, 14, 17, 20}) {
    ::SendMessageA(Slider(), TBM_SETPOS, TRUE, position);
    // The message reports the drag but does not move the slider, which is why the position is set
    // just before it.
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(Slider()));
    PumpPending();
    EXPECT_EQ(Text(IDC_ADAPTIVE_LEVEL), std::to_string(position)) << "the edit follows the drag";
    // Four steps of 400 milliseconds add up to far more than the quiet time, so a page that
    // started its wait during the drag would have applied a level by now.
    Advance(400);
  }
  EXPECT_EQ(Changes(), 0u);
  EXPECT_EQ(page.GetLevel(), 10) << "the level waits for the end of the drag";
  page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(Slider()));
  // The wait runs from the end of the drag: nothing after 599 milliseconds, one change at 600.
  Advance(599);
  EXPECT_EQ(Changes(), 0u);
  Advance(1);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(page.GetLevel(), 20);
  EXPECT_EQ(set.AdaptiveLevel.GetValue(), 20);
  // A timer left running would announce the same level again in this time.
  Advance(3000);
  EXPECT_EQ(Changes(), 1u);
}

TEST_F(AdaptivePageTest, PresetLoadedWhileShownOutlivesTheWindow) {
  CSBWAdaptivePhotoOptionSet set;
  GiveLimits(set, -3, 6);
  CSOPageBWAdaptivePhoto& page = Make<CSOPageBWAdaptivePhoto>(set);
  Open();
  CScanPreset preset(1, "p", 0);
  // Storing first gives the preset the page's own mode, without which the page would refuse to
  // load it.
  page.StorePreset(&preset);
  preset.SetAdaptiveLevel(5);
  ASSERT_EQ(page.LoadPreset(&preset), 1);
  EXPECT_EQ(Text(IDC_ADAPTIVE_LEVEL), "5");
  EXPECT_EQ(::SendMessageA(Slider(), TBM_GETPOS, 0, 0), 5);
  // Closing the window reads the controls back. Had the load changed only the page's value, the
  // old text in the edit would replace the 5 here.
  page.DestroyWindow();
  PumpPending();
  EXPECT_EQ(page.GetLevel(), 5) << "reading the controls back keeps the loaded level";
}

// The filter size: page 1002 sends every change at once, page 1003 only the
// last one after the quiet time.
struct SizeCase {
  const char* name;
  std::function<std::unique_ptr<CSOPageBasicAdaptive>()> make;
  // The sizes sent before the quiet time has passed.
  std::vector<WPARAM> atOnce;
  // The full list after the quiet time, including the sizes already sent at once.
  std::vector<WPARAM> afterQuietTime;
};

class AdaptiveFilterSize : public AdaptivePageTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AdaptiveFilterSize, KeystrokesReachTheControl) {
  CSBWAdaptiveBSOptionSet set;
  GiveLimits(set, 0, 39);
  CSBWAdaptiveOptionSet plain;
  GiveLimits(plain, -3, 6);
  owned_ = GetParam().make();
  CSOPageBasicAdaptive* page = owned_.get();
  // Page 1002 works on the plain adaptive set and page 1003 on the one with background
  // suppression, so both sets are prepared and the mode picks one.
  if (page->GetScanMode() == kScanModeBwAdaptive) {
    Use(*page, plain);
  } else {
    Use(*page, set);
  }
  Open();
  ::SendMessageA(::GetDlgItem(page->m_hWnd, IDC_PAGE_HOLE_FILLING_ON), BM_CLICK, 0, 0);
  PumpPending();
  // Switching hole filling on may send messages of its own. They are dropped, so the list holds
  // only what the typing causes.
  owner_.received.clear();
  // The keystrokes follow each other within 100 milliseconds, well inside the quiet time. The last
  // text equals the first, so a page that sent nothing for it is told apart by the length of the
  // list.
  for (const char* text : {"3", "34", "3"}) {
    Type(IDC_PAGE_DESPECKLE_SIZE, text);
    Advance(100);
  }
  auto sizes = [&] {
    std::vector<WPARAM> values;
    for (const auto& message : owner_.Of(kPageDespeckleSize)) values.push_back(message.wParam);
    return values;
  };
  EXPECT_EQ(sizes(), GetParam().atOnce);
  Advance(600);
  EXPECT_EQ(sizes(), GetParam().afterQuietTime);
}

// Page 1002 sends 3, 34 and 3 at once and adds nothing later. Page 1003 sends nothing at first and
// then a single 3.
INSTANTIATE_TEST_SUITE_P(
    Pages, AdaptiveFilterSize,
    ::testing::Values(SizeCase{"Adaptive", [] { return std::make_unique<CSOPageBWAdaptive>(); }, {3, 34, 3}, {3, 34, 3}},
                      SizeCase{"Background", [] { return std::make_unique<CSOPageBWAdaptiveBS>(); }, {}, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdaptivePageTest, BackgroundLevelAppliesAfterTheQuietTime) {
  CSBWAdaptiveBSOptionSet set;
  GiveLimits(set, 0, 39);
  set.GetBackgroundLevel().SetRange(0, 18);
  CSOPageBWAdaptiveBS& page = Make<CSOPageBWAdaptiveBS>(set);
  Open();
  Type(IDC_ADAPTIVE_BACKGROUND, "1");
  Advance(300);
  Type(IDC_ADAPTIVE_BACKGROUND, "12");
  // This is 899 milliseconds after the first keystroke but 599 after the second, so it shows that
  // each keystroke starts the wait anew.
  Advance(599);
  EXPECT_EQ(Changes(), 0u);
  Advance(1);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(page.GetBackgroundLevel(), 12);
  EXPECT_EQ(set.GetBackgroundLevel().GetValue(), 12);
  // 40 exceeds the upper limit of 18, so validation must replace the text.
  Type(IDC_ADAPTIVE_BACKGROUND, "40");
  page.ValidateInput();
  EXPECT_EQ(Text(IDC_ADAPTIVE_BACKGROUND), "18") << "validation clamps to the limits";
}

// Each page stores its own mode and refuses the others'.
struct ModeCase {
  const char* name;
  std::function<std::unique_ptr<CSOPageBasicAdaptive>()> make;
  int mode;
};

class AdaptivePresets : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AdaptivePresets, OwnModeOnly) {
  std::unique_ptr<CSOPageBasicAdaptive> page = GetParam().make();
  CScanPreset preset(1, "p", 0);
  ASSERT_EQ(page->StorePreset(&preset), 1);
  EXPECT_EQ(preset.GetScanMode(), GetParam().mode);
  EXPECT_EQ(page->MatchesPreset(&preset), 1);
  // A level other than the page's own breaks the match, and loading the preset then has to bring
  // in the 4.
  preset.SetAdaptiveLevel(4);
  EXPECT_EQ(page->MatchesPreset(&preset), 0) << "the level differs";
  ASSERT_EQ(page->LoadPreset(&preset), 1);
  EXPECT_EQ(page->GetLevel(), 4);
  // The range also covers modes that belong to none of the four pages.
  for (int mode = 1000; mode <= 1009; ++mode) {
    if (mode == GetParam().mode) continue;
    CScanPreset other = preset;
    other.SetScanMode(mode);
    // The level of 1 would be visible in the page if a refused preset were taken even in part. The
    // check after the loop expects the 4 to be still there.
    other.SetAdaptiveLevel(1);
    EXPECT_EQ(page->LoadPreset(&other), 0) << mode;
    EXPECT_EQ(page->MatchesPreset(&other), 0) << mode;
  }
  EXPECT_EQ(page->GetLevel(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AdaptivePresets,
    ::testing::Values(ModeCase{"Adaptive", [] { return std::make_unique<CSOPageBWAdaptive>(); }, 1002},
                      ModeCase{"Background", [] { return std::make_unique<CSOPageBWAdaptiveBS>(); }, 1003},
                      ModeCase{"Gray", [] { return std::make_unique<CSOPageBWAdaptiveGray>(); }, 1004},
                      ModeCase{"Photo", [] { return std::make_unique<CSOPageBWAdaptivePhoto>(); }, 1005}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdaptivePresetFilters, SizeCountsOnlyWithASwitchOn) {
  CSOPageBWAdaptiveBS page;
  CScanPreset preset(1, "p", 0);
  page.StorePreset(&preset);
  // Both filter switches are off in this preset, so its size of 9 is to be ignored by loading and
  // by matching.
  preset.SetFilterSize(9);
  preset.SetBackgroundSuppression(5);
  EXPECT_EQ(page.MatchesPreset(&preset), 0) << "the background level differs";
  ASSERT_EQ(page.LoadPreset(&preset), 1);
  EXPECT_EQ(page.GetBackgroundLevel(), 5);
  EXPECT_EQ(page.GetFilterSize(), 1) << "both switches off: the size stays";
  // The preset says 9 and the page 1, yet they match, because no switch makes the size count.
  EXPECT_EQ(page.MatchesPreset(&preset), 1);
  // One switch is enough: the same load now takes the 9, and a size of 10 breaks the match.
  preset.SetDespeckleEnabled(1);
  ASSERT_EQ(page.LoadPreset(&preset), 1);
  EXPECT_EQ(page.GetFilterSize(), 9);
  preset.SetFilterSize(10);
  EXPECT_EQ(page.MatchesPreset(&preset), 0);
}

TEST(AdaptiveLog, ColumnsOfEachPage) {
  suite_test::TempFolder folder{"adaptive-log"};
  // Level 3, background 6 and size 7 all differ, so a value written to the wrong column changes
  // the record.
  auto load = [](CSOPageBasicAdaptive& page, int mode, int despeckle, int holes) {
    CScanPreset preset(1, "p", 0);
    preset.SetScanMode(mode);
    preset.SetAdaptiveLevel(3);
    preset.SetBackgroundSuppression(6);
    preset.SetFilterSize(7);
    preset.SetDespeckleEnabled(despeckle);
    preset.SetHoleFillingEnabled(holes);
    return page.LoadPreset(&preset);
  };
  using page_log_test::Columns;
  struct Case {
    std::function<std::unique_ptr<CSOPageBasicAdaptive>()> make;
    int mode;
    int despeckle;
    int holes;
    Columns columns;
  };
  // A filter's column holds the size 7 when its switch is on and 0 when it is off. The gray and
  // photo pages log their level alone, even with both switches on in the preset.
  const Case cases[] = {
      {[] { return std::make_unique<CSOPageBWAdaptive>(); }, 1002, 0, 0,
       {{kLogDespeckleFilter, "0"}, {kLogHoleFillingFilter, "0"}, {kLogAdaptiveLevel, "3"}}},
      {[] { return std::make_unique<CSOPageBWAdaptive>(); }, 1002, 1, 0,
       {{kLogDespeckleFilter, "7"}, {kLogHoleFillingFilter, "0"}, {kLogAdaptiveLevel, "3"}}},
      {[] { return std::make_unique<CSOPageBWAdaptiveBS>(); }, 1003, 0, 0,
       {{kLogBackgroundLevel, "6"}, {kLogDespeckleFilter, "0"}, {kLogHoleFillingFilter, "0"}, {kLogAdaptiveLevel, "3"}}},
      {[] { return std::make_unique<CSOPageBWAdaptiveBS>(); }, 1003, 0, 1,
       {{kLogBackgroundLevel, "6"}, {kLogDespeckleFilter, "0"}, {kLogHoleFillingFilter, "7"}, {kLogAdaptiveLevel, "3"}}},
      {[] { return std::make_unique<CSOPageBWAdaptiveGray>(); }, 1004, 1, 1, {{kLogAdaptiveLevel, "3"}}},
      {[] { return std::make_unique<CSOPageBWAdaptivePhoto>(); }, 1005, 1, 1, {{kLogAdaptiveLevel, "3"}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CSOPageBasicAdaptive> page = c.make();
    ASSERT_EQ(load(*page, c.mode, c.despeckle, c.holes), 1);
    // Whole records are compared, so a column that should not be there fails the test just as a
    // missing one does.
    EXPECT_EQ(page_log_test::PageRecord(*page, folder.path()), page_log_test::ExpectedRecord(c.columns, folder.path()))
        << c.mode << " " << c.despeckle << c.holes;
  }
}

TEST(AdaptiveSections, EachPageInItsOwnSection) {
  CXIni store;
  store.SetMainSection("Software\\AdaptiveSectionsTest\\scan");
  CScannerEntry entry(nullptr);
  std::unique_ptr<CSOPageBasicAdaptive> pages[] = {
      std::make_unique<CSOPageBWAdaptive>(), std::make_unique<CSOPageBWAdaptiveBS>(),
      std::make_unique<CSOPageBWAdaptiveGray>(), std::make_unique<CSOPageBWAdaptivePhoto>()};
  int level = 1;
  for (auto& page : pages) {
    page->SetInitialization(&store);
    ASSERT_EQ(page->Attach(&entry), 1);
    CScanPreset preset(1, "p", 0);
    // Each page refuses presets of other modes, so the preset takes the mode from the page.
    preset.SetScanMode(page->GetScanMode());
    // The pages get levels 1 to 4 in turn. If two of them shared a section, the later level would
    // overwrite the earlier one and the reading below would find it.
    preset.SetAdaptiveLevel(level++);
    preset.SetBackgroundSuppression(9);
    ASSERT_EQ(page->LoadPreset(&preset), 1);
    page->Detach();
  }
  CXIni reader;
  reader.SetMainSection("Software\\AdaptiveSectionsTest\\scan");
  // The count restarts, so the section names below must stand in the same order as the pages
  // above.
  level = 1;
  for (const char* section : {"Page B/W Adaptive", "Page B/W Adaptive with Background Suppression",
                              "Page B/W Adaptive Gray", "Page B/W Adaptive Photo"}) {
    reader.SetSection((std::string("Unknown scanner\\") + section).c_str());
    int stored = -100;
    reader.ReadValue("Level size", -100, stored);
    EXPECT_EQ(stored, level++) << section;
  }
  reader.SetSection("Unknown scanner\\Page B/W Adaptive with Background Suppression");
  int background = -1;
  reader.ReadValue("Background suppression size", -1, background);
  EXPECT_EQ(background, 9);
}

// The seven templates: 133, 135, 136, 138 for generation-4 scanners, 134,
// 137, 139 (with sharpening and blur) for generation 5.
struct TemplateCase {
  UINT templateId;
  std::function<std::unique_ptr<CSOPageBasicAdaptive>(UINT)> make;
  // Whether the template has the sharpening slider and the blur switch.
  bool filters;
  bool despeckle;
  bool background;
};

class AdaptiveTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(AdaptiveTemplates, Picture) {
  // This test does not use the page fixture, so it holds its own clock and host. Declared before
  // the page, they are destroyed after it.
  PfManualClock clock{5000};
  RecordingOwner host;
  // One set with background suppression serves all templates, whichever page class is made.
  CSBWAdaptiveBSOptionSet set;
  GiveLimits(set, 0, 39);
  set.GetBackgroundLevel().SetRange(0, 18);
  std::unique_ptr<CSOPageBasicAdaptive> page = GetParam().make(GetParam().templateId);
  page->SetOptionSet(&set);
  ASSERT_TRUE(page->Create(GetParam().templateId, &host));
  page_picture::SaveShownPagePicture(*page, host, "scan-page-" + std::to_string(GetParam().templateId) + ".png");
  const HWND window = page->m_hWnd;
  // Comparing presence with the expected flag catches a control that is missing as well as one
  // that does not belong in the template.
  EXPECT_EQ(::GetDlgItem(window, IDC_PAGE_SHARPEN_SLIDER) != nullptr, GetParam().filters);
  EXPECT_EQ(::GetDlgItem(window, IDC_PAGE_BLUR_ON) != nullptr, GetParam().filters);
  EXPECT_EQ(::GetDlgItem(window, IDC_PAGE_DESPECKLE_ON) != nullptr, GetParam().despeckle);
  EXPECT_EQ(::GetDlgItem(window, IDC_ADAPTIVE_BACKGROUND) != nullptr, GetParam().background);
  page->DestroyWindow();
  PumpPending();
}

// Each instance is a plain function from a template number to a page, which is the form the
// table's maker takes. The number goes to the page's constructor, so one class can serve two
// templates.
template <class Page>
std::unique_ptr<CSOPageBasicAdaptive> Make(UINT templateId) {
  return std::make_unique<Page>(templateId);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, AdaptiveTemplates,
    ::testing::Values(TemplateCase{IDD_PAGE_BW_ADAPTIVE, Make<CSOPageBWAdaptive>, false, true, false},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_FILTERS, Make<CSOPageBWAdaptive>, true, true, false},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_BS, Make<CSOPageBWAdaptiveBS>, false, true, true},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_PHOTO, Make<CSOPageBWAdaptivePhoto>, false, false, false},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_PHOTO_FILTERS, Make<CSOPageBWAdaptivePhoto>, true, false, false},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_GRAY, Make<CSOPageBWAdaptiveGray>, false, false, false},
                      TemplateCase{IDD_PAGE_BW_ADAPTIVE_GRAY_FILTERS, Make<CSOPageBWAdaptiveGray>, true, false, false}),
    [](const auto& info) { return std::to_string(info.param.templateId); });

}  // namespace
