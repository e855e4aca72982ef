// The LUT creation dialogs, opened modeless on their templates as the views
// would show them: the colour-count list selected by its leading number, the
// selected-area box, the enabling by method, the adaptive settings carried
// between the two "..." buttons, the range check of the adaptive numbers and
// the setup dialog's radios; with pictures of all three.
#include "dialogs/lut_create_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bounded_wait.h"
#include "dialog_test_support.h"
#include "dialogs/lut_setup_dlg.h"
#include "dialogs/luted_dialog_resource.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

using namespace luted_test;

namespace {

// A Create LUT dialog whose "..." and browse buttons are answered by the
// test: the adaptive dialog hands back `answer` and records what it got.
class AnsweredCreateDlg : public CLutCreateDlg {
 public:
  // Holds the settings as they were when a "..." button was clicked, before the answer replaced
  // them.
  std::vector<LutAdaptiveSettings> opened;
  LutAdaptiveSettings answer;
  CString chosenFile;
  std::vector<std::string> browsedFrom;

 protected:
  // The incoming values are stored first, since `settings` is then overwritten with the answer.
  // Returning true stands for OK, so the dialog takes the answer over.
  bool RunAdaptiveSettings(LutAdaptiveSettings& settings) override {
    opened.push_back(settings);
    settings = answer;
    return true;
  }
  // `path` arrives with the name the dialog proposes, which is recorded even when the question is
  // then cancelled by an empty `chosenFile`.
  bool AskLutFileName(CString& path) override {
    browsedFrom.emplace_back(static_cast<const char*>(path));
    if (chosenFile.IsEmpty()) return false;
    path = chosenFile;
    return true;
  }
};

// Opens the dialog modeless with the values set before.
void Open(CLutCreateDlg& dialog) { ASSERT_TRUE(dialog.Create(IDD_LUT_CREATE, nullptr)); }

// CB_GETCURSEL gives CB_ERR, which is -1, when no item is selected; that becomes "(none)" so a
// table can expect it like any other text.
std::string SelectedSize(CLutCreateDlg& dialog) {
  HWND combo = ::GetDlgItem(dialog.m_hWnd, IDC_CREATE_LINEAR_COUNT);
  const int selected = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (selected < 0) return "(none)";
  // CB_GETLBTEXT is told no buffer size, so this array must stay larger than the longest item,
  // including its terminating zero.
  char text[64] = {};
  ::SendMessageA(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

TEST(LutCreateDialog, TheListHoldsTheFourteenSizesAndSelectsTheFirstItemBeginningWithTheCount) {
  // The count is matched as the beginning of an item's text, not as a number. So 1 selects "12
  // ｶﾗｰ", the first item that starts with a 1, while 200 and 5 begin no item and leave the list
  // without a selection.
  const struct {
    int count;
    const char* selected;
  } cases[] = {
      {12, "12 ｶﾗｰ"}, {125, "125 ｶﾗｰ"}, {8, "8 ｶﾗｰ"}, {252, "252 ｶﾗｰ"}, {200, "(none)"}, {1, "12 ｶﾗｰ"}, {5, "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CLutCreateDlg dialog;
    dialog.m_linearCount = c.count;
    Open(dialog);
    EXPECT_EQ(::SendMessageA(::GetDlgItem(dialog.m_hWnd, IDC_CREATE_LINEAR_COUNT), CB_GETCOUNT, 0, 0), 14);
    EXPECT_EQ(SelectedSize(dialog), c.selected);
    // This matters for 1, where the item shown says 12: the member keeps 1 until the operator
    // picks a size.
    EXPECT_EQ(dialog.m_linearCount, c.count) << "opening leaves the count as it came";
    dialog.DestroyWindow();
  }
}

TEST(LutCreateDialog, PickingASizeTakesItsLeadingNumber) {
  CLutCreateDlg dialog;
  dialog.m_method = kLutCreateLinear;
  // No item begins with 200, so the list opens without a selection and the 125 checked below can
  // only come from the pick.
  dialog.m_linearCount = 200;
  Open(dialog);
  // Setting the selection by message does not make a combo box notify its parent, so the test
  // sends CBN_SELCHANGE itself, as a pick by hand would. Item 9, counted from 0, is the one for
  // 125.
  HWND combo = ::GetDlgItem(dialog.m_hWnd, IDC_CREATE_LINEAR_COUNT);
  ::SendMessageA(combo, CB_SETCURSEL, 9, 0);
  ::SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CREATE_LINEAR_COUNT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(dialog.m_linearCount, 125);
  dialog.DestroyWindow();
}

TEST(LutCreateDialog, TheSelectedAreaBoxIsOfferedOnlyWhenTheCallGaveIt) {
  for (int opt : {0, 1}) {
    SCOPED_TRACE(opt);
    CLutCreateDlg dialog;
    // The value decides two things on opening: whether the box is checked and whether it can be
    // used at all.
    dialog.m_selectedArea = opt;
    Open(dialog);
    EXPECT_EQ(Checked(dialog.m_hWnd, IDC_CREATE_SELECTED_AREA), opt == 1);
    EXPECT_EQ(Enabled(dialog.m_hWnd, IDC_CREATE_SELECTED_AREA), opt == 1);
    dialog.DestroyWindow();
  }
}

TEST(LutCreateDialog, EachMethodEnablesItsOwnControls) {
  // file edit, browse, size list, photo "...", map "..."
  const struct {
    int method;
    int radio;
    bool file, browse, sizes, photo, map;
  } cases[] = {
      {kLutCreatePhoto, IDC_CREATE_PHOTO, false, false, false, true, false},
      {kLutCreateMap, IDC_CREATE_MAP, false, false, false, false, true},
      {kLutCreateLinear, IDC_CREATE_LINEAR, false, false, true, false, false},
      {kLutCreateLoad, IDC_CREATE_LOAD, true, true, false, false, false},
  };
  // Shared by both halves of the test, for dialogs opened with a method and for methods chosen by
  // a click. The parameter is `auto` because the table's struct has no name.
  auto expectEnabling = [](HWND d, const auto& c) {
    EXPECT_TRUE(Checked(d, c.radio));
    EXPECT_EQ(Enabled(d, IDC_CREATE_FILE), c.file);
    EXPECT_EQ(Enabled(d, IDC_CREATE_BROWSE), c.browse);
    EXPECT_EQ(Enabled(d, IDC_CREATE_LINEAR_COUNT), c.sizes);
    EXPECT_EQ(Enabled(d, IDC_CREATE_PHOTO_SETTINGS), c.photo);
    EXPECT_EQ(Enabled(d, IDC_CREATE_MAP_SETTINGS), c.map);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    CLutCreateDlg opened;
    // Set before opening, so this half checks that the dialog starts with the right radio and
    // controls without any click.
    opened.m_method = c.method;
    Open(opened);
    expectEnabling(opened.m_hWnd, c);
    opened.DestroyWindow();
  }
  // A click switches at once, from any method to any other.
  CLutCreateDlg dialog;
  // Starting from the linear method makes each click in the loop a real change: linear to photo,
  // to map, back to linear, then to load.
  dialog.m_method = kLutCreateLinear;
  Open(dialog);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    Click(dialog.m_hWnd, c.radio);
    EXPECT_EQ(dialog.m_method, c.method);
    expectEnabling(dialog.m_hWnd, c);
  }
  dialog.DestroyWindow();
}

TEST(LutCreateDialog, BothSettingsButtonsWorkOnTheSameAdaptiveValues) {
  AnsweredCreateDlg dialog;
  dialog.m_method = kLutCreateMap;
  // The order is colour space, distance in percent, number of colours, and the flag that picks the
  // distance. The answer differs in all four, so a value that was not carried over would show.
  dialog.m_adaptive = {0, 20, 128, 1};
  dialog.answer = {1, 35, 64, 0};
  Open(dialog);
  Click(dialog.m_hWnd, IDC_CREATE_MAP_SETTINGS);
  // The photo "..." button is disabled while the map method is chosen, so the method has to change
  // before its button is clicked.
  Click(dialog.m_hWnd, IDC_CREATE_PHOTO);
  Click(dialog.m_hWnd, IDC_CREATE_PHOTO_SETTINGS);
  ASSERT_EQ(dialog.opened.size(), 2u);
  EXPECT_EQ(dialog.opened[0].distancePercent, 20);
  EXPECT_EQ(dialog.opened[1].colorSpace, 1) << "what 293 set shows up in 292";
  EXPECT_EQ(dialog.opened[1].distancePercent, 35);
  EXPECT_EQ(dialog.opened[1].adaptiveColors, 64);
  EXPECT_EQ(dialog.opened[1].useDistance, 0);
  dialog.DestroyWindow();
}

TEST(LutCreateDialog, BrowsingStartsFromTheEditAndOkReadsTheFileAndTheBox) {
  Scripted<AnsweredCreateDlg> dialog;
  dialog.m_method = kLutCreateLoad;
  dialog.m_fileName = "old.lut";
  dialog.m_selectedArea = 1;
  dialog.chosenFile = "/data/maps.lut";
  // DoModal does not return until the dialog ends, so the operator's actions have to run from
  // inside it.
  dialog.script = [](Scripted<AnsweredCreateDlg>* d) {
    Click(d->m_hWnd, IDC_CREATE_BROWSE);
    EXPECT_EQ(ItemText(d->m_hWnd, IDC_CREATE_FILE), "/data/maps.lut");
    Click(d->m_hWnd, IDC_CREATE_SELECTED_AREA);
    // Posted, not sent, so that OK is handled in the dialog's own message loop once the script has
    // finished.
    PostCommand(d->m_hWnd, IDOK);
  };
  // Bounds the wait in DoModal, so an OK that fails to close the dialog ends in a failure and not
  // in a hanging test run.
  suite_test::QuitWatchdog watchdog("the Create LUT dialog's OK");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(dialog.browsedFrom.size(), 1u);
  // The file question must start from the edit's text, which came from `m_fileName`, not from an
  // empty name.
  EXPECT_EQ(dialog.browsedFrom[0], "old.lut");
  EXPECT_STREQ(dialog.m_fileName, "/data/maps.lut");
  EXPECT_EQ(dialog.m_selectedArea, 0) << "the box was cleared before OK";
}

TEST(LutAdaptiveDialog, TheFlagChoosesWhichNumberCanBeEdited) {
  for (int useDistance : {0, 1}) {
    SCOPED_TRACE(useDistance);
    // Colour space 1 is HSV; the distance of 10 and the count of 100 are valid numbers, so only
    // the flag varies between the rounds.
    CLutAdaptiveDlg dialog({1, 10, 100, useDistance});
    ASSERT_TRUE(dialog.Create(IDD_LUT_ADAPTIVE, nullptr));
    dialog.ShowWindow(SW_SHOW);  // a radio's group counts its shown controls
    HWND d = dialog.m_hWnd;
    EXPECT_TRUE(Checked(d, IDC_SPACE_HSV));
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_DISTANCE), useDistance == 1);
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_COUNT), useDistance == 0);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_DISTANCE), useDistance == 1);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_DISTANCE_SPIN), useDistance == 1);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_COUNT), useDistance == 0);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_COUNT_SPIN), useDistance == 0);
    // The other radio turns it round; the two are one group, so exactly
    // one of them shows checked after each click.
    Click(d, useDistance ? IDC_ADAPTIVE_USE_COUNT : IDC_ADAPTIVE_USE_DISTANCE);
    EXPECT_EQ(dialog.Settings().useDistance, 1 - useDistance);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_DISTANCE), useDistance == 0);
    EXPECT_EQ(Enabled(d, IDC_ADAPTIVE_COUNT), useDistance == 1);
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_DISTANCE), useDistance == 0);
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_COUNT), useDistance == 1);
    Click(d, useDistance ? IDC_ADAPTIVE_USE_DISTANCE : IDC_ADAPTIVE_USE_COUNT);
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_DISTANCE), useDistance == 1);
    EXPECT_EQ(Checked(d, IDC_ADAPTIVE_USE_COUNT), useDistance == 0);
    EXPECT_TRUE(Checked(d, IDC_SPACE_HSV)) << "the colour space is a group of its own";
    dialog.DestroyWindow();
  }
}

TEST(LutAdaptiveDialog, ANumberOutOfItsRangeShowsTheRangeMessageAndKeepsTheDialogOpen) {
  // Distances of 0 and counts of 256 are still accepted, while a distance of 101 and counts of 1
  // and 300 are refused. Each refused row has just one number out of range.
  const struct {
    const char* distance;
    const char* count;
    // Messages per check, not in total: the fields are checked twice, so a refused row ends with
    // two boxes.
    int boxes;
  } cases[] = {
      {"10", "300", 1},
      {"101", "64", 1},
      {"100", "1", 1},
      {"0", "256", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.distance) + " " + c.count);
    suite_test::ScriptedMessageBoxes boxes;
    // The flag is 0, so the colour count is the editable number, yet a distance of 101 must still
    // be refused.
    Scripted<CLutAdaptiveDlg> dialog(LutAdaptiveSettings{0, 10, 100, 0});
    HWND opened = nullptr;
    // The script runs while the dialog starts, before the dialog manager
    // gives the focus to its first control: what the operator does then
    // is posted, so that it happens in the dialog's own loop.
    dialog.script = [&](Scripted<CLutAdaptiveDlg>* d) {
      opened = d->m_hWnd;
      ::SetDlgItemTextA(d->m_hWnd, IDC_ADAPTIVE_DISTANCE, c.distance);
      ::SetDlgItemTextA(d->m_hWnd, IDC_ADAPTIVE_COUNT, c.count);
      // Into the colour count and out of it again onto the OK button.
      ::PostMessageA(d->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(d->m_hWnd, IDC_ADAPTIVE_COUNT)),
                     TRUE);
      ::PostMessageA(d->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(d->m_hWnd, IDOK)), TRUE);
      // Posted messages are handled in the order they were posted, so the focus has entered and
      // left the colour count before OK arrives.
      PostCommand(d->m_hWnd, IDOK);
      // After a refused OK the script ends the dialog.
      if (c.boxes) PostCommand(d->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the adaptive dialog");
    const INT_PTR result = dialog.DoModal();
    // Leaving the field checks once, the refused OK once more.
    EXPECT_EQ(boxes.Count(), 2 * c.boxes);
    // A refused OK leaves the dialog running, so the result comes from the Cancel posted after it;
    // an accepted one ends it with IDOK.
    EXPECT_EQ(result, c.boxes ? IDCANCEL : IDOK);
    if (!c.boxes) {
      EXPECT_EQ(dialog.Settings().adaptiveColors, 256);
    }
  }
}

TEST(LutSetupDialog, TheRadiosShowTheValuesAndAClickSetsThem) {
  // Methods 0 and 1 have radios of their own, while both 2 and 7 show the linear radio, so an
  // unknown number still opens with a choice checked.
  const struct {
    int space, method;
    int spaceRadio, methodRadio;
  } cases[] = {
      {0, 0, IDC_SPACE_RGB, IDC_SETUP_PHOTO},
      {1, 1, IDC_SPACE_HSV, IDC_SETUP_MAP},
      {0, 2, IDC_SPACE_RGB, IDC_SETUP_LINEAR},
      {1, 7, IDC_SPACE_HSV, IDC_SETUP_LINEAR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    CLutSetupDlg dialog;
    dialog.m_distanceSpace = c.space;
    dialog.m_method = c.method;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    EXPECT_TRUE(Checked(dialog.m_hWnd, c.spaceRadio));
    EXPECT_TRUE(Checked(dialog.m_hWnd, c.methodRadio));
    dialog.DestroyWindow();
  }
  // The clicks must reach the members at once: no OK is pressed before they are read.
  CLutSetupDlg dialog;
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  Click(dialog.m_hWnd, IDC_SPACE_HSV);
  Click(dialog.m_hWnd, IDC_SETUP_MAP);
  EXPECT_EQ(dialog.m_distanceSpace, 1);
  EXPECT_EQ(dialog.m_method, 1);
  dialog.DestroyWindow();
}

TEST(LutCreationPictures, TheThreeDialogsAsTheOperatorSeesThem) {
  CLutCreateDlg create;
  // The members are filled before the picture is taken, since the dialogs set up their controls
  // from them on opening.
  create.m_method = kLutCreateLinear;
  create.m_linearCount = 64;
  create.m_selectedArea = 1;
  const WindowPictureFacts created = SaveDialogPicture(create, IDD_LUT_CREATE, "luted-create-lut-212.png");
  EXPECT_TRUE(created.saved) << created.path;
  // More than two colours means that controls were painted, not just an empty background.
  EXPECT_GT(created.colours, 2);

  // HSV with the distance chosen, so the picture shows the distance field enabled and the colour
  // count greyed.
  CLutAdaptiveDlg adaptive({1, 20, 128, 1});
  const WindowPictureFacts adapted = SaveDialogPicture(adaptive, IDD_LUT_ADAPTIVE, "luted-adaptive-210.png");
  EXPECT_TRUE(adapted.saved) << adapted.path;

  CLutSetupDlg setup;
  setup.m_method = 1;
  const WindowPictureFacts set = SaveDialogPicture(setup, IDD_LUT_SETUP, "luted-setup-211.png");
  EXPECT_TRUE(set.saved) << set.path;
}
