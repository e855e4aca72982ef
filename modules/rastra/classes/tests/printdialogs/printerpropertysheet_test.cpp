/*
 * Runs the printer property sheet with a script as its operator and checks the decision it
 * reports, the profile it leaves behind and the layout of its pages. The sheet is given the
 * addresses of a profile and of a result, and writes to both, so the tests keep these in locals
 * that outlive it and read them after DoModal has returned. Page windows exist only while the
 * sheet is open, so positions, texts and limits are collected inside the script.
 */
#include "rastra_printerpropertysheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "active_dialog_script.h"
#include "window_picture.h"
#include "dialog_script.h"

namespace {

using dialog_script::Enabled;
using dialog_script::ItemText;
using dialog_script::PostCommand;
using dialog_script::ScriptedMessageBoxes;

// A sheet whose operator is a script, and whose new-profile dialog answers
// with a title of the test's choosing.
class ScriptedSheet : public dialog_script::Scripted<CIPrinterPropertySheet> {
 public:
  using Scripted::Scripted;
  const char* newTitle = nullptr;  // null: the new-profile dialog is cancelled

 protected:
  // Takes the place of the modal new-profile dialog, so that Clone can finish within a single sent
  // message. Returning false leaves the title untouched, as on Cancel.
  bool AskNewTitle(CString* title) override {
    if (!newTitle) return false;
    *title = newTitle;
    return true;
  }
};

// The first of the four CXValue arguments is the top margin, 1 inch, which the margin test expects
// to see as 25.4 mm; the other three are 0.
CIPrinterProfile MakeProfile() {
  return CIPrinterProfile(CXString("P1"), CXString("Plotter"), CXString("A1"), false, CXString("RTL"),
                          CXString("HP PJL"), CXValue(1), CXValue(0), CXValue(0), CXValue(0), 300);
}

struct ResultCase {
  const char* name;
  int command;       // 0, or the sheet's Clone or Delete button
  int deleteAnswer;  // the operator's answer to the delete question
  int close;         // IDOK or IDCANCEL
  int expected;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class SheetResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(SheetResult, ReportsTheOperatorsDecision) {
  const ResultCase& c = GetParam();
  CIPrinterProfile profile = MakeProfile();
  int result = -1;
  // The title Clone will get is set after this, before the sheet opens; canClone is true so that
  // the button works.
  ScriptedSheet sheet(&profile, CXValue::Millimetre, true, &result, nullptr, CXString("queue"), false);
  sheet.newTitle = "Plotter copy";
  // Must exist before DoModal, since the delete question is asked while the sheet runs; it answers
  // with the value from the case.
  ScriptedMessageBoxes boxes(c.deleteAnswer);
  // Copied from result inside the script. Both start at -1, so a 0 shows that the sheet had reset
  // the result by the time it was open.
  int resultAtStart = -1;
  sheet.script = [&](auto* s) {
    resultAtStart = result;
    // Sent, so that cloning or deleting, with its question, is finished before the closing command
    // is posted.
    if (c.command) ::SendMessageA(s->m_hWnd, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
    PostCommand(s->m_hWnd, c.close);
  };
  suite_test::QuitWatchdog watchdog("the printer property sheet to close");
  EXPECT_EQ(sheet.DoModal(), c.close);
  EXPECT_EQ(resultAtStart, 0) << "the sheet starts with nothing decided";
  EXPECT_EQ(result, c.expected);
  if (c.command == CI_IDC_SHEET_DELETE) {
    // Checked before the first box is read; the question must be asked exactly once, whether it is
    // accepted or refused.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "これは、ﾌﾟﾛｯﾀ ﾌﾟﾛﾌｧｲﾙを削除します。");
    EXPECT_EQ(boxes.boxes[0].caption, "ﾌﾟﾛｯﾀ ﾌﾟﾛﾌｧｲﾙを削除します。");
  }
  // The clone's title arrives in the caller's own profile object, also when the sheet is then
  // cancelled.
  if (c.expected == 1) {
    EXPECT_EQ(std::string(static_cast<const char*>(profile.GetTitle())), "Plotter copy");
  }
}

// The last number is the reported decision: 0 for nothing, 1 for a clone, 2 for a deletion, 3 for
// saved changes. Clone and an accepted Delete stand whatever closes the sheet, so Cancel after
// them still gives 1 or 2. A refused Delete decides nothing, and the OK that follows gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetResult,
    ::testing::Values(ResultCase{"OkSaves", 0, IDOK, IDOK, 3}, ResultCase{"CancelChangesNothing", 0, IDOK, IDCANCEL, 0},
                      ResultCase{"CloneThenOk", CI_IDC_SHEET_CLONE, IDOK, IDOK, 1},
                      ResultCase{"CloneThenCancelStillAdds", CI_IDC_SHEET_CLONE, IDOK, IDCANCEL, 1},
                      ResultCase{"DeleteThenOk", CI_IDC_SHEET_DELETE, IDOK, IDOK, 2},
                      ResultCase{"DeleteThenCancelStillDeletes", CI_IDC_SHEET_DELETE, IDOK, IDCANCEL, 2},
                      ResultCase{"DeleteRefusedThenOkSaves", CI_IDC_SHEET_DELETE, IDCANCEL, IDOK, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterPropertySheet, CloneIsDisabledForAFullManagerAndTheCaptionNamesTheProfile) {
  for (const bool canClone : {true, false}) {
    CIPrinterProfile profile = MakeProfile();
    int result = -1;
    ScriptedSheet sheet(&profile, CXValue::Millimetre, canClone, &result, nullptr, CXString("queue"), false);
    // Starts as the opposite of the expected state in both rounds, so the check fails if the
    // script did not run.
    bool cloneEnabled = !canClone;
    bool deleteEnabled = false;
    std::string caption;
    sheet.script = [&](auto* s) {
      cloneEnabled = Enabled(s->m_hWnd, CI_IDC_SHEET_CLONE);
      deleteEnabled = Enabled(s->m_hWnd, CI_IDC_SHEET_DELETE);
      char text[256] = {};
      ::GetWindowTextA(s->m_hWnd, text, sizeof text);
      caption = text;
      PostCommand(s->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the printer property sheet to be cancelled");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(cloneEnabled, canClone);
    // Delete does not depend on room in the manager, so it stays enabled in both rounds.
    EXPECT_TRUE(deleteEnabled);
    EXPECT_EQ(caption, "Plotter ﾌﾟﾛﾊﾟﾃｨ");
  }
}

TEST(PrinterPropertySheet, AnInchOfMarginShowsAs25Point4AndIsKeptInMillimetres) {
  CIPrinterProfile profile = MakeProfile();  // top margin 1 inch
  int result = -1;
  ScriptedSheet sheet(&profile, CXValue::Millimetre, true, &result, nullptr, CXString("queue"), false);
  double shownTop = 0;
  double topLimit = 0;
  sheet.script = [&](auto* s) {
    // The text of the control is parsed, so this checks what the operator sees and not just the
    // value behind it.
    shownTop = std::atof(ItemText(s->GetProfilePage()->m_hWnd, CI_IDC_PROFILE_TOP).c_str());
    // The largest top margin allowed is also 25.4, so the value shown lies right at its limit and
    // must still be accepted on OK.
    topLimit = s->GetProfilePage()->m_top.GetMax();
    PostCommand(s->m_hWnd, IDOK);
  };
  suite_test::QuitWatchdog watchdog("the printer property sheet's OK");
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_NEAR(shownTop, 25.4, 1e-9);
  EXPECT_NEAR(topLimit, 25.4, 1e-9);
  EXPECT_EQ(result, 3);
  // OK changes the unit as well as the number: the margin went in as 1 inch and comes back as 25.4
  // in millimetres.
  EXPECT_EQ(profile.GetTopMargin().GetUnit(), CXValue::Millimetre);
  EXPECT_NEAR(profile.GetTopMargin().GetMM(), 25.4, 1e-9);
}

// The unit labels of the four margins ("mm") on the profile page, and the
// labels of the margins beside them.
constexpr int kTopUnit = 1059, kLeftUnit = 1060, kRightUnit = 1073, kBottomUnit = 1074;
constexpr int kRightLabel = 1211;

// The children of `window` other than group boxes, with their rectangles on
// the screen.
std::vector<std::pair<HWND, RECT>> PlacedControls(HWND window) {
  std::vector<std::pair<HWND, RECT>> placed;
  // Walks the direct children only, from the first through its siblings; hidden ones are left out
  // because they cover nothing on the screen.
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    char name[32] = {};
    ::GetClassNameA(child, name, sizeof name);
    const auto style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
    // A group box is also of class Button and is told apart by its type bits. It surrounds other
    // controls, so keeping it would report an overlap for everything inside it.
    if (std::string(name) == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    placed.emplace_back(child, rect);
  }
  return placed;
}

// How wide the window's text is drawn in its font.
int TextWidth(HWND window) {
  char text[64] = {};
  ::GetWindowTextA(window, text, sizeof text);
  HDC dc = ::GetDC(window);
  // A fresh device context has the system font selected, so the control's own font must be chosen
  // before measuring. The old one is put back before the context is released.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // In pixels, the same measure as the window rectangles it is compared with.
  return size.cx;
}

// The margins' unit labels show "mm" whole, beside and clear of the other
// controls of the profile page; the orientations of the page setup page
// have their icons beside them. Pictures of both pages are saved.
TEST(PrinterPropertySheet, MarginUnitsShowWholeAndTheOrientationsHaveIcons) {
  CIPrinterProfile profile = MakeProfile();
  int result = -1;
  ScriptedSheet sheet(&profile, CXValue::Millimetre, true, &result, nullptr, CXString("queue"), false);
  // Faults are collected as texts and not asserted one by one, so a single run names every label
  // that is wrong.
  std::vector<std::string> faults;
  int unitLabels = 0;
  struct Orientation {
    int radio;
    bool iconBeside = false;
  };
  Orientation orientations[] = {{CI_IDC_PAGE_PORTRAIT}, {CI_IDC_PAGE_LANDSCAPE}};
  WindowPictureFacts profilePicture, pagePicture;
  // Once the sheet is on the screen: the profile page, then the page setup
  // page.
  int step = 0;
  dialog_script::ActiveDialogScript script([&](HWND window) {
    // Other windows are ignored, so the steps only advance for the sheet itself.
    if (window != sheet.m_hWnd) return false;
    // The first call checks the profile page and switches to the page setup page; the next one
    // finds that page in place and ends the script.
    if (step++ == 0) {
      HWND page = sheet.GetProfilePage()->m_hWnd;
      const auto placed = PlacedControls(page);
      RECT group{};
      ::GetWindowRect(::GetDlgItem(page, CI_IDC_PROFILE_MARGIN_GROUP), &group);
      for (const int unit : {kTopUnit, kLeftUnit, kRightUnit, kBottomUnit}) {
        HWND label = ::GetDlgItem(page, unit);
        // A missing or hidden label is skipped without a fault, but it is not counted either, so
        // the check for four labels fails.
        if (!label || !::IsWindowVisible(label)) continue;
        ++unitLabels;
        const std::string name = std::to_string(unit);
        RECT rect{};
        ::GetWindowRect(label, &rect);
        if (ItemText(page, unit) != "mm") faults.push_back(name + " does not read mm");
        if (TextWidth(label) > rect.right - rect.left) faults.push_back(name + " cuts its text");
        for (const auto& [other, otherRect] : placed) {
          RECT common{};
          // The label is in the list of placed controls itself and must not be compared with its
          // own rectangle.
          if (other != label && ::IntersectRect(&common, &rect, &otherRect)) {
            faults.push_back(name + " overlaps " + std::to_string(::GetDlgCtrlID(other)));
          }
        }
        // Only the left and right edges are compared with the margin group; top and bottom are not
        // checked.
        if (rect.left < group.left || rect.right > group.right) faults.push_back(name + " leaves its group");
      }
      EXPECT_NE(::GetDlgItem(page, kRightLabel), nullptr);
      profilePicture = SaveWindowPicture(window, "printer-property-sheet-margins.png");
      // Done last in this step, because the profile page has to be showing while its controls are
      // measured and its picture is taken.
      sheet.SetActivePage(1);
      return false;
    }
    HWND setup = sheet.GetPageSetupPage()->m_hWnd;
    for (Orientation& o : orientations) {
      RECT radio{};
      ::GetWindowRect(::GetDlgItem(setup, o.radio), &radio);
      // An icon counts as level when this height lies within it: for a radio from 100 to 116 the
      // middle is 108, so an icon from 92 to 124 fits and one from 110 to 142 does not.
      const LONG middle = (radio.top + radio.bottom) / 2;
      for (HWND child = ::GetWindow(setup, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Icons are found by asking each child for one, so the test does not depend on their
        // control ids.
        if (!::SendMessageA(child, STM_GETICON, 0, 0) || !::IsWindowVisible(child)) continue;
        RECT icon{};
        ::GetWindowRect(child, &icon);
        // Left of the radio, level with its middle.
        if (icon.right <= radio.left && icon.top <= middle && icon.bottom >= middle) o.iconBeside = true;
      }
    }
    pagePicture = SaveWindowPicture(window, "printer-property-sheet-page-setup.png");
    PostCommand(window, IDCANCEL);
    return true;
  });
  suite_test::QuitWatchdog watchdog("the printer property sheet to be cancelled");
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(unitLabels, 4);
  // Comparing with an empty list prints the collected faults when there are any.
  EXPECT_EQ(faults, std::vector<std::string>{});
  for (const Orientation& o : orientations) EXPECT_TRUE(o.iconBeside) << "no icon beside radio " << o.radio;
  EXPECT_TRUE(profilePicture.saved);
  EXPECT_TRUE(pagePicture.saved);
}

}  // namespace
