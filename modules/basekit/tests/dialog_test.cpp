/*
 * Checks CXDialog and the calls around it on a real dialog built from a template in memory. The
 * DialogTexts fixture supplies the window, a language object and a folder for the files; tests
 * hand over the language or the settings store themselves, so the behaviour without them can be
 * checked too. Later tests follow mouse messages to the tooltip and to registered modeless
 * windows, first by direct calls and then through the message queue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basekit_dialog.h"
#include "common_window.h"
#include "fixtures/strings/res/test_string_ids.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "test_isolation.h"
#include "whole_file.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;

// The titles are given as UTF-8 bytes, so they are the same whatever character set the source is
// compiled in.
const std::string kTitle = "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE8\xA8\xAD\xE5\xAE\x9A";  // スキャン設定
const std::string kStart = "\xE9\x96\x8B\xE5\xA7\x8B";                                              // 開始
const std::string kWidth = "\xE5\xB9\x85:";                                                         // 幅:

// A dialog that lists two settings and counts its hooks.
class OptionsDialog : public CXDialog {
 public:
  OptionsDialog() : CXDialog(0) {}
  // One list serves both directions. Each line names a key, a default and a variable; whether the
  // variable is filled or stored depends on whether Initialize or WriteToIniFile is running.
  void DoSpecifyIniValues(int) override {
    IniValue("Width", 100, &width);
    IniValue("Scale", 1.5, &scale);
    IniValue("Name", CString("none"), &name);
  }
  void TranslatedNotifier() override { ++translated; }
  void WrittenToLanguageFileNotifier() override { ++written; }
  // Runs in both modes of Translate, with dumping 0 when translating and 1 when writing the file.
  void DoSpecifyStringsToTranslate(int dumping) override {
    CString text;
    TranslateString(&text, "Extra text");
    extra = static_cast<const char*>(text);
    lastDumping = dumping;
  }

  int width = 0;
  double scale = 0;
  CString name;
  int translated = 0;
  int written = 0;
  // Neither of the two modes, so a test can tell that the hook has run.
  int lastDumping = -1;
  std::string extra;
};

// A dialog with a button, two labels and two edit fields. The order in which they are added is
// their Z order and so the order of entries in a dumped file.
class DialogTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    template_.Add(1, "BUTTON", kStart.c_str(), BS_PUSHBUTTON | WS_TABSTOP, 10, 50, 40, 14);
    // Both labels have the id -1, so they can only be told apart by walking the children.
    template_.Add(-1, "STATIC", kWidth.c_str(), SS_LEFT, 10, 10, 30, 10);
    template_.Add(-1, "STATIC", "Height:", SS_LEFT, 10, 25, 30, 10);
    template_.Add(10, "EDIT", "300", ES_AUTOHSCROLL | WS_BORDER, 50, 10, 40, 14);
    template_.Add(11, "EDIT", "400", ES_AUTOHSCROLL | WS_BORDER, 50, 25, 40, 14);
    ASSERT_TRUE(dialog_.CreateIndirect(template_.Get()));
    // The dialog does not know this object until a test calls SetLanguage.
    language_.SetLanguageFile(file_.c_str());
  }
  void TearDown() override {
    // A test may have closed the dialog already.
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
    DrainMessages();
  }
  std::string Text(int id) const {
    CString text;
    dialog_.GetDlgItemText(id, text);
    return static_cast<const char*>(text);
  }
  std::string Title() const {
    CString text;
    dialog_.GetWindowText(text);
    return static_cast<const char*>(text);
  }
  // Looks for a waiting WM_CLOSE without removing it, so asking does not change what the dialog
  // will receive.
  bool ClosePosted() const {
    MSG msg;
    return PeekMessageA(&msg, dialog_.m_hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE;
  }

  TestTemplate template_{kTitle.c_str(), 120, 80};
  OptionsDialog dialog_;
  CXLang language_;
  // The test's files (its language file, its settings) lie in a folder of
  // its own: what one test writes is never read by another.
  basekit_test::TestFolder folder_;
  // Built from folder_, so it has to be declared after it.
  fs::path file_ = folder_ / "lang.lng";
};

TEST_F(DialogTexts, TranslationShowsTheFilesTextsAndLeavesTheRest) {
  // There is no entry for the first label, and there is one for the edit field's 300. The first
  // must stay as it is for want of an entry, the second although it has one.
  std::ofstream(file_) << "[" << kTitle << "]\n"
                       << kTitle << "=Scan settings\n"
                       << kStart << "=Start\n"
                       << "Height:=Hauteur :\n"
                       << "300=trois cents\n"
                       << "Extra text=Texte en plus\n";
  dialog_.SetLanguage(&language_);
  EXPECT_EQ(dialog_.Translate(), 1);
  EXPECT_EQ(Title(), "Scan settings");
  EXPECT_EQ(Text(1), "Start");
  EXPECT_EQ(Text(10), "300") << "edit fields keep their text";
  EXPECT_EQ(dialog_.translated, 1);
  EXPECT_EQ(dialog_.extra, "Texte en plus");
  EXPECT_EQ(dialog_.lastDumping, 0);
  // Both labels have the id -1: each is translated, or left, on its own.
  std::vector<std::string> labels;
  // GetDlgItem would find only the first child with the id -1, so the children are walked in Z
  // order.
  for (CWnd* child = dialog_.GetTopWindow(); child; child = child->GetNextWindow()) {
    if (child->GetDlgCtrlID() == -1) {
      CString text;
      child->GetWindowText(text);
      labels.emplace_back(static_cast<const char*>(text));
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{kWidth, "Hauteur :"}));
  EXPECT_FALSE(ClosePosted());
}

TEST_F(DialogTexts, DumpWritesTheTitleAndTheNonEditTextsAndClosesTheDialog) {
  dialog_.SetLanguage(&language_);
  // Only switches the mode and returns the old one; the file is written by the Translate call that
  // follows.
  EXPECT_EQ(dialog_.DumpLanguageFile(1), 0) << "the previous mode";
  EXPECT_EQ(dialog_.DumpingLanguageFile(), 1);
  EXPECT_EQ(dialog_.Translate(), 1);
  // The title comes first, then the controls in Z order without the edit fields, and last the text
  // from DoSpecifyStringsToTranslate.
  EXPECT_EQ(suite_test::ReadWholeFile(file_), "[" + kTitle + "]\r\n" + kTitle + "=" + kTitle + "\r\n" + kStart + "=" +
                                                  kStart + "\r\n" + kWidth + "=" + kWidth +
                                                  "\r\nHeight:=Height:\r\nExtra text=Extra text\r\n");
  EXPECT_EQ(dialog_.written, 1);
  EXPECT_EQ(dialog_.lastDumping, 1);
  EXPECT_EQ(Title(), kTitle) << "nothing translated while dumping";
  EXPECT_TRUE(ClosePosted());
}

TEST_F(DialogTexts, WithoutLanguageOrStoreTheCallsFail) {
  EXPECT_EQ(dialog_.Translate(), 0);
  EXPECT_EQ(dialog_.RemoveCurrentIniFileSection(), 0);
  EXPECT_EQ(dialog_.SetIniFileSection("A"), 0);
  EXPECT_EQ(dialog_.SetIniFileMainSection("A"), 0);
  EXPECT_EQ(dialog_.IniFileSectionCD("A"), 0);
  EXPECT_EQ(dialog_.SetLanguageSection("A"), 0);
  CString out;
  EXPECT_EQ(dialog_.TranslateString(&out, "x"), 0);
  // Differs from the default 1, so the check below shows that a failed call assigns not even the
  // default.
  int value = 7;
  EXPECT_EQ(dialog_.IniValue("Width", 1, &value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(dialog_.Initialize("Section"), 1) << "the list runs; each value fails alone";
  EXPECT_FALSE(ClosePosted());
}

// Runs one list of values through defaults, saving and loading, with a second dialog as the
// reader.
TEST_F(DialogTexts, OneListOfValuesLoadsAndSaves) {
  CXIni store;
  store.SetIniFile((folder_ / "settings.ini").c_str());
  dialog_.SetInitialization(&store);
  EXPECT_EQ(dialog_.GetInitialization(), &store);
  EXPECT_EQ(dialog_.Initialize("Options"), 1);
  EXPECT_EQ(dialog_.width, 100) << "defaults while nothing is stored";
  EXPECT_DOUBLE_EQ(dialog_.scale, 1.5);
  EXPECT_STREQ(dialog_.name, "none");
  // The direction stays set after Initialize has returned, and WriteToIniFile switches it below.
  EXPECT_TRUE(dialog_.IniValueShouldReadFromIniFile());

  dialog_.width = 640;
  dialog_.scale = 0.25;
  dialog_.name = "A4";
  // An empty name means the section given to Initialize: the second dialog finds the values under
  // "Options".
  EXPECT_EQ(dialog_.WriteToIniFile(""), 1);
  EXPECT_TRUE(dialog_.IniValueShouldWriteToIniFile());

  // Starts with zeros and an empty name, so what it holds after Initialize comes from the store.
  OptionsDialog other;
  other.SetInitialization(&store);
  EXPECT_EQ(other.Initialize("Options"), 1);
  EXPECT_EQ(other.width, 640);
  EXPECT_DOUBLE_EQ(other.scale, 0.25);
  EXPECT_STREQ(other.name, "A4");
  EXPECT_EQ(other.RemoveCurrentIniFileSection(), 1);
}

// A dialog whose settings take their defaults from string resources of the
// program.
class PaperDialog : public CXDialog {
 public:
  PaperDialog() : CXDialog(0) {}
  // The second argument is here the id of a string resource whose text serves as the default.
  void DoSpecifyIniValues(int) override {
    IniValue("Paper", IDS_TEST_PAPER_DEFAULT, &paper);
    IniValue("Unknown", IDS_TEST_MISSING, &unknown);
  }
  CString paper;
  // Not empty at the start, so the test can see that a missing resource still assigns an empty
  // text.
  CString unknown = "before";
};

TEST_F(DialogTexts, SettingsTakeTheirDefaultFromAStringResource) {
  CXIni store;
  store.SetIniFile((folder_ / "settings.ini").c_str());
  PaperDialog first;
  first.SetInitialization(&store);
  EXPECT_EQ(first.Initialize("Paper"), 1);
  EXPECT_STREQ(first.paper, "A4 portrait") << "the resource text while nothing is stored";
  EXPECT_STREQ(first.unknown, "") << "no such resource: an empty default";

  first.paper = "A3";
  // A setting whose default resource is missing is stored and loaded like any other.
  first.unknown = "kept";
  EXPECT_EQ(first.WriteToIniFile(""), 1);
  PaperDialog second;
  second.SetInitialization(&store);
  EXPECT_EQ(second.Initialize("Paper"), 1);
  EXPECT_STREQ(second.paper, "A3");
  EXPECT_STREQ(second.unknown, "kept");
}

TEST_F(DialogTexts, StringResourcesAreTranslatedOrDumped) {
  std::ofstream(file_) << "[" << kTitle << "]\n"
                       << "\xE8\xA7\xA3\xE5\x83\x8F\xE5\xBA\xA6=Resolution\n";  // 解像度
  // Set by hand, because no Translate call runs here to take the title as the section.
  language_.SetSection(kTitle.c_str());
  CString out = "untouched";
  EXPECT_EQ(dialog_.TranslateResourceString(&out, IDS_TEST_RESOLUTION), 0) << "no language yet";
  dialog_.SetLanguage(&language_);
  EXPECT_EQ(dialog_.TranslateResourceString(&out, IDS_TEST_RESOLUTION), 1);
  EXPECT_STREQ(out, "Resolution");
  // A text without an entry in the file counts as success and comes out as the resource has it.
  EXPECT_EQ(dialog_.TranslateResourceString(&out, IDS_TEST_UNTRANSLATED), 1);
  EXPECT_STREQ(out, "Not in the language file");
  out = "untouched";
  EXPECT_EQ(dialog_.TranslateResourceString(&out, IDS_TEST_MISSING), 0) << "no such resource";
  EXPECT_STREQ(out, "untouched");

  dialog_.DumpLanguageFile(1);
  EXPECT_EQ(dialog_.TranslateResourceString(&out, IDS_TEST_UNTRANSLATED), 1);
  EXPECT_STREQ(out, "untouched") << "dumping leaves the output alone";
  // The leading line break makes sure that the entry starts its line and is not the tail of
  // another one.
  EXPECT_NE(suite_test::ReadWholeFile(file_).find("\nNot in the language file=Not in the language file"),
            std::string::npos)
      << suite_test::ReadWholeFile(file_);
}

// Mouse messages the owner passes on reach the tooltip control, which shows
// the tool's resource text after its delay; with tooltips switched off it
// shows nothing. The call never takes the message.
TEST_F(DialogTexts, RelayedMouseMessagesShowTheTooltip) {
  // Lets the test pass the tooltip's delay by moving the clock instead of waiting.
  PfManualClock clock(1000);
  CWnd* button = dialog_.GetDlgItem(1);
  ASSERT_NE(button, nullptr);
  MSG move{button->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
  EXPECT_EQ(dialog_.IsThisATooltipEvent(&move), 0) << "no tooltip control yet";
  EXPECT_EQ(dialog_.IsThisATooltipEvent(nullptr), 0);

  ASSERT_EQ(dialog_.SetupTooltips(), 1);
  ASSERT_NE(dialog_.SetTooltip(1, IDS_TEST_START_TIP), 0);
  const HWND tooltip = dialog_.GetTooltipCtrl().m_hWnd;
  char shown[64] = {};
  // The call gives the length of the text, and the string is built from that many bytes; a hidden
  // tip gives an empty string.
  auto shownText = [&] {
    return std::string(shown, static_cast<std::size_t>(PfTooltipShownText(tooltip, shown, sizeof shown)));
  };

  EXPECT_EQ(dialog_.IsThisATooltipEvent(&move), 0);
  clock.Advance(500);
  // Moving the clock only makes the timer due. The tip appears when the queue is worked through.
  DrainMessages();
  EXPECT_EQ(shownText(), "Starts the scan");

  MSG press{button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), 0, {0, 0}};
  EXPECT_EQ(dialog_.IsThisATooltipEvent(&press), 0);
  DrainMessages();
  EXPECT_EQ(shownText(), "") << "a click hides the tip";

  dialog_.TooltipsEnabled(0);
  // Moves off the button first, so that the next move enters it afresh. Otherwise the tip could be
  // missing merely because the mouse had never left.
  MSG away{dialog_.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1), 0, {0, 0}};
  dialog_.IsThisATooltipEvent(&away);
  dialog_.IsThisATooltipEvent(&move);
  // Twice the time that brought up the tip before, so the delay cannot be the reason for the empty
  // text.
  clock.Advance(1000);
  DrainMessages();
  EXPECT_EQ(shownText(), "") << "switched off";
}

TEST_F(DialogTexts, ControlStatesAndTooltips) {
  // Disabled before the states are stored, so the restore must leave it disabled while the button
  // comes back enabled.
  dialog_.GetDlgItem(11)->EnableWindow(FALSE);
  EXPECT_EQ(dialog_.AllControlsStoreState(), 1);
  EXPECT_EQ(dialog_.AllControlsEnable(0), 1);
  EXPECT_FALSE(dialog_.GetDlgItem(1)->IsWindowEnabled());
  // Refused while states are held; otherwise the states just forced by AllControlsEnable would
  // replace the real ones.
  EXPECT_EQ(dialog_.AllControlsStoreState(), 0) << "stored already";
  EXPECT_EQ(dialog_.AllControlsRestoreState(), 1);
  EXPECT_TRUE(dialog_.GetDlgItem(1)->IsWindowEnabled());
  EXPECT_FALSE(dialog_.GetDlgItem(11)->IsWindowEnabled()) << "the first stored states";

  // SetupTooltips has to come first, since it creates the control the tip is added to.
  EXPECT_EQ(dialog_.SetTooltip(1, 100), 0) << "no tooltip control yet";
  EXPECT_EQ(dialog_.SetupTooltips(), 1);
  EXPECT_NE(dialog_.GetTooltipCtrl().m_hWnd, nullptr);
  EXPECT_EQ(dialog_.SetTooltip(99, 100), 0) << "no such control";
  dialog_.TooltipsEnabled(0);
  EXPECT_EQ(dialog_.IsTooltipsEnabled(), 0);
}

// A window that takes the relayed mouse messages.
class Taker : public CWnd {
 public:
  // Records each message offered and answers with take: TRUE claims the message, FALSE lets it go
  // on to the next window.
  BOOL PreTranslateMessage(MSG* msg) override {
    seen.push_back(msg->message);
    last = *msg;
    return take;
  }
  std::vector<UINT> seen;
  MSG last{};
  BOOL take = TRUE;
};

TEST_F(DialogTexts, ModelessWindowsGetTheThreadsMouseMessages) {
  Taker first, second;
  EXPECT_EQ(CXCommon::XInitModeless(nullptr), 0);
  EXPECT_EQ(CXCommon::XInitModeless(&first), 1);
  EXPECT_EQ(CXCommon::XInitModeless(&second), 1);
  Taker stranger;
  // Fails because the list holds other windows; an empty list answers 1, as the end of the test
  // shows.
  EXPECT_EQ(CXCommon::XDestroyModeless(&stranger), 0) << "never registered";

  CWnd* button = dialog_.GetDlgItem(1);
  CRect rect;
  button->GetWindowRect(&rect);
  MOUSEHOOKSTRUCT info{};
  // The hook record holds screen coordinates. The offsets 3 and 4 differ, so exchanged axes would
  // show in the relayed lParam.
  info.pt = CPoint(rect.left + 3, rect.top + 4);
  info.hwnd = button->m_hWnd;
  // The result tells whether some window took the message.
  EXPECT_TRUE(basekit::OfferMouseToModeless(HC_ACTION, WM_MOUSEMOVE, &info));
  EXPECT_FALSE(basekit::OfferMouseToModeless(HC_ACTION, WM_LBUTTONDBLCLK, &info)) << "double clicks are not relayed";
  EXPECT_FALSE(basekit::OfferMouseToModeless(HC_NOREMOVE, WM_LBUTTONDOWN, &info)) << "only messages being removed";
  EXPECT_FALSE(basekit::OfferMouseToModeless(HC_ACTION, WM_KEYDOWN, &info));
  EXPECT_EQ(first.seen, (std::vector<UINT>{WM_MOUSEMOVE}));
  EXPECT_EQ(first.last.hwnd, button->m_hWnd);
  EXPECT_EQ(first.last.lParam, MAKELPARAM(3, 4)) << "client coordinates of the window under the mouse";
  EXPECT_EQ(first.last.pt.x, rect.left + 3);
  EXPECT_TRUE(second.seen.empty()) << "the first window took it";
  // Once the first window declines, the same kind of call reaches the second, which still takes
  // what it is given.
  first.take = FALSE;
  EXPECT_TRUE(basekit::OfferMouseToModeless(HC_ACTION, WM_RBUTTONUP, &info));
  EXPECT_EQ(second.seen, (std::vector<UINT>{WM_RBUTTONUP})) << "offered on in list order";

  EXPECT_EQ(CXCommon::XDestroyModeless(&first), 1);
  EXPECT_EQ(CXCommon::XDestroyModeless(&second), 1);
  // With both windows out of the list, neither answer matters any more.
  second.take = FALSE;
  EXPECT_FALSE(basekit::OfferMouseToModeless(HC_ACTION, WM_MOUSEMOVE, &info)) << "no windows left";
  EXPECT_EQ(CXCommon::XDestroyModeless(&first), 1) << "an empty list";
}

// Every message around the mouse messages and whether the modeless windows
// get it: moves and the presses and releases of the left, right and middle
// buttons; no double click, wheel or extra button, nothing outside the
// mouse messages.
struct MouseCase {
  UINT message;
  const char* name;
  bool offered;
};

// Runs one value past each end of the mouse range, from 0x1FF, just below WM_MOUSEMOVE at 0x200,
// to 0x20F, just above WM_MOUSEHWHEEL at 0x20E.
constexpr MouseCase kMouseMessages[] = {
    {0x01FF, "0x1FF (below the mouse messages)", false},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE", true},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN", true},
    {WM_LBUTTONUP, "WM_LBUTTONUP", true},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK", false},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN", true},
    {WM_RBUTTONUP, "WM_RBUTTONUP", true},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK", false},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN", true},
    {WM_MBUTTONUP, "WM_MBUTTONUP", true},
    {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK", false},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL", false},
    {0x020B, "WM_XBUTTONDOWN", false},
    {0x020C, "WM_XBUTTONUP", false},
    {0x020D, "WM_XBUTTONDBLCLK", false},
    {WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL", false},
    {0x020F, "0x20F (above the mouse messages)", false},
};

// One modeless window registered for the test, and taken out of the list
// after it even when the test stops half-way, so that no later test meets it.
class ModelessMouse : public DialogTexts {
 protected:
  void SetUp() override {
    DialogTexts::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // asked for before the dialog is used here.
    if (HasFatalFailure()) return;
    ASSERT_EQ(CXCommon::XInitModeless(&taker_), 1);
    // Set straight after registering, so TearDown takes the window out even when a later assertion
    // ends SetUp.
    registered_ = true;
    button_ = dialog_.GetDlgItem(1);
    ASSERT_NE(button_, nullptr);
    CRect rect;
    button_->GetWindowRect(&rect);
    info_.pt = CPoint(rect.left + 3, rect.top + 4);
    info_.hwnd = button_->m_hWnd;
  }
  void TearDown() override {
    if (registered_) {
      // The list would otherwise go on pointing to taker_, which is destroyed with this fixture.
      EXPECT_EQ(CXCommon::XDestroyModeless(&taker_), 1);
    }
    DialogTexts::TearDown();
  }

  Taker taker_;
  bool registered_ = false;
  CWnd* button_ = nullptr;
  MOUSEHOOKSTRUCT info_{};
};

TEST_F(ModelessMouse, OnlyMovesAndButtonPressesAndReleasesAreOffered) {
  for (const MouseCase& c : kMouseMessages) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty record, so that it is judged by its own message alone.
    taker_.seen.clear();
    EXPECT_EQ(basekit::OfferMouseToModeless(HC_ACTION, c.message, &info_), c.offered);
    // A message may be offered once or not at all; a second delivery would fail here as well.
    EXPECT_EQ(taker_.seen, c.offered ? std::vector<UINT>{c.message} : std::vector<UINT>{});

    // Never one that is only looked at, nor with a negative hook code or
    // without the mouse record.
    taker_.seen.clear();
    EXPECT_FALSE(basekit::OfferMouseToModeless(HC_NOREMOVE, c.message, &info_));
    EXPECT_FALSE(basekit::OfferMouseToModeless(-1, c.message, &info_));
    EXPECT_FALSE(basekit::OfferMouseToModeless(HC_ACTION, c.message, nullptr));
    EXPECT_TRUE(taker_.seen.empty());
  }
}

TEST_F(ModelessMouse, TheThreadsHookSwallowsWhatAWindowTakes) {
  // Removes messages left from creating the dialog, so that the filtered looks below find only
  // what the test posts.
  DrainMessages();
  for (const BOOL take : {TRUE, FALSE}) {
    taker_.take = take;
    for (const MouseCase& c : kMouseMessages) {
      SCOPED_TRACE(std::string(c.name) + (take ? ", taken" : ", not taken"));
      taker_.seen.clear();
      // Queues the message as input, so that it meets the thread's mouse hook when it is
      // retrieved.
      ASSERT_TRUE(PfPostInputMessage(button_->m_hWnd, c.message, 0, MAKELPARAM(3, 4)));
      MSG msg{};
      // Looking at the message offers it to nobody and leaves it waiting.
      ASSERT_TRUE(PeekMessageA(&msg, nullptr, c.message, c.message, PM_NOREMOVE)) << "the posted message";
      EXPECT_TRUE(taker_.seen.empty());
      // Being offered is not enough: with take FALSE the message must still arrive at the caller.
      const bool swallowed = c.offered && take;
      // The filter admits this one message value, so a swallowed message leaves nothing to
      // retrieve and the call gives FALSE.
      const BOOL retrieved = PeekMessageA(&msg, nullptr, c.message, c.message, PM_REMOVE);
      EXPECT_EQ(retrieved, swallowed ? FALSE : TRUE) << (swallowed ? "swallowed" : "delivered");
      // Only a retrieved message is compared, since msg says nothing about one that was swallowed.
      if (retrieved) {
        EXPECT_EQ(msg.message, c.message);
      }
      EXPECT_EQ(taker_.seen, c.offered ? std::vector<UINT>{c.message} : std::vector<UINT>{});
      // Swallowed or delivered, the message has left the queue and cannot disturb the next case.
      EXPECT_FALSE(PeekMessageA(&msg, nullptr, c.message, c.message, PM_NOREMOVE)) << "nothing left waiting";
    }
  }
}

}  // namespace
