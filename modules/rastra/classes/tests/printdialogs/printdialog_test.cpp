/*
 * Runs the print dialog through its modal loop and checks what it shows, what it returns and what
 * it leaves in the global storage. The printers come from a queue list written to a temporary file
 * that PF_SPOOL_QUEUES names. A test stores its settings first, then builds the dialog and hands
 * over a callback that reads or changes controls and posts OK or Cancel. GetPrinter returns once
 * the dialog has closed, so what the callback saw is kept in locals and checked afterwards.
 * Storage and environment belong to the whole process, which is why the fixture resets them around
 * each test.
 */
#include "rastra_printdialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "active_dialog_script.h"
#include "dialog_script.h"
#include "rastra_globalstorage.h"
#include "rastra_printer.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printerpropertysheet.h"
#include "rastra_profiledialogs.h"
#include "scripted_message_boxes.h"

namespace {

using dialog_script::ActiveDialogScript;
using dialog_script::Checked;
using dialog_script::ComboItems;
using dialog_script::Enabled;
using dialog_script::ItemText;
using dialog_script::PostCommand;
using dialog_script::Scripted;
using dialog_script::Visible;

using ScriptedPrintDialog = Scripted<CIPrintDialog>;

// Two printers; "Laser" is the default queue.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMP");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/print-dialog-queues.txt";
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the environment names it. Fields are separated by tabs, and the asterisk marks the
    // default queue.
    std::ofstream(path, std::ios::binary) << "Plotter\tReady\tWide 36\tHall\tBig sheets\n"
                                             "*Laser\tStopped\tOffice Laser\tRoom 2\tSmall sheets\n";
    setenv("PF_SPOOL_QUEUES", path.c_str(), 1);
    ClearKeys();
  }
  // The keys are reset here as well as in SetUp, so that what a dialog stored on OK does not reach
  // other tests in the same process.
  void TearDown() override {
    ClearKeys();
    unsetenv("PF_SPOOL_QUEUES");
  }
  // Each test starts from settings without print options.
  static void ClearKeys() {
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    // The keys are emptied rather than removed, so a dialog that opens after this finds no stored
    // device and has to fall back to the default queue.
    for (const char* key : {"Driver", "Device", "Output"}) storage->WriteValue(key, "");
    storage->WriteValue("AutoScale", 0);
    storage->WriteValue("ScalingPct", 100);
    storage->WriteValue("PrintToFile", 0);
    storage->WriteValue("PrintBySCSI", 0);
    for (const char* printer : {"Plotter", "Laser"}) {
      // ChangeSection goes down from the current section, so each round must start again at
      // PrintOptions. Without this the keys for Laser would land below those of Plotter.
      storage->SetSection("PrintOptions");
      storage->ChangeSection("Printers");
      storage->ChangeSection(printer);
      storage->WriteValue("UseWindowsDriver", 1);
      storage->WriteValue("CompForPrinterMargins", 0);
      storage->WriteValue("Profile", "NONE");
    }
  }
  // Reads a key of PrintOptions itself when printer is null, otherwise of that printer's own
  // section below Printers. The tests pass -1 as fallback, a value none of them expects, so a
  // missing key cannot pass for a stored 0, 1 or 100.
  static int ReadInt(const char* printer, const char* key, int fallback) {
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    if (printer) {
      storage->ChangeSection("Printers");
      storage->ChangeSection(printer);
    }
    int value = fallback;
    storage->ReadValue(key, fallback, value);
    return value;
  }
  // The fallback "?" tells a missing key from a stored empty text, which the Cancel test expects
  // for Output.
  static std::string ReadText(const char* key) {
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    CXString value;
    storage->ReadValue(key, CXString("?"), value);
    return static_cast<const char*>(value);
  }
  // Picks the section in the same way as ReadInt and leaves the storage standing there. Code that
  // uses the storage afterwards must set its own section first.
  static void WriteInt(const char* printer, const char* key, int value) {
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    if (printer) {
      storage->ChangeSection("Printers");
      storage->ChangeSection(printer);
    }
    storage->WriteValue(key, value);
  }
};

TEST_F(PrintDialogTest, FirstUseGivesDriverModeAHundredPercentAndManualScale) {
  ScriptedPrintDialog dialog(CXValue::Millimetre, nullptr, false);
  // These start as the opposite of what is expected, so the checks fail if the script never ran.
  bool driver = false, manual = false, scalingEnabled = false, copiesEnabled = false;
  std::string scaling, printer;
  dialog.script = [&](ScriptedPrintDialog* d) {
    // Both radio buttons of the pair are read, so a dialog that checks both or neither fails.
    driver = Checked(d->m_hWnd, CI_IDC_PRINT_DRIVER) && !Checked(d->m_hWnd, CI_IDC_PRINT_DIRECT);
    manual = Checked(d->m_hWnd, CI_IDC_PRINT_MANUAL_SCALE) && !Checked(d->m_hWnd, CI_IDC_PRINT_AUTO_SCALE);
    scalingEnabled = Enabled(d->m_hWnd, CI_IDC_PRINT_SCALING);
    copiesEnabled = Enabled(d->m_hWnd, CI_IDC_PRINT_COPIES);
    scaling = ItemText(d->m_hWnd, CI_IDC_PRINT_SCALING);
    printer = ItemText(d->m_hWnd, CI_IDC_PRINT_PRINTER);
    PostCommand(d->m_hWnd, IDOK);
  };
  // Starts as true so that the check for false proves GetPrinter wrote to it.
  bool selection = true;
  // GetPrinter blocks until the dialog closes, so the watchdog has to exist before the call and
  // stay in scope during it.
  suite_test::QuitWatchdog watchdog("the print dialog's OK");
  CIPrinter* result = dialog.GetPrinter(nullptr, 1, false, &selection);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(driver);
  EXPECT_TRUE(manual);
  EXPECT_TRUE(scalingEnabled);
  EXPECT_TRUE(copiesEnabled);
  EXPECT_EQ(scaling, "100");
  EXPECT_EQ(printer, "Laser") << "the default queue is shown";
  EXPECT_FALSE(selection) << "no selection was offered";
  EXPECT_EQ(std::string(static_cast<const char*>(result->GetDeviceName())), "Laser");
  // The printer that GetPrinter returns belongs to the caller.
  delete result;
  // Device was emptied in SetUp, so "Laser" here shows that OK stored the default queue the
  // operator merely accepted.
  EXPECT_EQ(ReadText("Device"), "Laser");
  EXPECT_EQ(ReadInt(nullptr, "ScalingPct", -1), 100);
  EXPECT_EQ(ReadInt("Laser", "UseWindowsDriver", -1), 1);
}

TEST_F(PrintDialogTest, WithoutAnXpressTheScsiControlsAreHiddenAndPrintBySCSIIsCleared) {
  // Stored before the dialog is built, as a choice left over from a time when an Xpress was there.
  WriteInt(nullptr, "PrintBySCSI", 1);
  ScriptedPrintDialog dialog(CXValue::Millimetre, nullptr, false);
  bool scsiVisible = true, xpressVisible = true, printerEnabled = false;
  dialog.script = [&](ScriptedPrintDialog* d) {
    scsiVisible = Visible(d->m_hWnd, CI_IDC_PRINT_SCSI);
    xpressVisible = Visible(d->m_hWnd, CI_IDC_PRINT_XPRESS_PROPERTIES);
    printerEnabled = Enabled(d->m_hWnd, CI_IDC_PRINT_PRINTER);
    PostCommand(d->m_hWnd, IDOK);
  };
  suite_test::QuitWatchdog watchdog("the print dialog's OK");
  CIPrinter* result = dialog.GetPrinter(nullptr, 1, true, nullptr);
  ASSERT_NE(result, nullptr);
  delete result;
  EXPECT_FALSE(dialog.XpressPresent());
  EXPECT_FALSE(scsiVisible);
  EXPECT_FALSE(xpressVisible);
  EXPECT_TRUE(printerEnabled);
  // The key must still exist with the value 0; had it been removed, the fallback -1 would come
  // back.
  EXPECT_EQ(ReadInt(nullptr, "PrintBySCSI", -1), 0);
}

TEST_F(PrintDialogTest, AnotherPrinterRereadsItsKeys) {
  // Plotter gets the opposite of the values Laser keeps from ClearKeys, so each control that
  // changes must have been read from Plotter's section.
  WriteInt("Plotter", "UseWindowsDriver", 0);
  WriteInt("Plotter", "CompForPrinterMargins", 1);
  ScriptedPrintDialog dialog(CXValue::Millimetre, nullptr, false);
  bool laserDriver = false, laserMargins = true, plotterDirect = false, plotterMargins = false,
       plotterCopies = true;
  dialog.script = [&](ScriptedPrintDialog* d) {
    laserDriver = Checked(d->m_hWnd, CI_IDC_PRINT_DRIVER);
    laserMargins = Checked(d->m_hWnd, CI_IDC_PRINT_COMPENSATE);
    HWND combo = ::GetDlgItem(d->m_hWnd, CI_IDC_PRINT_PRINTER);
    // A start index of -1 searches the whole list, and the exact form does not stop at a longer
    // name with the same beginning. CB_SETCURSEL sends no CBN_SELCHANGE, so the script sends that
    // itself to make the dialog react as it would to the operator.
    const LRESULT index = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>("Plotter"));
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(CI_IDC_PRINT_PRINTER, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    // The notification was sent, not posted, so the dialog has already handled it and the controls
    // show Plotter's settings.
    plotterDirect = Checked(d->m_hWnd, CI_IDC_PRINT_DIRECT) && !Checked(d->m_hWnd, CI_IDC_PRINT_DRIVER);
    plotterMargins = Checked(d->m_hWnd, CI_IDC_PRINT_COMPENSATE);
    plotterCopies = Enabled(d->m_hWnd, CI_IDC_PRINT_COPIES);
    PostCommand(d->m_hWnd, IDOK);
  };
  suite_test::QuitWatchdog watchdog("the print dialog's OK");
  CIPrinter* result = dialog.GetPrinter(nullptr, 1, false, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(result->GetDeviceName())), "Plotter");
  delete result;
  EXPECT_TRUE(laserDriver);
  EXPECT_FALSE(laserMargins);
  EXPECT_TRUE(plotterDirect);
  EXPECT_TRUE(plotterMargins);
  EXPECT_FALSE(plotterCopies) << "copies belong to the driver mode";
  EXPECT_EQ(ReadText("Device"), "Plotter");
  // OK must store the setting read for Plotter, not the 1 the dialog opened with for Laser.
  EXPECT_EQ(ReadInt("Plotter", "UseWindowsDriver", -1), 0);
}

TEST_F(PrintDialogTest, CopiesOutsideOneTo999AreBroughtBack) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Below the range gives 1, above it gives 999, and a number inside it stays as typed: 0 becomes
  // 1, 1500 becomes 999, 12 remains 12.
  const Case cases[] = {{"0", "1"}, {"1500", "999"}, {"12", "12"}};
  for (const Case& c : cases) {
    // A new dialog for each case keeps a corrected number from becoming the next case's starting
    // text.
    ScriptedPrintDialog dialog(CXValue::Millimetre, nullptr, false);
    std::string shown;
    dialog.script = [&](ScriptedPrintDialog* d) {
      ::SetDlgItemTextA(d->m_hWnd, CI_IDC_PRINT_COPIES, c.typed);
      ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(CI_IDC_PRINT_COPIES, EN_CHANGE),
                     reinterpret_cast<LPARAM>(::GetDlgItem(d->m_hWnd, CI_IDC_PRINT_COPIES)));
      // Read back after EN_CHANGE was handled, so this is the corrected text and not the typed
      // one.
      shown = ItemText(d->m_hWnd, CI_IDC_PRINT_COPIES);
      PostCommand(d->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
    EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
    EXPECT_EQ(shown, c.shown) << "typed " << c.typed;
  }
}

TEST_F(PrintDialogTest, CancelWritesBackOnlyDriverDeviceAndOutput) {
  ScriptedPrintDialog dialog(CXValue::Millimetre, nullptr, false);
  // Changes scale mode, print mode and percentage before cancelling. Had any of them been saved,
  // the checks below would find 1 instead of 0, 250 instead of 100, or 0 instead of 1.
  dialog.script = [&](ScriptedPrintDialog* d) {
    ::CheckRadioButton(d->m_hWnd, CI_IDC_PRINT_AUTO_SCALE, CI_IDC_PRINT_MANUAL_SCALE, CI_IDC_PRINT_AUTO_SCALE);
    ::CheckRadioButton(d->m_hWnd, CI_IDC_PRINT_DRIVER, CI_IDC_PRINT_DIRECT, CI_IDC_PRINT_DIRECT);
    ::SetDlgItemTextA(d->m_hWnd, CI_IDC_PRINT_SCALING, "250");
    PostCommand(d->m_hWnd, IDCANCEL);
  };
  // Stored values with another key present, to see that none is touched.
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection("PrintOptions");
  storage->WriteValue("Driver", "winspool");
  // Plotter is not the default queue, so a dialog that wrote back the default instead of the
  // stored device would be noticed.
  storage->WriteValue("Device", "Plotter");
  storage->WriteValue("Output", "");
  suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
  EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
  EXPECT_EQ(ReadText("Driver"), "winspool");
  EXPECT_EQ(ReadText("Device"), "Plotter");
  EXPECT_EQ(ReadText("Output"), "");
  EXPECT_EQ(ReadInt(nullptr, "AutoScale", -1), 0);
  EXPECT_EQ(ReadInt(nullptr, "ScalingPct", -1), 100);
  EXPECT_EQ(ReadInt("Plotter", "UseWindowsDriver", -1), 1);
}

// The Properties button beside the profile list runs the printer property
// sheet on a copy of the selected profile. A clone made there goes into the
// manager's first free slot and comes back selected in the list, the profile
// it was made from left as it was.
TEST_F(PrintDialogTest, ACloneFromThePropertySheetIsAddedAndSelected) {
  WriteInt("Laser", "UseWindowsDriver", 0);  // the dialog opens in direct mode
  // Declared before the dialog, which is given its address, so that it outlives the dialog.
  CIPrinterProfileManager manager(nullptr);
  CIPrinterProfile* source = manager.Find(CXString("HP DesignJet 750C"));
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(manager.CanClone());
  // Counts the active profiles before anything is added; the profile list must show exactly this
  // many entries at first.
  const int activeBefore = [&] {
    int count = 0;
    for (int i = 0; i < manager.GetCount(); ++i) count += manager.GetAt(i)->IsActive() ? 1 : 0;
    return count;
  }();

  CIPrintDialog dialog(CXValue::Millimetre, &manager, false);
  auto caption = [](HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return std::string(text);
  };
  // The operator: the print dialog, the sheet, the new profile's name, the
  // sheet again, and back in the print dialog.
  int step = 0;
  // Remembered from step 1, so that later steps can recognise the same sheet and tell when it is
  // gone.
  HWND sheet = nullptr;
  std::string sheetCaption, clonedCaption, selected;
  std::vector<std::string> itemsBefore, itemsAfter;
  LRESULT selectedData = 0;
  // The script is called with a window, and may be called many times for one step. Each step looks
  // for a control of the window it needs and returns false until that one turns up; true ends the
  // script.
  ActiveDialogScript script([&](HWND window) {
    switch (step) {
      case 0: {
        HWND combo = ::GetDlgItem(window, CI_IDC_PRINT_PROFILE);
        if (!combo) return false;
        itemsBefore = ComboItems(combo);
        const LRESULT index = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("HP DesignJet 750C"));
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Posted, not sent: sending would not return until the modal sheet had closed, and step
        // could not move on to drive that sheet.
        PostCommand(window, CI_IDC_PRINT_PROFILE_PROPERTIES);
        step = 1;
        return false;
      }
      case 1:
        if (!::GetDlgItem(window, CI_IDC_SHEET_CLONE)) return false;
        sheet = window;
        sheetCaption = caption(window);
        PostCommand(window, CI_IDC_SHEET_CLONE);
        step = 2;
        return false;
      case 2:
        if (!::GetDlgItem(window, CI_IDC_NEW_PROFILE_NAME)) return false;
        ::SetDlgItemTextA(window, CI_IDC_NEW_PROFILE_NAME, "750C copy");
        PostCommand(window, IDOK);
        step = 3;
        return false;
      case 3:
        // The sheet once the clone is made: Clone is disabled then.
        if (window != sheet || Enabled(window, CI_IDC_SHEET_CLONE)) return false;
        clonedCaption = caption(window);
        PostCommand(window, IDOK);
        step = 4;
        return false;
      // The print dialog's list is read only after the sheet's window has been destroyed, since
      // the new entry is expected once the sheet has returned.
      default: {
        HWND combo = ::GetDlgItem(window, CI_IDC_PRINT_PROFILE);
        if (!combo || ::IsWindow(sheet)) return false;
        itemsAfter = ComboItems(combo);
        selected = ItemText(window, CI_IDC_PRINT_PROFILE);
        // Takes the item data of the current selection, to be compared with the pointer the
        // manager returns for the clone.
        selectedData = ::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(::SendMessageA(combo, CB_GETCURSEL, 0, 0)), 0);
        PostCommand(window, IDCANCEL);
        return true;
      }
    }
  });
  suite_test::QuitWatchdog watchdog("the print dialog, the property sheet and the new-profile dialog to close");
  EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
  // Checked before the results, which mean nothing if the script stopped halfway; step tells
  // where.
  ASSERT_EQ(script.done, 1) << "the script stopped at step " << step;

  EXPECT_EQ(sheetCaption, "HP DesignJet 750C ﾌﾟﾛﾊﾟﾃｨ");
  EXPECT_EQ(clonedCaption, "750C copy ﾌﾟﾛﾊﾟﾃｨ");

  CIPrinterProfile* clone = manager.Find(CXString("750C copy"));
  ASSERT_NE(clone, nullptr) << "the clone was not added to the manager";
  EXPECT_TRUE(clone->IsActive());
  EXPECT_EQ(std::string(static_cast<const char*>(clone->GetId())), "STD08") << "the first free slot";
  EXPECT_EQ(std::string(static_cast<const char*>(clone->GetFormat())), "RTL");
  EXPECT_EQ(clone->GetResolution(), 300);
  // The sheet works on a copy, so the source must keep its title, its slot and its active state.
  EXPECT_EQ(std::string(static_cast<const char*>(source->GetTitle())), "HP DesignJet 750C");
  EXPECT_EQ(std::string(static_cast<const char*>(source->GetId())), "STD03");
  EXPECT_TRUE(source->IsActive());

  EXPECT_EQ(itemsBefore.size(), static_cast<size_t>(activeBefore));
  EXPECT_EQ(itemsAfter.size(), itemsBefore.size() + 1);
  EXPECT_EQ(selected, "750C copy");
  EXPECT_EQ(selectedData, reinterpret_cast<LRESULT>(clone)) << "the list's item data is the manager's profile";
}

}  // namespace

// Without a printer queue the dialog cannot open: the operator is told so
// once (unless the caller asked for no warning), and no printer is chosen.
TEST_F(PrintDialogTest, WithoutAPrinterQueueTheOperatorIsTold) {
  const char* tmp = std::getenv("TMP");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/print-dialog-no-queues.txt";
  // The file exists but lists no printer. Its path replaces the one from SetUp, and TearDown
  // unsets the variable for both.
  std::ofstream(path, std::ios::binary) << "# no queue\n";
  setenv("PF_SPOOL_QUEUES", path.c_str(), 1);
  for (bool warn : {true, false}) {
    SCOPED_TRACE(warn ? "warned" : "no warning asked");
    // Created anew in each round, so the count covers one dialog only.
    suite_test::ScriptedMessageBoxes boxes;
    CIPrintDialog dialog(CXValue::Millimetre, nullptr, false);
    if (!warn) dialog.m_pd.Flags |= PD_NOWARNING;
    EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
    // An assertion that ends the test, because boxes[0] is read next and must exist.
    ASSERT_EQ(boxes.Count(), warn ? 1 : 0);
    if (warn) EXPECT_NE(boxes.boxes[0].text.find("No printers are installed"), std::string::npos);
  }
}
