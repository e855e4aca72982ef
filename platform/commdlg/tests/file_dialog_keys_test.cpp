// The open and save-as dialogs driven by keys typed as the bridge delivers
// them from Qt, from the moment they open: the File name box has the focus
// and takes a typed name, Enter confirms, Escape cancels, and Alt with the
// label's mnemonic brings the focus back to the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/typed_keys_qt.h"
#include "commdlg_internal.h"
#include "pf/commdlg.h"
#include "temp_folder.h"

namespace {

struct KeysCase {
  const char* what;
  bool save;
  std::vector<suite_test::KeyStep> keys;
  BOOL result;
  std::string chosen;  // the name in the folder, when confirmed
};

TEST(FileDialogKeys, TheFileNameBoxHasTheFocusAndEnterOrEscapeEndTheDialog) {
  suite_test::TempFolder folder;
  folder.File("scan.tif");
  std::vector<int> focus;
  const suite_test::KeyStep noteFocus = [&focus](HWND) {
    focus.push_back(GetDlgCtrlID(GetFocus()));
    return true;
  };
  const std::vector<KeysCase> cases = {
      {"Open: a typed name and Enter",
       false,
       {noteFocus, suite_test::Text("scan.tif"), suite_test::Key(Qt::Key_Return)},
       TRUE,
       "scan.tif"},
      {"Open: Tab away, then Alt+N back to the box",
       false,
       {suite_test::Key(Qt::Key_Tab), noteFocus, suite_test::Key(Qt::Key_N, Qt::AltModifier), noteFocus,
        suite_test::Text("scan.tif"), suite_test::Key(Qt::Key_Return)},
       TRUE,
       "scan.tif"},
      {"Save As: a new name and Enter",
       true,
       {noteFocus, suite_test::Text("new_scan.tif"), suite_test::Key(Qt::Key_Return)},
       TRUE,
       "new_scan.tif"},
      {"Open: Escape", false, {noteFocus, suite_test::Key(Qt::Key_Escape)}, FALSE, ""},
  };
  const std::vector<std::vector<int>> focusSeen = {{edt1}, {cmb1, edt1}, {edt1}, {edt1}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const KeysCase& c = cases[i];
    SCOPED_TRACE(c.what);
    focus.clear();
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = "TIFF (*.tif)\0*.tif\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.path().c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    suite_test::KeyScript script(&GetActiveWindow, c.keys);
    suite_test::QuitWatchdog watchdog("the typed keys to end the file dialog");
    const BOOL result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    EXPECT_TRUE(script.Done()) << (script.TimedOut() ? "the dialog took no keys" : "keys were left");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(focus, focusSeen[i]);
    if (c.result) {
      EXPECT_EQ(std::string(file), folder.path() + "/" + c.chosen);
    }
  }
}

}  // namespace
