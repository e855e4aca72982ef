// The option dialogs of the CALS and JDL print formats, reached through the
// print formats' options entry with a scripted dialog interface; every modal
// run is bounded by a watchdog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "device_ui_script.h"
#include "dialog_script.h"
#include "pf/afxwin.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_dialogdeviceui.h"

namespace {

using dialog_script::PostClick;
using dialog_script::ScriptedUi;

// Position 2 is given and the script moves to 3. OK returns 1 and hands back 3; Cancel returns 0
// and leaves the 2 in the caller's variable.
TEST(CalsPrintOptionsDialog, ListsTheOrientationsAndGivesTheChoiceOnOkOnly) {
  struct Case {
    int button;
    int result;
    int value;
  };
  for (const Case& c : {Case{IDOK, 1, 3}, Case{IDCANCEL, 0, 2}}) {
    SCOPED_TRACE(c.button);
    ScriptedUi ui;
    std::vector<std::string> items;
    int selected = -1;
    ui.script = [&](CWnd* dialog) {
      HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), 1085);
      items = dialog_script::ComboItems(combo);
      // Taken before the selection is changed. CB_SETCURSEL sends no change notification to the
      // dialog, so the new choice counts only if the dialog reads the list when OK is handled.
      selected = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
      ::SendMessageA(combo, CB_SETCURSEL, 3, 0);
      PostClick(dialog, c.button);
    };
    int value = 2;
    suite_test::QuitWatchdog watchdog("the CALS print options dialog to close");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_CALS_PRINT, &value, 1, nullptr), c.result);
    EXPECT_EQ(items, (std::vector<std::string>{"00/270=0", "90/270=1", "180/270=2", "270/270=3"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(value, c.value);
  }
}

// The box and its value run in opposite directions: the given 0 shows a checked box, and clearing
// it gives 1.
TEST(JDLOptionsDialog, TheBoxShowsCompressionAndUncheckingItGivesUncompressedOne) {
  ScriptedUi ui;
  UINT checked = 0;
  int model = -1, resolution = -1;
  ui.script = [&](CWnd* dialog) {
    HWND window = dialog->GetSafeHwnd();
    checked = ::IsDlgButtonChecked(window, 1084);
    model = static_cast<int>(::SendMessageA(::GetDlgItem(window, 1052), CB_GETCURSEL, 0, 0));
    resolution = static_cast<int>(::SendMessageA(::GetDlgItem(window, 1083), CB_GETCURSEL, 0, 0));
    ::CheckDlgButton(window, 1084, BST_UNCHECKED);
    ::SendMessageA(::GetDlgItem(window, 1083), CB_SETCURSEL, 0, 0);
    PostClick(dialog, IDOK);
  };
  // Holds model, compression and resolution in this order, for input and result alike.
  int values[3] = {1, 0, 1};  // model 4000, compressed, 203x406
  suite_test::QuitWatchdog watchdog("the JDL options dialog to close");
  EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_JDL_OPTIONS, values, 3, nullptr), 1);
  EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(model, 0);       // the sorted box puts "Model 4000" first
  EXPECT_EQ(resolution, 1);  // "203x406"
  // The model is untouched and must come back as 1 although its position in the box is 0, so the
  // result is not the list position.
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 1);
  // Position 0 was chosen in place of the given 1.
  EXPECT_EQ(values[2], 0);
}

}  // namespace
