/*
 * Runs the control-language and new-profile dialogs modally and answers them from a script. A test
 * fills the dialog's members or leaves them empty, sets a script that reads or edits the live
 * controls and posts a button, and then calls DoModal, which returns once that button is handled.
 * The results are read from the same members afterwards. A watchdog is started before each run, so
 * that a dialog which stays open cannot hold up the test run.
 */
#include "rastra_profiledialogs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dialog_script.h"

namespace {

using dialog_script::Checked;
using dialog_script::Click;
using dialog_script::Enabled;
using dialog_script::PostCommand;
using dialog_script::Scripted;
using dialog_script::ScriptedMessageBoxes;

constexpr int kBoxes = CIControlLanguageDialog::kCount;

struct LanguageCase {
  const char* name;
  // Plain ints rather than bools, so that a case can pass in 5 or -1 and expect 1 back.
  int checked[kBoxes];
  int enabled[kBoxes];
  int click;  // index of the box the operator clicks, -1 none
  int button;
  int expected[kBoxes];
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class ControlLanguageDialog : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ControlLanguageDialog, HandsBackTheStatesItShouldKeep) {
  const LanguageCase& c = GetParam();
  Scripted<CIControlLanguageDialog> dialog;
  std::copy(std::begin(c.checked), std::end(c.checked), dialog.m_checked);
  std::copy(std::begin(c.enabled), std::end(c.enabled), dialog.m_enabled);
  bool shownChecked[kBoxes] = {};
  bool shownEnabled[kBoxes] = {};
  dialog.script = [&](CDialog* d) {
    for (int i = 0; i < kBoxes; ++i) {
      shownChecked[i] = Checked(d->m_hWnd, CIControlLanguageDialog::kBoxIds[i]);
      shownEnabled[i] = Enabled(d->m_hWnd, CIControlLanguageDialog::kBoxIds[i]);
    }
    // The click comes after the loop has read every box, so shownChecked holds the opening states.
    // In AreaUnchecked box 5 is seen as 1, then clicked, and comes back as 0.
    if (c.click >= 0) Click(d->m_hWnd, CIControlLanguageDialog::kBoxIds[c.click]);
    PostCommand(d->m_hWnd, c.button);
  };
  suite_test::QuitWatchdog watchdog("the control-language dialog to close");
  EXPECT_EQ(dialog.DoModal(), c.button);
  for (int i = 0; i < kBoxes; ++i) {
    EXPECT_EQ(shownChecked[i], c.checked[i] != 0) << "box " << i << " shown";
    EXPECT_EQ(shownEnabled[i], c.enabled[i] != 0) << "box " << i << " enabled";
    EXPECT_EQ(dialog.m_checked[i], c.expected[i]) << "box " << i << " handed back";
  }
}

// GoogleTest makes each case's name part of the test name, so the names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlLanguageDialog,
    ::testing::Values(
        // Unchecking the printing area and OK hands back 0 for it.
        LanguageCase{"AreaUnchecked", {1, 0, 0, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1}, 5, IDOK, {1, 0, 0, 1, 1, 0, 0}},
        // Cancel keeps what the caller set, whatever was clicked.
        LanguageCase{"CancelKeeps", {1, 0, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1}, 0, IDCANCEL, {1, 0, 1, 0, 1, 0, 1}},
        // A box that cannot be changed hands its state back as shown.
        LanguageCase{"DisabledKeepsItsState", {0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 1}, -1, IDOK, {0, 1, 0, 0, 0, 0, 0}},
        // Nonzero states come back as 1.
        LanguageCase{"NonzeroIsOne", {5, 0, 0, 0, 0, 0, -1}, {1, 1, 1, 1, 1, 1, 1}, -1, IDOK, {1, 0, 0, 0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewProfileDialog, ANameOfEightyOneCharactersIsRefused) {
  // The limit counts characters: 81 of one byte each, and 81 of three bytes
  // each in UTF-8 (ﾌ), are both one too many; 80 of either are taken.
  for (const char* character : {"p", "\xEF\xBE\x8C"}) {
    SCOPED_TRACE(character);
    std::string tooLong;
    for (int i = 0; i < 81; ++i) tooLong += character;
    // Dropping the bytes of one whole character leaves 80: 81 to 80 bytes for p, 243 to 240 for
    // the three-byte character, so no character is cut in the middle.
    const std::string fits = tooLong.substr(std::string(character).size());
    Scripted<CINewProfileDialog> dialog;
    ScriptedMessageBoxes boxes;
    // Both lambdas hold this by reference. The dialog's script fills it before posting the first
    // OK, so it is set by the time the message box's follow-up enters the shorter name and posts
    // OK again.
    HWND window = nullptr;
    boxes.then = [&] {
      ::SetDlgItemTextA(window, CI_IDC_NEW_PROFILE_NAME, fits.c_str());
      PostCommand(window, IDOK);
    };
    dialog.script = [&](CDialog* d) {
      window = d->m_hWnd;
      ::SetDlgItemTextA(window, CI_IDC_NEW_PROFILE_NAME, tooLong.c_str());
      PostCommand(window, IDOK);
    };
    suite_test::QuitWatchdog watchdog("the new-profile dialog to take a name of 80 characters");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the 81-character name kept the dialog open once";
    EXPECT_EQ(std::string(static_cast<const char*>(dialog.m_name)), fits);
  }
}

TEST(NewProfileDialog, CancelLeavesTheNameEmpty) {
  Scripted<CINewProfileDialog> dialog;
  // A name is typed first, so an empty m_name afterwards shows that Cancel did not hand over the
  // text.
  dialog.script = [](CDialog* d) {
    ::SetDlgItemTextA(d->m_hWnd, CI_IDC_NEW_PROFILE_NAME, "Plotter 2");
    PostCommand(d->m_hWnd, IDCANCEL);
  };
  suite_test::QuitWatchdog watchdog("the new-profile dialog to be cancelled");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(dialog.m_name.IsEmpty());
}

}  // namespace
