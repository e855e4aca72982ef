// The dialog manager's keys from the moment a dialog box opens, typed as
// the bridge delivers them from Qt: the focus where the dialog's start puts
// it, typed text into the focused edit or combo box, Enter, Escape, Tab,
// Shift+Tab, the arrows within a group and Alt with a mnemonic.
#include <string>
#include <vector>

#include "bridge/typed_keys_qt.h"
#include "controls_test_support.h"
#include "dialog_ids.h"

namespace {

// The dialog box the thread runs (its owner's none): the active window.
HWND RunningDialog() { return GetActiveWindow(); }

// A step that types nothing and notes the control that has the focus.
suite_test::KeyStep NoteFocus(std::vector<int>* ids) {
  return [ids](HWND) {
    ids->push_back(GetDlgCtrlID(GetFocus()));
    return true;
  };
}

// Runs the dialog `templateId` with `record` while `steps` are typed into
// it; the box's result.
INT_PTR RunWithKeys(int templateId, DialogRecord* record, std::vector<suite_test::KeyStep> steps) {
  suite_test::KeyScript script(&RunningDialog, std::move(steps));
  suite_test::QuitWatchdog watchdog("the typed keys to end the dialog box");
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, &RecordingDialogProc,
                                         reinterpret_cast<LPARAM>(record));
  EXPECT_TRUE(script.Done()) << (script.TimedOut() ? "the dialog took no keys" : "keys were left");
  return result;
}

// OK and Cancel end the box with their ids; OK first reads the rows field.
void EndOnOkOrCancel(DialogRecord* record, std::string* rows) {
  record->onCommand = [rows](HWND dialog, int id, int code) {
    if (code != BN_CLICKED || (id != IDOK && id != IDCANCEL)) return;
    if (id == IDOK) *rows = TextOf(GetDlgItem(dialog, IDC_ROWS));
    EndDialog(dialog, id);
  };
}

TEST(DialogKeysFromQt, TheFocusIsWhereTheStartPutsItAndTypedTextReachesIt) {
  struct Case {
    const char* what;
    std::function<INT_PTR(HWND)> init;
    int focused;
  };
  const Case cases[] = {
      {"the first tab stop", [](HWND) { return TRUE; }, IDOK},
      {"the control WM_INITDIALOG focused, returning FALSE",
       [](HWND dialog) {
         SetFocus(GetDlgItem(dialog, IDC_ROWS));
         return FALSE;
       },
       IDC_ROWS},
      {"the first tab stop after WM_INITDIALOG hid OK and Cancel",
       [](HWND dialog) {
         ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
         ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
         return TRUE;
       },
       IDC_ROWS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRecord record;
    record.onInit = c.init;
    std::string rows;
    EndOnOkOrCancel(&record, &rows);
    std::vector<int> focus;
    EXPECT_EQ(RunWithKeys(IDD_SMALL, &record, {NoteFocus(&focus), suite_test::Key(Qt::Key_Escape)}), IDCANCEL);
    EXPECT_EQ(focus, std::vector<int>{c.focused});
  }
  // Typed straight into the edit that the start focused, then Enter.
  DialogRecord record;
  record.onInit = cases[1].init;
  std::string rows;
  EndOnOkOrCancel(&record, &rows);
  EXPECT_EQ(RunWithKeys(IDD_SMALL, &record, {suite_test::Text("128"), suite_test::Key(Qt::Key_Return)}), IDOK);
  EXPECT_EQ(rows, "128");
}

TEST(DialogKeysFromQt, EnterPressesTheDefaultButtonAndEscapeCancels) {
  struct Case {
    const char* what;
    int defaultId;  // 0: the template's
    int key;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Enter: the template's default button", 0, Qt::Key_Return, IDOK},
      {"Enter: the default button DM_SETDEFID named", IDCANCEL, Qt::Key_Return, IDCANCEL},
      {"Enter on the keypad", 0, Qt::Key_Enter, IDOK},
      {"Escape", 0, Qt::Key_Escape, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRecord record;
    const int defaultId = c.defaultId;
    record.onInit = [defaultId](HWND dialog) {
      if (defaultId) SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
      SetFocus(GetDlgItem(dialog, IDC_ROWS));
      return FALSE;
    };
    std::string rows;
    EndOnOkOrCancel(&record, &rows);
    EXPECT_EQ(RunWithKeys(IDD_SMALL, &record, {suite_test::Key(c.key)}), c.result);
  }
}

TEST(DialogKeysFromQt, TabArrowsAndMnemonicsMoveTheFocusAndTypedKeysReachIt) {
  DialogRecord record;
  record.onInit = [](HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_COMPRESSION);
    for (const char* item : {"None", "LZW", "PackBits"}) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
  };
  std::string rows;
  EndOnOkOrCancel(&record, &rows);
  std::vector<int> focus;
  int comboSelection = -1;
  bool motorola = false;
  const suite_test::KeyStep noteCombo = [&](HWND dialog) {
    comboSelection = static_cast<int>(SendMessageA(GetDlgItem(dialog, IDC_COMPRESSION), CB_GETCURSEL, 0, 0));
    return true;
  };
  const suite_test::KeyStep noteRadio = [&](HWND dialog) {
    motorola = IsDlgButtonChecked(dialog, IDC_MOTOROLA) == BST_CHECKED;
    return true;
  };
  EXPECT_EQ(
      RunWithKeys(IDD_SETTINGS, &record,
                  {NoteFocus(&focus), suite_test::Key(Qt::Key_Tab), NoteFocus(&focus),
                   suite_test::Key(Qt::Key_Tab, Qt::ShiftModifier), NoteFocus(&focus), suite_test::Key(Qt::Key_Tab),
                   suite_test::Key(Qt::Key_Tab), NoteFocus(&focus), suite_test::Text("l"), noteCombo,
                   suite_test::Key(Qt::Key_R, Qt::AltModifier), NoteFocus(&focus), suite_test::Text("64"),
                   suite_test::Key(Qt::Key_I, Qt::AltModifier), NoteFocus(&focus), suite_test::Key(Qt::Key_Down),
                   NoteFocus(&focus), noteRadio, suite_test::Key(Qt::Key_Return)}),
      IDOK);
  EXPECT_EQ(focus, (std::vector<int>{IDOK, IDCANCEL, IDOK, IDC_COMPRESSION, IDC_ROWS, IDC_INTEL, IDC_MOTOROLA}));
  EXPECT_EQ(comboSelection, 1) << "the typed letter chose LZW";
  EXPECT_TRUE(motorola) << "Down checked the next radio button of the group";
  EXPECT_EQ(rows, "64");
}

}  // namespace
