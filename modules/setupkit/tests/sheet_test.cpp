// The setup sheet over the scanners of a scanner set: the scanner row, the
// selection, the third page each scanner gets and the switching between
// scanners.
#include <gtest/gtest.h>

#include <string>

#include "paper_offset_page.h"
#include "pf/afxframe.h"
#include "pf/controls.h"
#include "setup_bus_fixture.h"
#include "setupkit_resource.h"
#include "thick_document_handling_page.h"
#include "thick_document_stitching_page.h"

namespace {

using setupkit_test::Click;
using setupkit_test::Enabled;
using setupkit_test::ItemText;
using setupkit_test::SendItem;
using setupkit_test::SetupBusTest;


// The empty subclass gives these tests their own suite name; bus, scanners and helpers come from
// the fixture.
class SetupSheet : public SetupBusTest {};

TEST_F(SetupSheet, WithoutScannersItAnswersMinusOneAndShowsNothing) {
  CScannerSetupDlg* sheet = nullptr;
  // The sheet is made directly because MakeSheet reads the length of the scanner set, and there is
  // no set before Attach has run.
  CreateScannerSetupDlg(kUnitMillimetre, &sheet, nullptr);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->DoModalFromDll(), -1);
  EXPECT_EQ(sheet->m_hWnd, nullptr);
  EXPECT_EQ(sheet->GetCurrentScanner(), 0);
  // The raw pointer belongs to the test here; MakeSheet would have put it into a unique_ptr.
  delete sheet;
}

TEST_F(SetupSheet, OneScannerMakesOneEntryAndTheSelectionStaysInTheList) {
  Attach("scanner 0:1 preset=gen4-colour\n");
  auto sheet = MakeSheet();
  // With one scanner only index 0 exists. One past the end, below zero and far past the end must
  // all leave the selection at 0.
  for (int index : {0, 1, -1, 7}) {
    sheet->SetCurrentScanner(index);
    EXPECT_EQ(sheet->GetCurrentScanner(), 0) << index;
  }
  const INT_PTR result = Run(*sheet, [](CScannerSetupDlg& shown) {
    HWND list = ::GetDlgItem(shown.m_hWnd, IDC_SCANNER_LIST);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(list, CB_GETEXTENDEDUI, 0, 0), TRUE);
    // rfind with position 0 tests the start of the text only, so whatever follows the scanner's
    // name in the entry may vary.
    EXPECT_EQ(ItemText(shown.m_hWnd, IDC_SCANNER_LIST).rfind("EMULATED G4 CLR", 0), 0u);
    EXPECT_FALSE(ItemText(shown.m_hWnd, IDC_SCANNER_LABEL).empty());
    EXPECT_EQ(::GetDlgItem(shown.m_hWnd, ID_APPLY_NOW), nullptr);
    // The scanner row lies in the 34 pixels above the tabs.
    CRect tab;
    shown.GetTabControl()->GetWindowRect(&tab);
    // GetWindowRect answers screen coordinates, so they are converted before the top is compared
    // with 7 + 34 = 41 in the sheet's client area.
    shown.ScreenToClient(&tab);
    EXPECT_EQ(tab.top, 7 + 34);
    return IDCANCEL;
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(SetupSheet, TheSelectionChosenBeforeTheRunIsShownAndKept) {
  Attach("scanner 0:1 preset=gen4-colour\nscanner 0:2 preset=gen5\nscanner 0:3 preset=aperture-card\n");
  auto sheet = MakeSheet();
  sheet->SetCurrentScanner(2);
  // Three scanners have the indexes 0 to 2, so 3 is refused and the earlier choice of 2 stays
  // instead of being clamped or reset.
  sheet->SetCurrentScanner(3);
  EXPECT_EQ(sheet->GetCurrentScanner(), 2);
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_EQ(SendItem(shown.m_hWnd, IDC_SCANNER_LIST, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendItem(shown.m_hWnd, IDC_SCANNER_LIST, CB_GETCURSEL, 0, 0), 2);
    return IDOK;
  });
  // Read after the run has ended, so the selection has to live in the sheet object and not just in
  // the combo box.
  EXPECT_EQ(sheet->GetCurrentScanner(), 2);
}

// Which third page is expected: kA means CScannerSetupPage2A, kB means CScannerSetupPage2B, and
// kNone a sheet that has just its first two pages.
enum class Third { kNone, kA, kB };

struct ThirdPageCase {
  // The rest of a configuration line after "scanner 0:1 ".
  const char* scanner;
  Third third;
};

TEST_F(SetupSheet, EachScannerGetsTheThirdPageItsGenerationFirmwareAndCategoryCallFor) {
  const ThirdPageCase cases[] = {
      {"preset=aperture-card firmware=0099", Third::kNone},       // a card scanner never
      {"preset=gen5", Third::kB},                                 // generation 5
      {"preset=gen4-bw firmware=0056", Third::kA},                // 56, plain black and white
      {"preset=gen4-colour firmware=0056", Third::kA},            // 56, colour
      {"preset=gen4-bw-fast firmware=0056", Third::kNone},        // 56, but the fast category
      {"preset=gen4-colour firmware=0055 new-scu=1", Third::kA},  // 55 with the new control unit
      {"preset=gen4-colour firmware=0055", Third::kNone},         // 55 without it
      {"preset=gen4-bw firmware=0055", Third::kNone},
      {"preset=gen4-colour", Third::kNone},                       // revision 40
  };
  for (const ThirdPageCase& c : cases) {
    SCOPED_TRACE(c.scanner);
    Attach(std::string("scanner 0:1 ") + c.scanner + "\n");
    // The sheet is local to the loop body, so it is gone before the next Attach resets the scanner
    // set its entries came from.
    auto sheet = MakeSheet();
    Run(*sheet, [&c](CScannerSetupDlg& shown) {
      CPropertyPage* third = shown.GetThirdPage();
      EXPECT_EQ(shown.GetPageCount(), c.third == Third::kNone ? 2 : 3);
      // A dynamic_cast of a null page gives null, so a kNone row passes this check and the next
      // with both sides false.
      EXPECT_EQ(dynamic_cast<CScannerSetupPage2A*>(third) != nullptr, c.third == Third::kA);
      EXPECT_EQ(dynamic_cast<CScannerSetupPage2B*>(third) != nullptr, c.third == Third::kB);
      return IDCANCEL;
    });
  }
}

// Cameras are joined pairwise, so n cameras need n - 1 rows: two show AB, three add BC, and four
// add CD.
TEST_F(SetupSheet, TheStitchRowsFollowTheNumberOfCameras) {
  struct Case {
    int cameras;
    bool bc, cd;
  } cases[] = {{2, false, false}, {3, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameras);
    Attach("scanner 0:1 preset=gen5 cameras=" + std::to_string(c.cameras) + "\n");
    auto sheet = MakeSheet();
    Run(*sheet, [&c](CScannerSetupDlg& shown) {
      // IsWindowVisible also needs the parents of a control to be visible, so the third page must
      // be active before its rows are checked.
      EXPECT_TRUE(shown.SetActivePage(2));
      HWND page = shown.GetThirdPage()->m_hWnd;
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page, IDC_STITCH_AB_EDIT)));
      // Label, edit field and spin button of a row must appear and vanish together.
      for (int id : {IDC_STITCH_BC_LABEL, IDC_STITCH_BC_EDIT, IDC_STITCH_BC_SPIN})
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(page, id)) != FALSE, c.bc) << id;
      for (int id : {IDC_STITCH_CD_LABEL, IDC_STITCH_CD_EDIT, IDC_STITCH_CD_SPIN})
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(page, id)) != FALSE, c.cd) << id;
      return IDCANCEL;
    });
  }
}

TEST_F(SetupSheet, SwitchingScannersWritesTheEditsToTheFirstAtOnceAndCancelKeepsThem) {
  Attach("scanner 0:1 preset=gen4-colour\nscanner 0:2 preset=gen5\n");
  auto sheet = MakeSheet();
  const INT_PTR result = Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(1));
    ::SetDlgItemTextA(shown.GetPage(1)->m_hWnd, IDC_CORRECTION_EDIT, "0.125");
    // The gen4-colour preset gets no third page, so the switch to the gen5 scanner has to add one
    // while the sheet is running.
    EXPECT_EQ(shown.GetThirdPage(), nullptr);
    // CB_SETCURSEL does not notify the parent window, so the CBN_SELCHANGE an operator's choice
    // would cause is sent by hand. SendMessage returns after the switch is done, and the checks
    // below can follow directly.
    SendItem(shown.m_hWnd, IDC_SCANNER_LIST, CB_SETCURSEL, 1, 0);
    shown.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCANNER_LIST, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(shown.m_hWnd, IDC_SCANNER_LIST)));
    EXPECT_NE(dynamic_cast<CScannerSetupPage2B*>(shown.GetThirdPage()), nullptr);
    // The page now shows the second scanner.
    EXPECT_EQ(ItemText(shown.GetPage(1)->m_hWnd, IDC_CORRECTION_EDIT), "0.000");
    // The wait cursor went with the switch.
    EXPECT_NE(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
    return IDCANCEL;
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(sheet->GetCurrentScanner(), 1);
  // The correction typed as 0.125 mm is stored as 125, in thousandths of a millimetre. It was
  // written at the switch, so the cancel that ended the sheet does not take it back.
  WithOpen(Scanner(0), [](CSScannerInterface& first) {
    CXRestricted<LONG> adjustment(false, false);
    // A failed ASSERT leaves just this lambda, so WithOpen still closes the scanner.
    ASSERT_EQ(first.GetVerticalAdjustment(&adjustment), 0);
    EXPECT_EQ(adjustment.GetValue(), 125);
  });
  WithOpen(Scanner(1), [](CSScannerInterface& second) {
    CXRestricted<LONG> adjustment(false, false);
    ASSERT_EQ(second.GetVerticalAdjustment(&adjustment), 0);
    // The edit belonged to the first scanner and must not be carried over to the one switched to.
    EXPECT_EQ(adjustment.GetValue(), 0);
  });
}

TEST_F(SetupSheet, ChoosingTheSelectedScannerAgainOrNoneChangesNothing) {
  Attach("scanner 0:1 preset=gen5\n");
  auto sheet = MakeSheet();
  Run(*sheet, [this](CScannerSetupDlg& shown) {
    CPropertyPage* third = shown.GetThirdPage();
    // Cleared once the sheet is up, so the traffic of opening it does not count in the check for
    // an empty log.
    Device(1)->ClearLog();
    // Index 0 is the scanner already selected; -1 clears the combo box, so the notification
    // arrives with no entry chosen.
    for (WPARAM selection : {WPARAM(0), static_cast<WPARAM>(-1)}) {
      SendItem(shown.m_hWnd, IDC_SCANNER_LIST, CB_SETCURSEL, selection);
      shown.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCANNER_LIST, CBN_SELCHANGE), 0);
      EXPECT_EQ(shown.GetCurrentScanner(), 0);
      // Comparing the pointer shows that the page was kept and not replaced by a new one of the
      // same kind.
      EXPECT_EQ(shown.GetThirdPage(), third);
    }
    EXPECT_TRUE(Device(1)->Log().empty());
    return IDCANCEL;
  });
  EXPECT_EQ(sheet->GetCurrentScanner(), 0);
}

TEST_F(SetupSheet, TheRoutingFrameIsClearWhileTheSheetRunsAndBackAfter) {
  Attach("scanner 0:1 preset=gen4-colour\n");
  struct KeptFrame : CFrameWnd {
    // CFrameWnd deletes itself in PostNcDestroy; this frame lives on the stack, so that must not
    // happen.
    void PostNcDestroy() override {}
  } frame;
  ASSERT_TRUE(frame.Create(nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  auto sheet = MakeSheet();
  {
    // The routing frame is pushed for this block only, so the check after the run has to stand
    // inside it.
    CPushRoutingFrame routing(&frame);
    Run(*sheet, [](CScannerSetupDlg&) {
      EXPECT_EQ(PfAfxGetRoutingFrame(), nullptr);
      return IDCANCEL;
    });
    EXPECT_EQ(PfAfxGetRoutingFrame(), &frame);
  }
  frame.DestroyWindow();
}

}  // namespace
