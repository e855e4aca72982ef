// The dialog that names a new scan preset or renames one: OK follows the
// edit, names equal to an existing preset's (letter case counts) are taken
// only after the question, a renaming shows its own texts, and its picture.
#include "save_preset_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bounded_wait.h"
#include "dialog_texts.h"
#include "save_preset_dlg.h"
#include "save_preset_resource.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::StringResource;
using scan_dialogs_test::WindowText;

// The idle message's source: a dialog box.
constexpr WPARAM kDialogIdle = 0;

bool OkEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }

// The dialog run modally with an operator: once initialised it types
// `name` and then presses the buttons given, in that order.
class OperatedDialog : public CSOSavePresetDlg {
 public:
  std::string name;
  std::vector<int> buttons;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CSOSavePresetDlg::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_PRESET_NAME, name.c_str());
    for (int button : buttons) PostMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return result;
  }
};

// Two presets whose names differ only in letter case, and a third.
class SavePreset : public ::testing::Test {
 protected:
  SavePreset() {
    dialog.AddPresetName("Blueprint", 1000);
    dialog.AddPresetName("BLUEPRINT", 1001);
    dialog.AddPresetName("Sepia", 1002);
  }
  INT_PTR Run(const char* name, std::vector<int> buttons) {
    dialog.name = name;
    dialog.buttons = std::move(buttons);
    suite_test::QuitWatchdog watchdog("the preset name dialog's modal run to end");
    return dialog.DoModal();
  }

  OperatedDialog dialog;
};

// One naming: the preset renamed (kNewPreset for a new one), the name typed,
// the answer to a question, and what comes of it. A dialog that stays open
// is closed with Cancel.
struct Naming {
  int renamed;
  const char* typed;
  int answer;
  int questions;
  INT_PTR result;
  int target;
};

void PrintTo(const Naming& naming, std::ostream* out) {
  *out << "renaming " << naming.renamed << " to \"" << naming.typed << "\", answer " << naming.answer;
}

class SavePresetNaming : public SavePreset, public ::testing::WithParamInterface<Naming> {};

TEST_P(SavePresetNaming, ComparesExactlyAndAsksBeforeOverwriting) {
  const Naming& naming = GetParam();
  if (naming.renamed != CSOSavePresetDlg::kNewPreset) {
    ASSERT_EQ(dialog.SelectForRename(naming.renamed), 1);
  }
  suite_test::ScriptedMessageBoxes boxes(naming.answer);
  std::vector<int> buttons{IDOK};
  if (naming.result == IDCANCEL) buttons.push_back(IDCANCEL);
  EXPECT_EQ(Run(naming.typed, buttons), naming.result);
  ASSERT_EQ(boxes.Count(), naming.questions);
  if (naming.questions) {
    EXPECT_EQ(boxes.boxes[0].text, StringResource(IDS_PRESET_OVERWRITE));
    EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  }
  EXPECT_EQ(dialog.GetTargetId(), naming.target);
  if (naming.result == IDOK) {
    EXPECT_STREQ(dialog.GetName(), naming.typed);
  }
}

constexpr int kNew = CSOSavePresetDlg::kNewPreset;

INSTANTIATE_TEST_SUITE_P(
    Names, SavePresetNaming,
    ::testing::Values(Naming{kNew, "Pencil", IDYES, 0, IDOK, kNew},          // a name of its own
                      Naming{kNew, "blueprint", IDYES, 0, IDOK, kNew},       // letter case counts
                      Naming{kNew, "BLUEPRINT", IDYES, 1, IDOK, 1001},       // exactly that preset
                      Naming{kNew, "Sepia", IDNO, 1, IDCANCEL, kNew},        // No keeps the dialog open
                      Naming{1001, "BLUEPRINT", IDNO, 0, IDOK, 1001},        // its own name
                      Naming{1002, "Blueprint", IDYES, 1, IDOK, 1000}));     // another's name

TEST_F(SavePreset, SelectForRenameOfAnUnknownIdChangesNothing) {
  EXPECT_EQ(dialog.SelectForRename(4711), 0);
  EXPECT_EQ(dialog.GetTargetId(), CSOSavePresetDlg::kNewPreset);
  EXPECT_STREQ(dialog.GetName(), "");
}

TEST_F(SavePreset, ANameLongerThanFortyCharactersIsRefused) {
  suite_test::ScriptedMessageBoxes boxes(IDOK);
  const std::string tooLong(CSOSavePresetDlg::kLongestName + 1, 'n');
  EXPECT_EQ(Run(tooLong.c_str(), {IDOK, IDCANCEL}), IDCANCEL);
  EXPECT_EQ(boxes.Count(), 1) << "the length check";
}

TEST(SavePresetRename, ShowsItsOwnTitleAndLabelAndTheName) {
  CSOSavePresetDlg dialog;
  dialog.AddPresetName("Sepia", 1002);
  ASSERT_EQ(dialog.SelectForRename(1002), 1);
  ASSERT_TRUE(dialog.Create(IDD_SAVE_PRESET));
  EXPECT_EQ(WindowText(dialog.m_hWnd), StringResource(IDS_PRESET_RENAME_TITLE));
  EXPECT_EQ(WindowText(::GetDlgItem(dialog.m_hWnd, IDC_PRESET_NAME_LABEL)), StringResource(IDS_PRESET_RENAME_LABEL));
  EXPECT_EQ(WindowText(::GetDlgItem(dialog.m_hWnd, IDC_PRESET_NAME)), "Sepia");
  EXPECT_TRUE(OkEnabled(dialog.m_hWnd));
  dialog.DestroyWindow();
}

TEST(SavePresetNew, KeepsTheTemplateTextsAndAnEmptyNameKeepsOkDisabled) {
  CSOSavePresetDlg dialog;
  ASSERT_TRUE(dialog.Create(IDD_SAVE_PRESET));
  const HWND hwnd = dialog.m_hWnd;
  EXPECT_NE(WindowText(hwnd), StringResource(IDS_PRESET_RENAME_TITLE));
  EXPECT_FALSE(OkEnabled(hwnd));
  EXPECT_EQ(dialog.SendMessage(WM_KICKIDLE, kDialogIdle, 1), TRUE) << "more idle time below 3";
  EXPECT_FALSE(OkEnabled(hwnd));

  ::SetDlgItemTextA(hwnd, IDC_PRESET_NAME, "x");
  dialog.SendMessage(WM_KICKIDLE, kDialogIdle, 1);
  EXPECT_TRUE(OkEnabled(hwnd));
  ::SetDlgItemTextA(hwnd, IDC_PRESET_NAME, "");
  dialog.SendMessage(WM_KICKIDLE, kDialogIdle, 1);
  EXPECT_FALSE(OkEnabled(hwnd));
  EXPECT_EQ(dialog.SendMessage(WM_KICKIDLE, kDialogIdle, 3), FALSE) << "enough idle time at 3";

  // Enter on the disabled OK does not take the empty name.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(::IsWindow(hwnd));
  dialog.DestroyWindow();
}

TEST(SavePresetPicture, NewPreset) {
  CSOSavePresetDlg dialog;
  const WindowPictureFacts facts = SaveDialogPicture(dialog, IDD_SAVE_PRESET, "scan-save-preset.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the picture is blank";
}

TEST(SavePresetPicture, Renaming) {
  CSOSavePresetDlg dialog;
  dialog.AddPresetName("[Dark Blueprint] copy", 1003);
  dialog.SelectForRename(1003);
  const WindowPictureFacts facts = SaveDialogPicture(dialog, IDD_SAVE_PRESET, "scan-rename-preset.png");
  EXPECT_TRUE(facts.saved) << facts.path;
}

}  // namespace
