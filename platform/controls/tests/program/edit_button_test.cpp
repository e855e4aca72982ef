// Edit controls and buttons: what input does to them and what the parent
// hears.
#include <QLineEdit>
#include <QPalette>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "controls_test_support.h"
#include "pf/clock.h"
#include "pf/gdi_qt.h"
#include "pf/kernel.h"
#include "pf/thread.h"
#include "pf/ui_qt.h"

namespace {

class ControlTest : public ParentTest {
 protected:
  // Gives the selection as start and end, counted in bytes of UTF-8; equal values are a bare
  // caret.
  std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

// ---------------------------------------------------------------------------
// Edit

TEST_F(ControlTest, TypedCharactersGoInOneByOneWithUpdateThenChange) {
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL);
  SetFocus(edit);
  // Creation and focus may notify as well; only what the typing causes is to be counted.
  record_.messages.clear();
  TypeText("a日b");  // the Japanese character arrives as three WM_CHAR bytes
  EXPECT_EQ(TextOf(edit), "a日b");
  // Three pairs for five bytes: the first two bytes of the Japanese character change nothing, and
  // the edit reports it when the third completes it.
  EXPECT_EQ(record_.CommandCodes(100), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                                         EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{5, 5}));  // bytes of UTF-8
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlTest, EditingKeysWorkOnWholeCharacters) {
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL, 100, "");
  SetWindowTextA(edit, "ab日本cd");
  // Text set by the program does not count as the user's change.
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  SetFocus(edit);
  // Two one-byte letters and one three-byte character make offset 5.
  SendMessageA(edit, EM_SETSEL, 5, 5);  // after 日
  // Backspace takes all three bytes before the caret and leaves it at 2, so the Delete that
  // follows takes the next character.
  PressKey(VK_BACK);
  EXPECT_EQ(TextOf(edit), "ab本cd");
  PressKey(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "abcd");
  PressKey(VK_HOME);
  PressKey(VK_RIGHT, nullptr, /*shift=*/true);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 1}));
  // The typed letter replaces the selected "a".
  TypeText("X");
  EXPECT_EQ(TextOf(edit), "Xbcd");
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  // The replacement is undone as one step: the X goes and the "a" comes back.
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "abcd");
  // Selection positions snap to character starts.
  SetWindowTextA(edit, "日本");
  // Both offsets fall inside a character and move back to its start, 1 to 0 and 4 to 3, which
  // selects exactly the first one.
  SendMessageA(edit, EM_SETSEL, 1, 4);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 3}));
  // The replacement takes the snapped selection, so no partial character is left behind.
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(TextOf(edit), "x本");
}

TEST_F(ControlTest, LimitCountsCharactersAndReportsTheOverflow) {
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL);
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 3);
  SetFocus(edit);
  record_.messages.clear();
  // The three Japanese characters are nine bytes and still fit a limit of 3; the x is the fourth
  // character and is refused.
  TypeText("日本語x");
  EXPECT_EQ(TextOf(edit), "日本語");
  // The refusal is the last thing the parent hears, after the notifications of the accepted
  // characters.
  EXPECT_EQ(record_.CommandCodes(100).back(), EN_MAXTEXT);
}

TEST_F(ControlTest, StylesFilterWhatIsTyped) {
  HWND numbers = Make(WC_EDITA, ES_NUMBER, 101);
  SetFocus(numbers);
  // The letter is dropped and the digits around it stay.
  TypeText("1a2");
  EXPECT_EQ(TextOf(numbers), "12");
  HWND upper = Make(WC_EDITA, ES_UPPERCASE, 102);
  SetFocus(upper);
  TypeText("ab");
  EXPECT_EQ(TextOf(upper), "AB");
  HWND readOnly = Make(WC_EDITA, ES_READONLY, 103, "fixed");
  SetFocus(readOnly);
  TypeText("z");
  PressKey(VK_BACK);
  EXPECT_EQ(TextOf(readOnly), "fixed");
  // Taking the style away works on the living control. The caret is still at the start, so the
  // next letter lands in front of the text.
  SendMessageA(readOnly, EM_SETREADONLY, FALSE, 0);
  TypeText("z");
  EXPECT_EQ(TextOf(readOnly), "zfixed");
}

TEST_F(ControlTest, MultilineTextKeepsCrLfLineEnds) {
  HWND edit = Make(WC_EDITA, ES_MULTILINE | ES_WANTRETURN);
  SetFocus(edit);
  // The carriage return stands for Enter and is stored as two characters, which moves the second
  // line's start to offset 4: a, b, CR, LF.
  TypeText("ab\rcd");
  EXPECT_EQ(TextOf(edit), "ab\r\ncd");
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 4);
  // The 4 is a character offset, not a line number; the answer is the length of the line it lies
  // in, without a line end.
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 4, 0), 2);
  // Offset 5 is the d, on the second line, and lines count from 0.
  EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 5, 0), 1);
  // Backspace at a line start takes the whole line end.
  SendMessageA(edit, EM_SETSEL, 4, 4);
  PressKey(VK_BACK);
  EXPECT_EQ(TextOf(edit), "abcd");
}

// A subclass sees WM_CHAR before the control and can refuse it.
WNDPROC g_editProc = nullptr;
// Returning 0 without calling on swallows the character. All other messages must reach the
// replaced procedure, or the edit would stop working.
LRESULT CALLBACK NoMinus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam == '-') return 0;
  return CallWindowProcA(g_editProc, hwnd, message, wParam, lParam);
}

TEST_F(ControlTest, ASubclassSeesKeystrokesBeforeTheEdit) {
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL);
  // SetWindowLongPtrA returns the procedure it replaces. NoMinus hands messages on to it, so it is
  // stored before any key is typed.
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoMinus)));
  SetFocus(edit);
  TypeText("1-2");
  EXPECT_EQ(TextOf(edit), "12");
}

TEST_F(ControlTest, TheParentsColoursReachTheWidget) {
  // The parent's answers are set up before the edit exists, so there is no earlier colour to be
  // mistaken for them. The test owns the brush.
  record_.ctlBrush = CreateSolidBrush(RGB(255, 0, 0));
  record_.ctlText = RGB(0, 0, 255);
  record_.ctlBack = RGB(255, 0, 0);
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL);
  InvalidateRect(edit, nullptr, TRUE);
  Pump();
  auto* line = dynamic_cast<QLineEdit*>(PfWindowWidget(edit));
  // The cast also checks the kind of widget: a single-line edit has to be a QLineEdit.
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(line->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
  // The edit goes first and the brush after it, so that nothing paints with a deleted brush.
  // Clearing the field keeps the parent from handing it out later.
  DestroyWindow(edit);
  DeleteObject(record_.ctlBrush);
  record_.ctlBrush = nullptr;
}

TEST_F(ControlTest, SetTextOfASingleLineNotifiesTheChange) {
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL);
  record_.messages.clear();
  SetWindowTextA(edit, "12");
  // One pair for the whole text, not one per character as with typing, and the caret stays at the
  // start.
  EXPECT_EQ(record_.CommandCodes(100), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(ControlTest, AutomaticButtonsChangeStateBeforeTheParentHears) {
  HWND check = Make(WC_BUTTONA, BS_AUTOCHECKBOX, 101);
  HWND three = Make(WC_BUTTONA, BS_AUTO3STATE, 102);
  // 99 is no button state, so a parent that hears nothing fails the test.
  UINT seen = 99;
  record_.onMessage = [&](const ParentRecord::Message& m) {
    // The state is read while the parent handles the notification, so this proves the order: the
    // button changes first and reports second.
    if (m.message == WM_COMMAND && LOWORD(m.wParam) == 101) seen = IsDlgButtonChecked(parent_, 101);
  };
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(seen, BST_CHECKED);
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(seen, BST_UNCHECKED);
  std::vector<LRESULT> states;
  // Three clicks make one full round and end at unchecked again.
  for (int i = 0; i < 3; ++i) {
    SendMessageA(three, BM_CLICK, 0, 0);
    states.push_back(SendMessageA(three, BM_GETCHECK, 0, 0));
  }
  EXPECT_EQ(states, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
  EXPECT_EQ(record_.CommandCodes(102), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
}

TEST_F(ControlTest, AnAutomaticRadioButtonClearsTheOthersOfItsGroup) {
  // WS_GROUP opens a group that lasts until the next control with that style: the first three
  // buttons form one, the fourth starts another.
  HWND a = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 101);
  HWND b = Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 102);
  HWND c = Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 103);
  HWND other = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 104);
  // The other group is checked first, so each of the following clicks would have a chance to clear
  // it wrongly.
  SendMessageA(other, BM_CLICK, 0, 0);
  SendMessageA(a, BM_CLICK, 0, 0);
  SendMessageA(c, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  // The checked button is its group's tab stop.
  EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP);
  // The style bit follows the check mark, so Tab enters the group at the checked button.
  EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ControlTest, AClickNeedsTheButtonReleasedOverIt) {
  HWND button = Make(WC_BUTTONA, BS_PUSHBUTTON, 101);
  const auto at = [](int x, int y) { return MAKELPARAM(x, y); };
  PfPostInputMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  Pump();
  // The state holds other bits as well, so only the pushed bit is compared.
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  PfPostInputMessage(button, WM_LBUTTONUP, 0, at(5, 5));
  Pump();
  PfPostInputMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  // The pointer is dragged far past the button's right edge before the release, so this second
  // press gives no click and the count below stays at one.
  PfPostInputMessage(button, WM_MOUSEMOVE, MK_LBUTTON, at(500, 5));
  PfPostInputMessage(button, WM_LBUTTONUP, 0, at(500, 5));
  Pump();
  EXPECT_EQ(record_.CommandCodes(101), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(GetFocus(), button);
  // The space bar clicks the focused button.
  PressKey(VK_SPACE);
  EXPECT_EQ(record_.CommandCodes(101), (std::vector<int>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ControlTest, OwnerDrawnButtonsAskTheParentToDrawThemPushedOrNot) {
  HWND button = Make(WC_BUTTONA, BS_OWNERDRAW, 101);
  // 99 has the ODS_SELECTED bit set, so the first check fails unless a WM_DRAWITEM really arrived.
  UINT lastState = 99;
  RECT lastRect{};
  record_.onMessage = [&](const ParentRecord::Message& m) {
    if (m.message != WM_DRAWITEM) return;
    // The structure is valid only while the message is handled, so its values are copied out.
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
    lastState = item->itemState;
    lastRect = item->rcItem;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
  };
  InvalidateRect(button, nullptr, TRUE);
  Pump();
  EXPECT_EQ(lastState & ODS_SELECTED, 0u);
  EXPECT_EQ(lastRect.right, 120);
  // Sets the pushed look without a click; the button has to ask for a new drawing on its own.
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  Pump();
  EXPECT_EQ(lastState & ODS_SELECTED, ODS_SELECTED);
  const QImage image = PfWindowImage(button);
  // The parent's fill has to show up in the window's picture, which proves that its DC draws on
  // the button.
  EXPECT_EQ(image.pixel(3, 3), PfQRgb(GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(ControlTest, StaticsPaintInTheParentsColoursAndTellClicksWhenAsked) {
  record_.ctlBrush = CreateSolidBrush(RGB(0, 128, 0));
  HWND text = Make(WC_STATICA, SS_LEFT | SS_NOTIFY, 101, "ラベル");
  HWND quiet = Make(WC_STATICA, SS_LEFT, 102, "x");
  Pump();
  // The point lies near the right edge, clear of the left-aligned text, so it shows the background
  // brush.
  EXPECT_EQ(PfWindowImage(text).pixel(118, 20), qRgb(0, 128, 0));
  PfPostInputMessage(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  Pump();
  EXPECT_EQ(record_.CommandCodes(101), std::vector<int>{STN_CLICKED});
  // Without SS_NOTIFY the static lets the mouse through to whatever lies beneath it.
  EXPECT_EQ(SendMessageA(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessageA(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  DestroyWindow(text);
  DeleteObject(record_.ctlBrush);
  record_.ctlBrush = nullptr;
}

}  // namespace

namespace {

// A control of another thread: its widget lives on the user-interface
// thread, which keeps handling its messages while the other thread works.
TEST(ControlThreads, AnEditOfAWorkerThreadWorksWhileTheUserInterfaceThreadWaits) {
  // The worker writes these fields and the test reads them only after the thread has ended, so
  // they need no lock.
  struct Shared {
    std::string text;
    std::string afterTyping;
    bool widget = false;
  } shared;
  HANDLE thread = PfCreateThread(
      [&shared]() -> DWORD {
        // A window belongs to the thread that creates it, so both windows and their messages are
        // the worker's.
        HWND top = CreateWindowExA(0, WC_STATICA, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 50, nullptr, nullptr,
                                   nullptr, nullptr);
        HWND edit = MakeControl(WC_EDITA, ES_AUTOHSCROLL, top, 5, 5, 5, 150, 20, "前");
        SetWindowTextA(edit, "後");
        shared.text = TextOf(edit);
        SetFocus(edit);
        for (const char c : std::string("xy")) PfPostInputMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
        // The characters were posted to the worker's own queue, so the worker has to pump them
        // itself before reading the text.
        Pump();
        shared.afterTyping = TextOf(edit);
        // The widget lives on the user-interface thread, so it is looked up there.
        PfRunOnGuiThread([&] { shared.widget = PfWindowWidget(edit) != nullptr; }, true);
        // Only the owning thread may destroy a window; the edit goes with its parent.
        DestroyWindow(top);
        return 0;
      },
      0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The user-interface thread runs the widget work the worker hands it.
  const ::testing::AssertionResult ended =
      suite_test::PumpUntil("the worker thread's edit work to end", suite_test::Signalled(thread), [&] {
        // Waiting on the handle alone would lock up both threads, as the worker needs this one for
        // its widgets. The wait wakes for the thread's end, for a message, which is then pumped,
        // or after 10 ms.
        if (MsgWaitForMultipleObjects(1, &thread, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump();
      });
  // The shared results mean something only once the worker is done.
  ASSERT_TRUE(ended);
  CloseHandle(thread);
  EXPECT_EQ(shared.text, "後");
  // Setting the text left the caret at 0, so the typed letters stand in front.
  EXPECT_EQ(shared.afterTyping, "xy後");
  EXPECT_TRUE(shared.widget);
}

}  // namespace
