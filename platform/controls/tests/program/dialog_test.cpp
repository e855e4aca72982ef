// Dialogs built from templates: layout in dialog units, controls found by
// id, the dialog keys, modal runs (nested too).
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "controls_test_support.h"
#include "dialog_ids.h"
#include "pf/controls_framework.h"
#include "pf/module.h"
#include "pf/ui_qt.h"

namespace {

// A template rectangle in pixels, as MapDialogRect gives it.
RECT Mapped(int x, int y, int cx, int cy) {
  // The right and bottom edges are mapped as positions, so a size rounds with its origin.
  // Mapped(52, 25, 40, 14) gives top 40.625 -> 41 and bottom 63.375 -> 63, a height of 22, where
  // 14 units alone would round to 23. Expected rectangles have to be built this way, not from
  // mapped widths and heights.
  RECT rect{x, y, x + cx, y + cy};
  MapDialogRect(nullptr, &rect);
  return rect;
}

// Both rectangles hold edges, not an origin with a size, because MapDialogRect converts each of
// the four numbers by itself.
struct MapCase {
  RECT units;
  RECT pixels;
};

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height, so x becomes x * 6 / 4 and y becomes y * 13 / 8. The cases put values on, above and
// below the half to pin the rounding.
TEST(DialogUnits, FixedBaseUnitsRoundToNearest) {
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 13));
  const MapCase cases[] = {
      {{4, 8, 8, 16}, {6, 13, 12, 26}},
      {{1, 1, 3, 3}, {2, 2, 5, 5}},          // 1.5 -> 2, 1.625 -> 2, 4.5 -> 5, 4.875 -> 5
      {{0, 0, 245, 159}, {0, 0, 368, 258}},  // 367.5 -> 368, 258.375 -> 258
      {{-1, -3, 2, 5}, {-2, -5, 3, 8}},      // halves away from zero on both sides
  };
  for (const MapCase& c : cases) {
    // MapDialogRect converts in place, so each case is copied to keep its units.
    RECT rect = c.units;
    ASSERT_TRUE(MapDialogRect(nullptr, &rect));
    EXPECT_EQ(rect.left, c.pixels.left);
    EXPECT_EQ(rect.top, c.pixels.top);
    EXPECT_EQ(rect.right, c.pixels.right);
    EXPECT_EQ(rect.bottom, c.pixels.bottom);
  }
}

// Opens the settings dialog modeless for each test, so that the tests drive it with PressKey and
// messages and no modal loop runs. RecordingDialogProc gets the address of record_ as the creation
// parameter, so the window has to be gone before the fixture's members are.
class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &RecordingDialogProc,
                                 reinterpret_cast<LPARAM>(&record_));
    // A fatal failure here skips the test body, which would otherwise work on a null dialog;
    // TearDown still runs.
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    Pump(dialog_);
  }
  void TearDown() override {
    // The check covers a dialog that was never created as well as one that is already destroyed.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    Pump();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  DialogRecord record_;
  HWND dialog_ = nullptr;
};

TEST_F(SettingsDialog, ControlsSitWhereTheDialogUnitsSayAndAreFoundById) {
  EXPECT_EQ(TextOf(dialog_), "Tiff 設定");
  RECT client;
  GetClientRect(dialog_, &client);
  // The template's 245 x 159 units are the client area, 368 x 258 pixels; caption and borders come
  // on top of that.
  const RECT size = Mapped(0, 0, 245, 159);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  struct Expected {
    int id;
    const char* className;
    const char* text;
    RECT units;  // x, y, cx, cy
  };
  const Expected expected[] = {
      {IDOK, "Button", "OK", {188, 7, 50, 14}},
      {IDCANCEL, "Button", "ｷｬﾝｾﾙ", {188, 24, 50, 14}},
      {IDC_INTEL, "Button", "&Intel", {14, 57, 40, 10}},
      {IDC_MOTOROLA, "Button", "&Motorola", {14, 70, 50, 10}},
      {IDC_TILED, "Button", "ﾀｲﾙ(&T)", {7, 92, 60, 10}},
      {IDC_NOTE, "Static", "説明", {7, 110, 100, 20}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    HWND control = Item(e.id);
    // Everything below needs the handle, so a missing control ends the test here, with its id in
    // the trace.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetDlgCtrlID(control), e.id);
    char name[32] = {};
    GetClassNameA(control, name, sizeof name);
    // Window class names do not depend on case, so the comparison must not either.
    EXPECT_STRCASEEQ(name, e.className);
    EXPECT_EQ(TextOf(control), e.text);
    // The right and bottom members carry the size in this table. OK's {188, 7, 50, 14} becomes the
    // edges 282, 11, 357 and 34: 238 * 1.5 = 357 and 21 * 1.625 = 34.125.
    const RECT want = Mapped(e.units.left, e.units.top, e.units.right, e.units.bottom);
    const RECT got = ChildRect(control);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
  }
  // The labels without an id of their own keep the 16-bit -1 of a DIALOG.
  HWND first = GetWindow(dialog_, GW_CHILD);
  ASSERT_NE(first, nullptr);
  // Two steps along the sibling order from the first child reach the third control, one of those
  // labels. Its id reads as 65535 and not as a sign-extended -1.
  EXPECT_EQ(GetDlgCtrlID(GetWindow(GetWindow(first, GW_HWNDNEXT), GW_HWNDNEXT)), 0xFFFF);
}

TEST_F(SettingsDialog, ControlsTakeTheTemplatesStylesAndFont) {
  EXPECT_TRUE(IsWindowVisible(Item(IDOK)));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_HIDDEN)));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_DISABLED)));
  EXPECT_EQ(SendMessageA(Item(IDOK), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessageA(Item(IDC_ROWS), WM_GETDLGCODE, 0, 0), 0x89);
  // The low word of the answer is the default button's id and the high word says that there is
  // one.
  EXPECT_EQ(SendMessageA(dialog_, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog_, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  // The control has the dialog's own font handle, not an equal copy.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Item(IDC_ROWS), WM_GETFONT, 0, 0)), font);
  LOGFONTA logFont{};
  // GetObjectA returns the number of bytes it filled in, so equality shows that the whole
  // structure can be read below.
  ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
  EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
  // 8 points are 11 pixels at 96 dpi; a substitute whose lines are taller
  // than a label's 8 dialog units (13 pixels) is made as much smaller as it
  // takes for them to fit.
  auto lineHeight = [&](int height) {
    // Only the height differs from the dialog's font, so face and weight cannot influence the
    // comparison.
    LOGFONTA sized = logFont;
    sized.lfHeight = height;
    HFONT probe = CreateFontIndirectA(&sized);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, probe);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // A font must not be deleted while a DC has it selected, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(probe);
    return metrics.tmHeight;
  };
  // A negative height asks for the character height without the internal leading, so a smaller
  // number here means a larger font.
  EXPECT_LT(logFont.lfHeight, 0);
  EXPECT_GE(logFont.lfHeight, -11);
  EXPECT_LE(lineHeight(logFont.lfHeight), 13);
  // Shrinking is right only if one pixel more would not have fitted: a height of -9 passes when
  // its lines take at most 13 pixels and those of -10 take more. At -11 nothing was shrunk and
  // there is nothing to prove.
  if (logFont.lfHeight > -11) {
    EXPECT_GT(lineHeight(logFont.lfHeight - 1), 13);
  }
  // The icon static holds the module's icon, at the icon's size.
  HICON icon = reinterpret_cast<HICON>(SendMessageA(Item(IDC_APPICON), STM_GETICON, 0, 0));
  EXPECT_NE(icon, nullptr);
  // Comparing handles works because LoadIconA hands out a shared icon, the same one at each load.
  EXPECT_EQ(icon, LoadIconA(PfProgramModule(), MAKEINTRESOURCEA(IDI_SPLIT)));
}

TEST_F(SettingsDialog, TheUpDownSitsBesideItsBuddy) {
  HWND spin = Item(IDC_ROWS_SPIN);
  HWND edit = Item(IDC_ROWS);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), edit);
  const RECT spinRect = ChildRect(spin);
  const RECT editRect = ChildRect(edit);
  // The edit gave up the room: together they fill the edit's template area.
  const RECT area = Mapped(52, 25, 40, 14);
  // The area is 78, 41, 138, 63 in pixels. The edit keeps the left edge, the up-down takes the
  // right one, and the shared edge checked next rules out both a gap and an overlap.
  EXPECT_EQ(editRect.left, area.left);
  EXPECT_EQ(spinRect.left, editRect.right);
  EXPECT_EQ(spinRect.right, area.right);
  EXPECT_EQ(spinRect.top, area.top);
  EXPECT_EQ(spinRect.bottom, area.bottom);
}

TEST(DialogCreation, AControlOfAnUnknownClassFailsTheDialogUnlessAllowed) {
  // One control that cannot be made takes the whole dialog down, and the caller gets null. No
  // dialog procedure is needed, as only creation is looked at.
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_BROKEN), nullptr, nullptr, 0), nullptr);
  HWND tolerant = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_TOLERANT), nullptr, nullptr, 0);
  ASSERT_NE(tolerant, nullptr);
  // The control of the unknown class is simply left out, while the others are still made.
  EXPECT_EQ(GetDlgItem(tolerant, 100), nullptr);
  EXPECT_NE(GetDlgItem(tolerant, IDOK), nullptr);
  DestroyWindow(tolerant);
  // No template has the id 999, which fails the same way as a broken one.
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, nullptr, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Dialog keys

TEST_F(SettingsDialog, TabFollowsTheTemplateOrderOverUsableTabStops) {
  // The first tab stop got the focus when the dialog opened.
  EXPECT_EQ(GetFocus(), Item(IDOK));
  // OK, Cancel, combo, edit, the radio buttons (each a tab stop until one is
  // checked), the check box; the disabled and the hidden edit are skipped.
  const int order[] = {IDCANCEL, IDC_COMPRESSION, IDC_ROWS, IDC_INTEL, IDC_MOTOROLA, IDC_TILED, IDOK};
  // The focus is checked after each press, so a wrong stop is reported where it happens. The last
  // entry is the starting button again: Tab wraps at the end.
  for (const int id : order) {
    PressKey(VK_TAB, dialog_);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  // Going backwards from the first stop wraps to the last.
  PressKey(VK_TAB, dialog_, /*shift=*/true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_TILED);
  // A checked radio button is the group's one tab stop.
  CheckRadioButton(dialog_, IDC_INTEL, IDC_MOTOROLA, IDC_MOTOROLA);
  // From the edit the next stop is the radio group. Tab has to pass over the unchecked Intel
  // button, and from the checked one go straight on to the check box.
  SetFocus(Item(IDC_ROWS));
  PressKey(VK_TAB, dialog_);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_MOTOROLA);
  PressKey(VK_TAB, dialog_);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_TILED);
}

TEST_F(SettingsDialog, TabIntoAnEditSelectsItsText) {
  SetDlgItemTextA(dialog_, IDC_ROWS, "512");
  // The combo box is the stop just before the edit, so a single Tab enters it.
  SetFocus(Item(IDC_COMPRESSION));
  PressKey(VK_TAB, dialog_);
  ASSERT_EQ(GetFocus(), Item(IDC_ROWS));
  // Neither start value is an expected answer, so a message that fills in nothing cannot pass.
  DWORD start = 9, end = 9;
  SendMessageA(Item(IDC_ROWS), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

TEST_F(SettingsDialog, EnterPressesTheDefaultOrTheFocusedButtonAndEscCancels) {
  // The edit is no push button, so Enter there goes to the default button, OK.
  SetFocus(Item(IDC_ROWS));
  PressKey(VK_RETURN, dialog_);
  // A focused push button takes Enter itself, ahead of the default one.
  SetFocus(Item(IDCANCEL));
  PressKey(VK_RETURN, dialog_);
  // The focus moves off Cancel again, so that the third command can only come from Esc.
  SetFocus(Item(IDC_ROWS));
  PressKey(VK_ESCAPE, dialog_);
  const std::vector<std::pair<int, int>> expected = {{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}};
  std::vector<std::pair<int, int>> clicks;
  for (const auto& command : record_.commands) {
    // The record may hold notifications of other controls too; only the two buttons' commands are
    // compared, in their order.
    if (command.first == IDOK || command.first == IDCANCEL) clicks.push_back(command);
  }
  EXPECT_EQ(clicks, expected);
  // Enter typed no character into the edit.
  EXPECT_EQ(TextOf(Item(IDC_ROWS)), "");
}

TEST_F(SettingsDialog, MnemonicsGoToTheirControls) {
  // The focus starts away from the edit, so that its arrival there is the mnemonic's doing.
  SetFocus(Item(IDOK));
  // A label's mnemonic leads to the control after it.
  PressKey('R', dialog_, false, false, /*alt=*/true);
  EXPECT_EQ(GetFocus(), Item(IDC_ROWS));
  // A check box's mnemonic focuses and clicks it; typed without Alt it
  // works too where the focus control takes no characters.
  PressKey('T', dialog_, false, false, true);
  EXPECT_EQ(GetFocus(), Item(IDC_TILED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_TILED), BST_CHECKED);
  // The check box has the focus here and takes no characters, so the bare letter counts as a
  // mnemonic.
  PressKey('M', dialog_);
  EXPECT_EQ(GetFocus(), Item(IDC_MOTOROLA));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_MOTOROLA), BST_CHECKED);
  // In an edit the letter is text.
  SetFocus(Item(IDC_ROWS));
  // The same key as above, now without effect on the radio button. Shift is not held, so the text
  // gets a small m.
  PressKey('M', dialog_);
  EXPECT_EQ(GetFocus(), Item(IDC_ROWS));
  EXPECT_EQ(TextOf(Item(IDC_ROWS)), "m");
}

TEST_F(SettingsDialog, ArrowsMoveWithinTheRadioGroupAndCheckAsTheyGo) {
  CheckRadioButton(dialog_, IDC_INTEL, IDC_MOTOROLA, IDC_INTEL);
  SetFocus(Item(IDC_INTEL));
  // Earlier commands are dropped, so the one found below was caused by the arrow key.
  record_.commands.clear();
  PressKey(VK_DOWN, dialog_);
  EXPECT_EQ(GetFocus(), Item(IDC_MOTOROLA));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_MOTOROLA), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_INTEL), BST_UNCHECKED);
  // The code 0 is BN_CLICKED: moving with the arrow tells the dialog the same as a click would.
  EXPECT_NE(std::find(record_.commands.begin(), record_.commands.end(), std::make_pair(IDC_MOTOROLA, 0)),
            record_.commands.end());
  // The group wraps around.
  PressKey(VK_DOWN, dialog_);
  EXPECT_EQ(GetFocus(), Item(IDC_INTEL));
}

// ---------------------------------------------------------------------------
// Modal runs

TEST(DialogBox, EndDialogEndsTheRunWithItsResult) {
  DialogRecord record;
  record.onInit = [](HWND dialog) {
    // Both messages are posted, not sent, so they wait for the modal loop. They come out in
    // posting order: the character is in the edit before the OK command reads it.
    PostMessageA(GetDlgItem(dialog, IDC_ROWS), WM_CHAR, '7', 1);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
  };
  std::string typed;
  record.onCommand = [&](HWND dialog, int id, int) {
    if (id == IDOK) {
      // The text is read before EndDialog, while the control still exists; after the run there is
      // no window left to ask.
      typed = TextOf(GetDlgItem(dialog, IDC_ROWS));
      EndDialog(dialog, 42);
    }
  };
  // The watchdog has to be in place first, because DialogBoxParamA returns only when the run is
  // over.
  suite_test::QuitWatchdog watchdog("EndDialog to end the dialog box");
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), nullptr, &RecordingDialogProc,
                            reinterpret_cast<LPARAM>(&record)),
            42);
  EXPECT_EQ(typed, "7");
}

TEST(DialogBox, EndDialogDuringInitialisationEndsBeforeTheLoop) {
  DialogRecord record;
  record.onInit = [](HWND dialog) {
    // Nothing is posted here, so the run can end only through this call, and its result 7 must
    // survive until DialogBoxParamA returns.
    EndDialog(dialog, 7);
    return TRUE;
  };
  suite_test::QuitWatchdog watchdog("EndDialog during initialisation to end the dialog box");
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), nullptr, &RecordingDialogProc,
                            reinterpret_cast<LPARAM>(&record)),
            7);
  // A dialog box that cannot be created answers -1, which keeps it apart from the results the
  // tests pass to EndDialog.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, &RecordingDialogProc, 0), -1);
}

// The outer dialog posts itself a command, and its handler opens the inner box from within the
// outer loop. The handler stays blocked until the inner run ends, so the strings in events give
// the exact order: outer at depth 1, inner at depth 2, then outer again.
TEST(DialogBox, NestedRunsEndInnerFirstAndDisableTheirOwners) {
  std::vector<std::string> events;
  DialogRecord inner;
  inner.onInit = [&](HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
  };
  inner.onCommand = [&](HWND dialog, int id, int) {
    if (id != IDOK) return;
    events.push_back("inner runs at depth " + std::to_string(PfModalLoopDepth()) + ", outer enabled " +
                     std::to_string(IsWindowEnabled(GetWindow(dialog, GW_OWNER))));
    EndDialog(dialog, 2);
  };
  DialogRecord outer;
  outer.onInit = [&](HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ROWS, 0), 0);
    return TRUE;
  };
  outer.onCommand = [&](HWND dialog, int id, int) {
    if (id != IDC_ROWS) return;
    events.push_back("depth " + std::to_string(PfModalLoopDepth()));
    // Passing the outer dialog as owner is what gets it disabled for the length of the inner run.
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), dialog, &RecordingDialogProc,
                                           reinterpret_cast<LPARAM>(&inner));
    // This is taken directly after the inner call returns and before the outer EndDialog, so it
    // shows that the owner is enabled again by then.
    events.push_back("inner " + std::to_string(result) + ", outer enabled " +
                     std::to_string(IsWindowEnabled(dialog)));
    EndDialog(dialog, 1);
  };
  suite_test::QuitWatchdog watchdog("the nested dialog boxes to end");
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), nullptr, &RecordingDialogProc,
                                         reinterpret_cast<LPARAM>(&outer));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"depth 1", "inner runs at depth 2, outer enabled 0",
                                              "inner 2, outer enabled 1"}));
  // Each run has to take back its own level, or later tests would start at a wrong depth.
  EXPECT_EQ(PfModalLoopDepth(), 0);
}

// A dialog box opened from another is shown enabled while its owner is
// disabled; when it closes, the one that opened it is the active window
// again and its focus control has the keyboard, so keys reach it without a
// click.
TEST(DialogBox, ClosingANestedRunActivatesItsOwnerWithItsFocusControl) {
  DialogRecord inner;
  inner.onInit = [](HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
  };
  bool innerShownEnabled = false;
  inner.onCommand = [&](HWND dialog, int id, int) {
    if (id != IDOK) return;
    // The outer dialog is disabled now; what the screen shows of the inner
    // one is not.
    PfProcessGuiEvents();
    // This asks the Qt widget rather than IsWindowEnabled, since the two could disagree. A window
    // without a widget counts as not enabled.
    innerShownEnabled = PfWindowWidget(dialog) && PfWindowWidget(dialog)->isEnabled();
    EndDialog(dialog, IDOK);
  };
  HWND outerDialog = nullptr, activeAfter = nullptr, focusAfter = nullptr, rows = nullptr;
  DialogRecord outer;
  outer.onInit = [&](HWND dialog) {
    outerDialog = dialog;
    SetFocus(GetDlgItem(dialog, IDC_ROWS));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // FALSE says that the handler placed the focus itself; with TRUE the dialog would move it to
    // its first tab stop.
    return FALSE;
  };
  outer.onCommand = [&](HWND dialog, int id, int) {
    if (id != IDCANCEL) return;
    // Without this starting state, the focus check after the inner run would prove nothing.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_ROWS)) << "the outer dialog's focus control before";
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), dialog, &RecordingDialogProc,
                    reinterpret_cast<LPARAM>(&inner));
    // The state is captured before EndDialog, as the outer dialog's windows are gone by the time
    // the expectations run.
    activeAfter = GetActiveWindow();
    focusAfter = GetFocus();
    rows = GetDlgItem(dialog, IDC_ROWS);
    EndDialog(dialog, IDOK);
  };
  suite_test::QuitWatchdog watchdog("the nested dialog boxes to end");
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), nullptr, &RecordingDialogProc,
                            reinterpret_cast<LPARAM>(&outer)),
            IDOK);
  // If the handler never ran, all handles would be null and equal to each other. This check, and
  // the one for a null focus, keep that from passing.
  ASSERT_NE(outerDialog, nullptr);
  EXPECT_EQ(activeAfter, outerDialog) << "the outer dialog is not active after the inner one closed";
  EXPECT_NE(focusAfter, nullptr) << "nothing has the focus after the inner dialog closed";
  EXPECT_EQ(focusAfter, rows) << "the outer dialog's focus control does not have the focus again";
  EXPECT_TRUE(innerShownEnabled) << "the inner dialog is shown disabled with its owner";
}

TEST(DialogBox, CloseSendsCancel) {
  DialogRecord record;
  record.onInit = [](HWND dialog) {
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return TRUE;
  };
  record.onCommand = [](HWND dialog, int id, int) {
    // The dialog ends only on this command, so the run finishing with IDCANCEL shows that WM_CLOSE
    // was turned into it.
    if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
  };
  suite_test::QuitWatchdog watchdog("WM_CLOSE to cancel the dialog box");
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SMALL), nullptr, &RecordingDialogProc,
                            reinterpret_cast<LPARAM>(&record)),
            IDCANCEL);
}

}  // namespace
