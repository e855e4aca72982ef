// The scan panel: the page set per scanner and its templates, switching the
// scan mode, the settings record with the aperture-card factor, the owner's
// services, the forwarded calls and messages, locking, the settings per
// scanner model and the child sheet's layout.
#include <cmath>
#include <limits>

#include "basekit_ini.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_panel_test_support.h"
#include "scan_preset.h"
#include "so_page_basic_resource.h"
#include "so_page_bw.h"
#include "temp_folder.h"

namespace {

using pf::aspi::ScannerPreset;
using scan_panel_test::PanelTest;
using scan_panel_test::StandInSettingsPage;

// ---- Templates -----------------------------------------------------------

struct TemplateCase {
  int mode;
  // 5 selects the templates of the newer scanners. The rows with 0 and 3 expect the same templates
  // as generation 4.
  int generation;
  int greyBlur;
  // 0 means that the mode has no option page.
  UINT templateId;
};

// Grey blur matters only for modes 1001 and 1006 below generation 5, where it turns 140 into 142;
// generation 5 gives 141 with or without it. Mode 1003 has one template for both generations, and
// 1008 and 1009 use 144 even for generation 5. The modes just outside 1000 to 1009 give 0.
TEST(ScanPanelTemplates, ByModeGenerationAndGreyBlur) {
  const TemplateCase cases[] = {
      {1000, 4, 0, 131}, {1000, 5, 0, 132}, {1001, 4, 0, 140}, {1001, 4, 1, 142}, {1001, 5, 1, 141},
      {1002, 4, 0, 133}, {1002, 5, 0, 134}, {1003, 4, 0, 135}, {1003, 5, 0, 135}, {1004, 4, 0, 138},
      {1004, 5, 0, 139}, {1005, 4, 0, 136}, {1005, 5, 0, 137}, {1006, 0, 0, 140}, {1006, 3, 1, 142},
      {1006, 5, 0, 141}, {1007, 4, 0, 144}, {1007, 5, 0, 145}, {1008, 5, 0, 144}, {1009, 5, 0, 144},
      {999, 4, 0, 0},    {1010, 5, 0, 0},
  };
  for (const TemplateCase& c : cases) {
    EXPECT_EQ(CSOScanPanel::OptionPageTemplate(c.mode, c.generation, c.greyBlur), c.templateId)
        << "mode " << c.mode << ", generation " << c.generation << ", grey blur " << c.greyBlur;
  }
}

TEST_F(PanelTest, PagesAreBuiltForTheScannersGeneration) {
  ASSERT_EQ(panel_->SetScanner(&Scanner(ScannerPreset::Gen5)), 1);
  EXPECT_EQ(panel_->GetOptionPage(1000)->GetTemplateId(), 132);
  EXPECT_EQ(panel_->GetOptionPage(1006)->GetTemplateId(), 141);

  CScannerEntry& colour = Scanner(ScannerPreset::Gen4Colour);
  // These two checks pin down what the simulated scanner reports. If it changed, the test would
  // stop here and not blame the choice of template: generation 4 with grey blur is what leads to
  // 142 below.
  ASSERT_EQ(colour.GetScanner()->GetAttribute(naGeneration), 4);
  ASSERT_TRUE(colour.GetScanner()->IsBlurFilterAvailable(smGraytone)) << "the emulated colour scanner blurs grey";
  ASSERT_EQ(panel_->SetScanner(&colour), 1);
  EXPECT_EQ(panel_->GetOptionPage(1000)->GetTemplateId(), 131);
  EXPECT_EQ(panel_->GetOptionPage(1001)->GetTemplateId(), 142);
  EXPECT_EQ(panel_->GetOptionPage(1006)->GetTemplateId(), 142);

  // The page list: the settings page first, then the ten option pages, each
  // with the panel as its notify window and services.
  const auto& pages = panel_->GetPageList();
  // One settings page and one option page for each of the modes 1000 to 1009. All of them exist as
  // soon as the scanner is set, before a mode is chosen.
  ASSERT_EQ(pages.size(), 11u);
  EXPECT_EQ(pages[0], panel_->GetSettingsPage());
  for (CSOPageBasic* page : pages) {
    EXPECT_EQ(page->GetNotifyWindow(), panel_.get());
    EXPECT_EQ(page->GetListener(), panel_.get());
  }
  EXPECT_EQ(panel_->SetScanner(nullptr), 0);
  EXPECT_EQ(panel_->GetScannerEntry(), &colour) << "a null scanner changes nothing";
}

// ---- Scan modes ------------------------------------------------------------

TEST_F(PanelTest, SelectScanModeSwitchesTheOptionPageOnce) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  // A null preset and a missing option page both have to give 0 and not be followed.
  EXPECT_EQ(panel_->MatchesPreset(nullptr), 0);
  CScanPreset preset(1, "Drawings", 0);
  EXPECT_EQ(panel_->MatchesPreset(&preset), 0) << "no option page before the first scan mode";

  ASSERT_EQ(panel_->SelectScanMode(kScanModeGreyTone), 1);
  CSOPageBasic* grey = panel_->GetCurrentOptionPage();
  EXPECT_EQ(grey, panel_->GetOptionPage(1006));
  EXPECT_EQ(panel_->GetPageCount(), 2);
  EXPECT_EQ(panel_->GetPage(1), grey);
  ASSERT_NE(grey->GetOptionSet(), nullptr);
  // The settings page is handed the option page's set, so both pages edit the same object and a
  // change on one is seen by the other.
  EXPECT_EQ(panel_->GetSettingsPage()->GetOptionSet(), grey->GetOptionSet());
  EXPECT_EQ(panel_->SelectScanMode(kScanModeGreyTone), 0) << "the same mode again changes nothing";
  EXPECT_EQ(panel_->GetPageCount(), 2);

  ASSERT_EQ(panel_->SelectScanMode(kScanModeBwPhoto), 1);
  CSOPageBasic* dither = panel_->GetCurrentOptionPage();
  EXPECT_NE(dither, grey);
  // The grey page is still used after the switch. A page that is left only goes out of the sheet;
  // it must not be destroyed, because the panel keeps it for the next time its mode is chosen.
  EXPECT_EQ(dither->GetOptionSet(), grey->GetOptionSet()) << "both grey-tone pages edit one set";
  // The count stays 2 because the old option page is removed when the new one is added. The index
  // of -1 confirms that the grey page is the one that went.
  EXPECT_EQ(panel_->GetPageCount(), 2);
  EXPECT_EQ(panel_->GetPageIndex(grey), -1);

  // An id just below, just above and far outside the range must be refused before anything is
  // changed: page and mode both stay as they were.
  for (int outside : {999, 1010, -1}) {
    EXPECT_EQ(panel_->SelectScanMode(static_cast<ScanModeId>(outside)), 0) << outside;
    EXPECT_EQ(panel_->GetCurrentOptionPage(), dither);
    EXPECT_EQ(panel_->GetScanMode(), kScanModeBwPhoto);
  }
}

TEST_F(PanelTest, OnlyBlackAndWhitePhotoIsDithered) {
  // No scanner is set in this test, so the answer has to depend on the chosen mode alone.
  EXPECT_FALSE(panel_->IsDitherMode()) << "no mode yet";
  for (int mode = 1000; mode <= 1009; ++mode) {
    panel_->SelectScanMode(static_cast<ScanModeId>(mode));
    EXPECT_EQ(panel_->IsDitherMode(), mode == 1001) << mode;
  }
}

// ---- The settings record ---------------------------------------------------

CSOScanSettings Record(int mode, LONG width1200, int resolution, double reduction, double ratio) {
  CSOScanSettings settings;
  settings.SetScanMode(mode);
  // From1200 takes 1/1200 inch, so the window starts one inch across and half an inch down.
  settings.SetXOffset(CXValue::From1200(1200));
  settings.SetYOffset(CXValue::From1200(600));
  settings.SetWidth(CXValue::From1200(width1200));
  settings.SetLength(CXValue::From1200(1984));
  settings.SetResolution(resolution);
  settings.SetTurbo(0);
  settings.SetReduction(reduction);
  settings.SetReductionRatio(ratio);
  return settings;
}

// The window is divided by reduction / ratio, and the width here shows the result. A resolution of
// 0 means that it is not compared in that row.
struct CardCase {
  double reduction;
  double ratio;
  LONG width;       // what reaches the option page, 1/1200 inch
  int resolution;   // likewise
};

TEST_F(PanelTest, ApertureCardWindowsShrinkByTheReductionFactor) {
  CScannerEntry& card = Scanner(ScannerPreset::ApertureCard);
  ASSERT_EQ(card.GetScanner()->GetAttribute(naType), 2);
  panel_->SetScanner(&card);
  panel_->SetOwner(&owner_);
  // Ordered comparisons with NaN are false, so a test such as "factor <= 0" would let it through.
  // It therefore needs a row of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each record starts with a width of 1000 and 200 dpi. With reduction 3 the width is 1000 / 3 =
  // 333.3, cut to 333, and the resolution 200 * 3 = 600. The row with ratio 0 shows that the two
  // are worked out separately: the width keeps its 1000, but the resolution is still doubled by
  // the reduction.
  const CardCase cases[] = {
      {0.0, 1.0, 1000, 0},    // a factor of 0 counts as 1
      {2.0, 1.0, 500, 400},   // half the window at twice the resolution
      {2.0, 0.0, 1000, 400},  // an endless factor counts as 1
      {3.0, 1.0, 333, 600},   // whole numbers truncated
      {nan, 1.0, 1000, 0},    // a factor that is not a number counts as 1
  };
  for (const CardCase& c : cases) {
    // A new record is made for each round because ApplySettings writes into it: it enters the
    // option page that took the settings.
    CSOScanSettings settings = Record(1000, 1000, 200, c.reduction, c.ratio);
    EXPECT_EQ(panel_->ApplySettings(&settings), 1);
    CSOPageBasic* page = panel_->GetCurrentOptionPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(settings.GetOptionPage(), page);
    CXValue width;
    // The caller passes null for the parts of the window it does not need.
    page->GetWindow(nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width.To1200(), c.width) << "reduction " << c.reduction << " ratio " << c.ratio;
    if (c.resolution > 0) {
      ASSERT_NE(page->GetOptionSet(), nullptr);
      EXPECT_EQ(page->GetOptionSet()->GetXResolution().GetValue(), c.resolution)
          << "reduction " << c.reduction << " ratio " << c.ratio;
    }
  }
}

TEST_F(PanelTest, WideFormatWindowsPassUnchanged) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  // The record does carry a reduction of 2, so only the scanner's type keeps the width at 4000 and
  // the resolution at 200.
  CSOScanSettings settings = Record(1000, 4000, 200, 2.0, 1.0);
  // The missing owner changes only the result. The option page still receives the window and the
  // resolution, as the checks below show.
  EXPECT_EQ(panel_->ApplySettings(&settings), 0) << "without an owner";
  CXValue x, width;
  panel_->GetCurrentOptionPage()->GetWindow(&x, nullptr, &width, nullptr);
  EXPECT_EQ(x.To1200(), 1200);
  EXPECT_EQ(width.To1200(), 4000);
  EXPECT_EQ(panel_->GetCurrentOptionPage()->GetOptionSet()->GetXResolution().GetValue(), 200);

  panel_->SetOwner(&owner_);
  owner_.result = 7;
  EXPECT_EQ(panel_->ApplySettings(&settings), 7) << "the owner's result";
  // The owner gets the caller's own record and not a copy, so it can also read the option page
  // entered there.
  EXPECT_EQ(owner_.lastSettings, &settings);
}

// ---- Owner services and forwarded calls -----------------------------------

TEST_F(PanelTest, ServicesReachTheOwnerAndAnswerZeroWithoutOne) {
  // The first calls are made with no owner set. The panel has to remember the units itself, since
  // it is asked for them afterwards.
  EXPECT_EQ(panel_->SetScannerUnits(1), 0);
  EXPECT_EQ(panel_->GetScannerUnits(), 1) << "kept without an owner too";
  EXPECT_EQ(panel_->SetPaperLoadCentered(1), 0);
  EXPECT_EQ(panel_->ShowInfoText("ready"), 0);

  panel_->SetOwner(&owner_);
  owner_.result = 3;
  EXPECT_EQ(panel_->SetScannerUnits(0), 3);
  EXPECT_EQ(panel_->SetPaperLoadCentered(1), 3);
  EXPECT_EQ(panel_->ShowInfoText("ready"), 3);
  // The list holds only the calls made after SetOwner, so the earlier ones are dropped and not
  // delivered later.
  EXPECT_EQ(owner_.calls, (std::vector<std::string>{"units 0", "centred 1", "info ready"}));
  EXPECT_EQ(panel_->GetScannerUnits(), 0);

  // The address of an int stands in for a device. This works only as long as the panel just keeps
  // the pointer and does not use what it points to.
  int device = 0;
  panel_->SetInputDevice(reinterpret_cast<CSIScanInputDevice*>(&device));
  EXPECT_EQ(panel_->GetInputDevice(), reinterpret_cast<CSIScanInputDevice*>(&device));
}

TEST_F(PanelTest, SettingsPageCallsAreForwarded) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  StandInSettingsPage* settings = panel_->StandIn();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(panel_->SetUnit(2001), 1);
  EXPECT_EQ(settings->GetUnit(), 2001);
  settings->turbo = 1;
  EXPECT_EQ(panel_->IsTurboDpiMode(), 1);
  EXPECT_EQ(panel_->SetDetectedPaperSize(CXValue(12, CXValue::Pixel, 100), CXValue(3400, CXValue::Pixel, 100)), 1);
  // -1 is not an answer the page gives here, so the 2 must have come back from the page through
  // the reference.
  int handling = -1;
  EXPECT_EQ(panel_->SetHollerithPaper("A3", handling), 1);
  EXPECT_EQ(handling, 2);
  panel_->CheckPaperCentreLoad(1);
  // Comparing the whole list also shows that each call reached the page once, with its arguments
  // and in the order made.
  EXPECT_EQ(settings->calls, (std::vector<std::string>{"unit 2001", "turbo", "detected 12 3400", "hollerith A3",
                                                       "centre 1"}));
}

TEST_F(PanelTest, AScanStartsOnlyWhenBothPagesAgree) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  panel_->SelectScanMode(kScanModeBwThreshold);
  StandInSettingsPage* settings = panel_->StandIn();
  EXPECT_EQ(panel_->CanStartScan(1), 1);
  // Only the settings page's answer changes, so its refusal alone must be enough to stop the scan.
  settings->ready = 0;
  EXPECT_EQ(panel_->CanStartScan(0), 0);
  // The caller's argument is passed on to the page, first 1 and then 0, and the page is asked once
  // for each call.
  EXPECT_EQ(settings->calls, (std::vector<std::string>{"ready 1", "ready 0"}));
  EXPECT_EQ(panel_->NeedsSpeckleFilter(), 1) << "the black-and-white page despeckles";
  panel_->SelectScanMode(kScanModeRgbColour);
  EXPECT_EQ(panel_->NeedsSpeckleFilter(), 0);
}

TEST_F(PanelTest, PresetsNeedBothPages) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  CScanPreset preset(1, "Drawings", 0);
  preset.SetScanMode(kScanModeBwThreshold);
  EXPECT_EQ(panel_->StorePreset(&preset), 0) << "no option page yet";
  // Applying works where storing has just failed, because it first chooses the preset's scan mode
  // and so brings in the option page that was lacking.
  EXPECT_EQ(panel_->ApplyPreset(&preset), 1);
  EXPECT_EQ(panel_->GetScanMode(), kScanModeBwThreshold) << "the preset's scan mode is chosen";
  EXPECT_EQ(panel_->StorePreset(&preset), 1);
  EXPECT_EQ(panel_->MatchesPreset(&preset), 1);
  // The option page is still there, so the three zeros below come from the settings page's refusal
  // alone.
  panel_->StandIn()->accepts = 0;
  EXPECT_EQ(panel_->ApplyPreset(&preset), 0);
  EXPECT_EQ(panel_->StorePreset(&preset), 0);
  EXPECT_EQ(panel_->MatchesPreset(&preset), 0);
}

// ---- Window ------------------------------------------------------------

class ShownPanelTest : public PanelTest {
 protected:
  // The control window is made known before the sheet is created as its child, and it is shown
  // last, since a child is visible only when its parent is. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  void Show() {
    panel_->SetControlWindow(&control_);
    ASSERT_TRUE(panel_->Create(&control_, WS_CHILD | WS_VISIBLE));
    control_.ShowWindow(SW_SHOW);
  }
  // Both helpers give screen coordinates, so the sheet, the tab control and the pages can be
  // compared directly.
  CRect PanelRect() const {
    CRect r;
    panel_->GetWindowRect(&r);
    return r;
  }
  CRect TabRect() const {
    CRect r;
    panel_->GetTabControl()->GetWindowRect(&r);
    return r;
  }
};

TEST_F(ShownPanelTest, PageMessagesReachTheControlUnchanged) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  Show();
  const UINT messages[] = {WM_USER + 2, WM_USER + 5, WM_USER + 6};
  // 107 is the fake control window's answer. Getting it here means the panel returns the control's
  // result and not one of its own.
  for (UINT message : messages) EXPECT_EQ(panel_->SendMessage(message, 3, 4), 107) << message - WM_USER;
  using Message = scan_panel_test::FakeControlWindow::Message;
  // Number, both parameters and order must arrive as sent, with no further message in between.
  EXPECT_EQ(control_.received, (std::vector<Message>{{WM_USER + 2, 3, 4}, {WM_USER + 5, 3, 4}, {WM_USER + 6, 3, 4}}));
  EXPECT_EQ(panel_->SetControlWindow(nullptr), 0);
  EXPECT_EQ(panel_->GetControlWindow(), &control_) << "null keeps the window";
}

TEST_F(ShownPanelTest, TakingTheEditsSendsTheDespeckleSizeToTheControl) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  Show();
  panel_->SelectScanMode(kScanModeBwThreshold);
  // The page is shown first so that its window exists. Without it there would be no size field to
  // type into.
  panel_->SetActivePage(1);
  CSOPageBasic* page = panel_->GetCurrentOptionPage();
  ASSERT_NE(page->GetSafeHwnd(), nullptr);
  ::SetWindowTextA(page->GetDlgItem(IDC_PAGE_DESPECKLE_SIZE)->m_hWnd, "3");
  // The list is cleared after the text was set, so the message found below can only come from
  // TakeEdits.
  control_.received.clear();
  panel_->TakeEdits();
  using Message = scan_panel_test::FakeControlWindow::Message;
  ASSERT_FALSE(control_.received.empty());
  EXPECT_EQ(control_.received.front(), (Message{WM_USER + 5, 3, 0})) << "the size typed but not yet applied";
}

TEST_F(PanelTest, PageMessagesWithoutAControlWindowGiveZero) {
  // The sheet is a popup without a parent, so there is a window to take the message but nowhere to
  // pass it on.
  ASSERT_TRUE(panel_->Create(nullptr, WS_POPUP));
  EXPECT_EQ(panel_->SendMessage(WM_USER + 2, 3, 4), 0);
}

TEST_F(ShownPanelTest, LockingShowsTheOptionPageAndUnlockingRestoresBoth) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  Show();
  panel_->SelectScanMode(kScanModeBwThreshold);
  StandInSettingsPage* settings = panel_->StandIn();
  ASSERT_EQ(panel_->GetActivePage(), settings);
  // The threshold field stands for the controls that were enabled before locking. The
  // manual-method button, disabled just below, stands for those that were not.
  CWnd* threshold = settings->GetDlgItem(IDC_BW_THRESHOLD);
  ASSERT_NE(threshold, nullptr);
  ::EnableWindow(settings->GetDlgItem(IDC_BW_METHOD_MANUAL)->m_hWnd, FALSE);

  panel_->LockSettingsPage();
  EXPECT_TRUE(panel_->IsSettingsPageLocked());
  EXPECT_EQ(panel_->GetActivePage(), panel_->GetCurrentOptionPage());
  EXPECT_FALSE(threshold->IsWindowEnabled());
  panel_->LockSettingsPage();  // a second lock keeps the first saved page

  // Had the second lock saved its state again, unlocking would return to the option page and leave
  // the threshold disabled, because that was the state at the time.
  panel_->UnlockSettingsPage();
  EXPECT_FALSE(panel_->IsSettingsPageLocked());
  EXPECT_EQ(panel_->GetActivePage(), settings);
  EXPECT_TRUE(threshold->IsWindowEnabled());
  EXPECT_FALSE(settings->GetDlgItem(IDC_BW_METHOD_MANUAL)->IsWindowEnabled()) << "a disabled control stays so";

  // Locked while the option page was shown: unlocking leaves it shown.
  panel_->SetActivePage(1);
  panel_->LockSettingsPage();
  panel_->UnlockSettingsPage();
  EXPECT_EQ(panel_->GetActivePage(), panel_->GetCurrentOptionPage());

  CSOPageBasic* page = panel_->GetCurrentOptionPage();
  CWnd* pageThreshold = page->GetDlgItem(IDC_BW_THRESHOLD);
  ASSERT_NE(pageThreshold, nullptr);
  // This switch works on the option page's controls and is separate from the lock, which by now is
  // off.
  panel_->EnableOptionPage(0);
  EXPECT_FALSE(pageThreshold->IsWindowEnabled());
  panel_->EnableOptionPage(1);
  EXPECT_TRUE(pageThreshold->IsWindowEnabled());
}

TEST_F(ShownPanelTest, TheChildSheetKeepsItsSizeAndTabRowWhilePagesChange) {
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  Show();
  panel_->SelectScanMode(kScanModeBwThreshold);
  // These two rectangles are the reference for the rest of the test, so they are taken once the
  // first option page is in the sheet.
  CRect tab = TabRect();
  CRect sheet = PanelRect();
  CRect client;
  control_.GetClientRect(&client);
  // GetClientRect counts from the window's own corner. The rectangle is moved to screen
  // coordinates to match what GetWindowRect gives.
  POINT corner{0, 0};
  ::ClientToScreen(control_.m_hWnd, &corner);
  client.OffsetRect(corner.x, corner.y);
  EXPECT_EQ(tab.TopLeft(), client.TopLeft()) << "the tab control starts at the corner";
  EXPECT_EQ(sheet.TopLeft(), client.TopLeft());
  EXPECT_EQ(sheet.Width() + 1, tab.Width()) << "the sheet is the tab control's size before it grew by a pixel";
  EXPECT_EQ(sheet.Height() + 1, tab.Height());

  // The settings page, shown before the tab control moved, stands where
  // the option pages stand.
  CRect settingsPage, optionPage;
  // The settings page is measured while it is still the one shown, the option page after it has
  // become active.
  panel_->GetSettingsPage()->GetWindowRect(&settingsPage);
  panel_->SetActivePage(1);
  panel_->GetCurrentOptionPage()->GetWindowRect(&optionPage);
  EXPECT_EQ(settingsPage, optionPage);
  EXPECT_TRUE(tab.PtInRect(settingsPage.TopLeft()));

  // On this scanner these four modes use four different templates, so a sheet that fitted itself
  // to its page would show here.
  for (int mode : {1007, 1001, 1002, 1000}) {
    panel_->SelectScanMode(static_cast<ScanModeId>(mode));
    EXPECT_EQ(PanelRect(), sheet) << mode;
    EXPECT_EQ(TabRect(), tab) << mode;
  }
  // A change of scanner replaces all the pages. Neither the size nor the count may carry anything
  // over from the old set.
  panel_->SetScanner(&Scanner(ScannerPreset::Gen5));
  panel_->SelectScanMode(kScanModeBwThreshold);
  EXPECT_EQ(PanelRect(), sheet) << "a new page set";
  EXPECT_EQ(TabRect(), tab);
  EXPECT_EQ(panel_->GetPageCount(), 2);
}

// ---- Settings per scanner model -------------------------------------------

TEST_F(PanelTest, EachScannerModelKeepsItsSettingsUnderItsProductId) {
  CXIni store;
  store.SetMainSection("Software\\ScanPanelTest\\scan");
  panel_->SetInitialization(&store);
  CScannerEntry& gen4 = Scanner(ScannerPreset::Gen4Colour);
  CScannerEntry& gen5 = Scanner(ScannerPreset::Gen5);
  const CString gen4Id = gen4.GetScanner()->GetAttribute(saProductId);
  const CString gen5Id = gen5.GetScanner()->GetAttribute(saProductId);
  // With equal ids both models would share one section, and the checks below would say nothing
  // about keeping them apart.
  ASSERT_STRNE(gen4Id, gen5Id);

  panel_->SetScanner(&gen4);
  panel_->GetOptionPage(1000)->SetBlurFilter(1, 4);
  // A change of scanner must save the leaving model's values before its pages are replaced.
  // Otherwise the 4 set above would be lost.
  panel_->SetScanner(&gen5);
  panel_->GetOptionPage(1000)->SetBlurFilter(1, 8);
  // This second change does two things the test needs: it puts the 8 of the leaving model into the
  // store and reads the 4 back for the returning one.
  panel_->SetScanner(&gen4);
  EXPECT_EQ(panel_->GetOptionPage(1000)->GetBlurSize(), 4) << "read back under the first model";

  CXIni reader;
  reader.SetMainSection("Software\\ScanPanelTest\\scan");
  int size = 0;
  // The section is the product id followed by the page's own section name, so every model has its
  // own branch in the store.
  reader.SetSection(gen5Id + "\\" + CSOPageBW::kSection);
  reader.ReadValue("Blur size", 0, size);
  EXPECT_EQ(size, 8);
  reader.SetSection(gen4Id + "\\" + CSOPageBW::kSection);
  // The variable still holds 8 from the first model read, so the 4 expected next cannot be a
  // leftover.
  reader.ReadValue("Blur size", 0, size);
  EXPECT_EQ(size, 4);
}

TEST_F(PanelTest, EveryPageFollowsThePanelsStoreAndTooltipSwitch) {
  CXIni first;
  // The first store is set before there are any pages for this scanner, the second while they
  // exist. So both ways are covered: handing the store to new pages and changing it on those in
  // use.
  panel_->SetInitialization(&first);
  panel_->SetScanner(&Scanner(ScannerPreset::Gen4Colour));
  for (CSOPageBasic* page : panel_->GetPageList()) EXPECT_EQ(page->GetInitialization(), &first) << "a new page set";

  CXIni second;
  panel_->SetInitialization(&second);
  panel_->TooltipsEnabled(0);
  for (CSOPageBasic* page : panel_->GetPageList()) {
    EXPECT_EQ(page->GetInitialization(), &second);
    EXPECT_EQ(page->IsTooltipsEnabled(), 0);
  }
  // The new pages never saw the TooltipsEnabled call, so the panel has to remember the switch and
  // pass it on when it builds them.
  panel_->SetScanner(&Scanner(ScannerPreset::Gen5));
  for (CSOPageBasic* page : panel_->GetPageList()) EXPECT_EQ(page->IsTooltipsEnabled(), 0) << "kept for new pages";
}

}  // namespace
