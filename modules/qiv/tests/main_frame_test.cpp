// The main frame's help commands, fixed command states and close sequence.
#include <filesystem>

#include "control_test_support.h"
#include "frame/help_opener.h"
#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "qiv_test_access.h"

using qiv_test::TabbedFrame;

namespace {

class MainFrame : public TabbedFrame {};

// A CCmdUI that records what the update handler said.
struct RecordedCmdUI : CCmdUI {
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  // Both fields start at -1, which is neither TRUE nor FALSE, so a handler that never calls Enable
  // or SetCheck can be told from one that passes 0.
  BOOL enabled = -1;
  int checked = -1;
};

}  // namespace

TEST_F(MainFrame, AMissingDefaultHelpFileGivesTheNotFoundMessage) {
  suite_test::TempFolder folder("qiv-help");
  const std::string previous = std::filesystem::current_path().string();
  // The help file is looked for from an empty working folder, so neither command can find one.
  std::filesystem::current_path(folder.path());
  app->UseDefaultHelpEntries();
  suite_test::ScriptedMessageBoxes boxes;
  frame->SendMessage(WM_COMMAND, qiv::kHelpEntryFirst);
  frame->SendMessage(WM_COMMAND, qiv::kHelp);
  // Restored before the assertions, because a failed ASSERT leaves the test at once, and before
  // the temporary folder goes out of scope.
  std::filesystem::current_path(previous);
  ASSERT_EQ(boxes.Count(), 2);
  EXPECT_EQ(boxes.boxes[0].text, "Helpfile was not found.");
  EXPECT_EQ(boxes.boxes[1].text, "Helpfile was not found.");
}

TEST_F(MainFrame, FileCloseTheScanDestinationsAndTheViewerCommandsAreGreyAtFrameLevel) {
  // The LUT menu follows the viewer's control, which these views do not
  // have; the scan destinations are unknown to the scan control here, so
  // they are grey and not marked.
  for (UINT id : {qiv::kFileClose, qiv::kScanToFile, qiv::kScanToPrinter, qiv::kScanToViewer, qiv::kLutCreate,
                  qiv::kLutOpen, qiv::kLutClose, qiv::kLutSave, qiv::kLutImportColor}) {
    SCOPED_TRACE(id);
    RecordedCmdUI ui;
    ui.m_nID = id;
    ASSERT_TRUE(frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.enabled, FALSE);
    // Passes for 0 and also for -1, where the handler did not touch the check mark.
    EXPECT_NE(ui.checked, 1);
  }
  RecordedCmdUI help;
  // An entry past the first, here the fourth, must be enabled through the same update route.
  help.m_nID = qiv::kHelpEntryFirst + 3;
  ASSERT_TRUE(frame->OnCmdMsg(help.m_nID, CN_UPDATE_COMMAND_UI, &help, nullptr));
  EXPECT_EQ(help.enabled, TRUE);
}

TEST(ShellFailures, EachResultOfTheTableHasItsTextAndTheOthersNone) {
  EXPECT_STREQ(qiv::ShellFailureText(2), "Helpfile was not found.");
  EXPECT_STREQ(qiv::ShellFailureText(31), "There is no application associated with the given file name extension.");
  // For these results the lookup gives a null pointer, not an empty text, so a caller must test it
  // before use.
  for (INT_PTR silent : {1, 4, 6, 7, 9, 10, 12, 25}) EXPECT_EQ(qiv::ShellFailureText(silent), nullptr) << silent;
}

TEST_F(MainFrame, TheUnitsCommandShowsScannerUnitsAsMillimetresAndStoresTheChoice) {
  // Starts from scanner units, so that both the button shown checked and the unit stored
  // afterwards must come from the dialog's handling and not from the old value.
  qiv_test::Peek(app).m_displayUnits = qiv::kUnitScanner;
  bool millimetreChecked = false;
  const bool driven = control_test::DriveModal(
      "the units dialog",
      [&](HWND active) {
        HWND millimetre = control_test::ChildById(active, qiv::kUnitsMillimetreButton);
        // Returning false leaves the driver waiting until the active window is the one with the
        // millimetre button.
        if (!millimetre) return false;
        // Read before OK is posted, while the dialog and its button still exist.
        millimetreChecked = ::SendMessageA(millimetre, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { frame->SendMessage(WM_COMMAND, qiv::kViewUnits); });
  ASSERT_TRUE(driven);
  EXPECT_TRUE(millimetreChecked);
  // No unit button was clicked: OK alone turns the stored scanner unit into millimetres.
  EXPECT_EQ(qiv_test::Peek(app).m_displayUnits, qiv::kUnitMillimetre);
}
