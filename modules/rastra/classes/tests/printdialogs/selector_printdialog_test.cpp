// The print dialog as the file selector dialogs run it for the printer
// selector: the operator's printer comes back, and with it the answer to
// "selection only" when it was offered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "active_dialog_script.h"
#include "bounded_wait.h"
#include "rastra_filedialogs.h"
#include "rastra_globalstorage.h"
#include "rastra_printdialog.h"
#include "rastra_printer.h"

namespace {

using dialog_script::ActiveDialogScript;

// The print range radios of the print dialog: all, selection, pages.
constexpr int kRangeAll = 1056;
constexpr int kRangePages = 1058;

// Selecting by CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand to let the
// dialog react as it would to the operator. The search starts at -1, before the first entry, and
// so covers the whole list.
void ChoosePrinter(HWND dialog, const char* name) {
  HWND combo = ::GetDlgItem(dialog, CI_IDC_PRINT_PRINTER);
  const LRESULT index =
      ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CI_IDC_PRINT_PRINTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Posted rather than sent, so the script can return before the dialog acts on the button and
// closes.
void Press(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Two queues, "Laser" the default; the print options start empty.
class SelectorPrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/selector-print-queues.txt";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the environment variable names it. Fields are separated by tabs, and the star marks
    // the default queue.
    std::ofstream(path, std::ios::binary) << "Plotter\tReady\tWide 36\tHall\tBig sheets\n"
                                             "*Laser\tStopped\tOffice Laser\tRoom 2\tSmall sheets\n";
    setenv("PF_SPOOL_QUEUES", path.c_str(), 1);
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    for (const char* key : {"Driver", "Device", "Output"}) storage->WriteValue(key, "");
    storage->WriteValue("PrintBySCSI", 0);
    // Passing null removes the installed dialogs and returns them; TearDown puts them back, so a
    // test that installs its own does not affect later ones.
    previous = CISetSelectorDialogs(nullptr);
  }
  void TearDown() override {
    CISetSelectorDialogs(previous);
    unsetenv("PF_SPOOL_QUEUES");
  }
  CISelectorDialogs* previous = nullptr;
};

TEST_F(SelectorPrintDialog, HandsBackTheChosenPrinterAndTheSelectionAnswer) {
  struct Case {
    const char* name;
    bool offered;
    int range;     // the print range radio pressed, 0: none
    BYTE answer;   // what "selection only" reads afterwards
  };
  // The dialog opens on "selection" when it is offered.
  const Case cases[] = {
      {"selection offered and kept", true, 0, 1},
      {"selection offered, all chosen", true, kRangeAll, 0},
      {"selection not offered", false, 0, 0},
  };
  CISelectorDialogs* dialogs = rastra_InstallFileSelectorDialogs();
  ASSERT_EQ(CIGetSelectorDialogs(), dialogs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActiveDialogScript script([&](HWND dialog) {
      if (!::GetDlgItem(dialog, CI_IDC_PRINT_PRINTER)) return false;
      ChoosePrinter(dialog, "Plotter");
      // Checks one radio of 1056 to 1058 and clears the others; with range 0 the dialog's opening
      // choice stands.
      if (c.range) ::CheckRadioButton(dialog, kRangeAll, kRangePages, c.range);
      Press(dialog, IDOK);
      return true;
    });
    // 7 is neither possible answer, so a value left unwritten fails the check; even when the
    // selection is not offered, 0 must be written.
    BYTE selectionOnly = 7;
    suite_test::QuitWatchdog watchdog("the print dialog's OK");
    CIPrinter* printer = CIGetSelectorDialogs()->RunPrintDialog(nullptr, 1, c.offered, &selectionOnly, false);
    ASSERT_EQ(script.done, 1) << "the print dialog was not shown";
    ASSERT_NE(printer, nullptr);
    // Laser is the default, so Plotter can only come from the script's choice.
    EXPECT_EQ(std::string(static_cast<const char*>(printer->GetDeviceName())), "Plotter");
    // The caller owns the returned printer.
    delete printer;
    EXPECT_EQ(selectionOnly, c.answer);
  }
}

TEST_F(SelectorPrintDialog, CancelHandsBackNothingAndLeavesTheAnswer) {
  CIFileSelectorDialogs dialogs;
  ActiveDialogScript script([](HWND dialog) {
    if (!::GetDlgItem(dialog, CI_IDC_PRINT_PRINTER)) return false;
    ChoosePrinter(dialog, "Plotter");
    Press(dialog, IDCANCEL);
    return true;
  });
  // Starting from 7 shows that Cancel writes neither 0 nor 1.
  BYTE selectionOnly = 7;
  suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
  EXPECT_EQ(dialogs.RunPrintDialog(nullptr, 1, true, &selectionOnly, false), nullptr);
  ASSERT_EQ(script.done, 1) << "the print dialog was not shown";
  EXPECT_EQ(selectionOnly, 7);
}

}  // namespace
