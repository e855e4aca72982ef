// Pictures of the library's dialogs as the operator sees them: the print
// dialog over a list of two printer queues, the printer property sheet, the
// save-as dialog and the batch convert dialog, each shown offscreen, taken
// once it is on the screen and saved as a PNG in the picture folder
// ($SUITE_SCREENSHOT_DIR when that names a folder, else the test's temporary
// folder). The batch print dialog with the print dialog it runs, and the
// batch convert dialog with its folder chooser, are run through as the
// operator does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "active_dialog_script.h"
#include "bounded_wait.h"
#include "pf/commdlg.h"
#include "rastra_filedialogs.h"
#include "rastra_globalstorage.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_printdialog.h"
#include "rastra_printer.h"
#include "rastra_printerprofile.h"
#include "rastra_printerpropertysheet.h"
#include "window_picture.h"

namespace {

using dialog_script::ActiveDialogScript;

// A format known by its description and extension alone.
class ListedFormat : public CIImageFormat {
 public:
  ListedFormat(const char* description, const char* extension, int hasOptions)
      : CIImageFormat(description, extension, CI_ALL_LINE_DATA_TYPES, 0, hasOptions) {}
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  CIInputDevice* CreateInputDevice(char*) override { return nullptr; }
  int CanRead(const char*) override { return 0; }
};

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved)) folder = resolved;
  return folder;
}

void Press(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Selects the entry `text` of list or combo box `id` as the operator does
// (the dialog hears of the change); false when there is no such entry.
bool ChooseEntry(HWND dialog, int id, UINT find, UINT select, WORD notification, const char* text) {
  HWND box = ::GetDlgItem(dialog, id);
  const LRESULT index = ::SendMessageA(box, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (index < 0) return false;
  ::SendMessageA(box, select, static_cast<WPARAM>(index), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(box));
  return true;
}

// The control `id` anywhere below `window` (a file dialog's own controls lie
// in its template's child dialog).
HWND FindControl(HWND window, int id) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inner = FindControl(child, id)) return inner;
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[1024] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

class DialogPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string queues = TempFolder() + "/picture-queues.txt";
    std::ofstream(queues, std::ios::binary) << "Plotter\tReady\tWide 36\tHall\tBig sheets\n"
                                               "*Laser\tStopped\tOffice Laser\tRoom 2\tSmall sheets\n";
    setenv("PF_SPOOL_QUEUES", queues.c_str(), 1);
    registry.Add(new ListedFormat("TIFF (*.tif)", "tif", 1));
    registry.Add(new ListedFormat("PCX (*.pcx)", "pcx", 0));
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("SaveAsDialog");
    storage->WriteValue("Directory", TempFolder().c_str());
    storage->WriteValue("Format", "TIFF (*.tif)");
    storage->SetSection("OpenDialog");
    storage->WriteValue("Directory", TempFolder().c_str());
    storage->WriteValue("TargetDirectory", TempFolder().c_str());
  }
  void TearDown() override { unsetenv("PF_SPOOL_QUEUES"); }

  // Takes and saves the picture of the shown dialog as *name, then closes
  // it with Cancel.
  std::function<bool(HWND)> TakeAndCancel(WindowPictureFacts* facts, const char* const* name) {
    return [facts, name](HWND window) {
      *facts = SaveWindowPicture(window, *name);
      ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    };
  }

  // Checks that the picture was saved and shows something.
  static void Check(const WindowPictureFacts& facts) {
    SCOPED_TRACE(facts.path);
    ASSERT_TRUE(facts.taken) << "no picture was taken";
    EXPECT_GT(facts.width, 100);
    EXPECT_GT(facts.height, 100);
    EXPECT_GT(facts.colours, 4) << "the picture is blank";
    EXPECT_TRUE(facts.saved) << "the picture was not written or does not read back";
    struct stat info {};
    ASSERT_EQ(::stat(facts.path.c_str(), &info), 0);
    EXPECT_GT(info.st_size, 0);
  }

  CIImageFormatRegistry registry;
};

TEST_F(DialogPictures, PrintDialogPropertySheetSaveAsAndBatchConvert) {
  WindowPictureFacts picture;
  const char* name = "print-dialog.png";
  ActiveDialogScript script(TakeAndCancel(&picture, &name));
  {
    suite_test::QuitWatchdog watchdog("the print dialog's picture and Cancel");
    CIPrintDialog dialog(CXValue::Millimetre, nullptr, false);
    EXPECT_EQ(dialog.GetPrinter(nullptr, 1, true, nullptr), nullptr);
    ASSERT_EQ(script.done, 1) << "the print dialog was not shown";
    Check(picture);
  }
  {
    name = "printer-property-sheet.png";
    picture = WindowPictureFacts();
    script.Arm();
    CIPrinterProfile profile(CXString("P1"), CXString("Plotter"), CXString("A1"), false, CXString("RTL"),
                             CXString("HP PJL"), CXValue(1), CXValue(0), CXValue(0), CXValue(0), 300);
    int result = -1;
    CIPrinterPropertySheet sheet(&profile, CXValue::Millimetre, true, &result, nullptr, CXString("Plotter"),
                                 false);
    suite_test::QuitWatchdog watchdog("the printer property sheet's picture and Cancel");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(script.done, 2) << "the printer property sheet was not shown";
    Check(picture);
  }
  {
    name = "save-as-dialog.png";
    picture = WindowPictureFacts();
    script.Arm();
    CISaveAsDialog dialog(&registry, 1);
    std::string path;
    CIImageFormat* format = nullptr;
    suite_test::QuitWatchdog watchdog("the save-as dialog's picture and Cancel");
    EXPECT_EQ(dialog.GetSaveFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format, "drawing.tif"), 0);
    ASSERT_EQ(script.done, 3) << "the save-as dialog was not shown";
    Check(picture);
  }
  {
    name = "batch-convert-dialog.png";
    picture = WindowPictureFacts();
    script.Arm();
    CIBatchConvertDialog dialog(&registry);
    CISelectedFiles files;
    CIImageFormat* target = nullptr;
    std::string folder;
    suite_test::QuitWatchdog watchdog("the batch convert dialog's picture and Cancel");
    EXPECT_EQ(dialog.GetBatchConvertFileNames(nullptr, CI_BATCH_FILE_CAPACITY, &files, &target, &folder), 0);
    ASSERT_EQ(script.done, 4) << "the batch convert dialog was not shown";
    Check(picture);
  }
}

// Confirming the batch print dialog runs the print dialog; cancelled, it
// leaves the batch print dialog open and active, and a printer chosen the
// second time closes both with that printer.
TEST_F(DialogPictures, BatchPrintRunsThePrintDialogCancelledThenChosen) {
  std::ofstream(TempFolder() + "/a.tif") << "x";
  CISelectorDialogs* previous = CISetSelectorDialogs(nullptr);
  rastra_InstallFileSelectorDialogs();
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection("PrintOptions");
  for (const char* key : {"Driver", "Device", "Output"}) storage->WriteValue(key, "");
  storage->WriteValue("PrintBySCSI", 0);
  int step = 0;
  int printDialogs = 0;
  WindowPictureFacts batchPicture, printPicture;
  ActiveDialogScript script([&](HWND window) {
    const bool printDialog = ::GetDlgItem(window, CI_IDC_PRINT_PRINTER) != nullptr;
    if (!printDialog) {
      // The batch print dialog, at the start and after the print dialog was
      // cancelled: a file, then OK.
      if (step == 0) batchPicture = SaveWindowPicture(window, "batch-print-dialog.png");
      if (step == 0 || step == 2) {
        ::SetDlgItemTextA(window, edt1, "a.tif");
        Press(window, IDOK);
        ++step;
      }
      return false;
    }
    ++printDialogs;
    if (step == 1) {
      printPicture = SaveWindowPicture(window, "batch-print-print-dialog.png");
      Press(window, IDCANCEL);
      ++step;
      return false;
    }
    EXPECT_TRUE(ChooseEntry(window, CI_IDC_PRINT_PRINTER, CB_FINDSTRINGEXACT, CB_SETCURSEL, CBN_SELCHANGE, "Plotter"));
    Press(window, IDOK);
    ++step;
    return true;
  });
  CIBatchPrintDialog dialog(&registry);
  CISelectedFiles files;
  CXString printerName;
  int result = -1;
  {
    suite_test::QuitWatchdog watchdog("the batch print dialog, its print dialog cancelled and then confirmed");
    result = dialog.GetBatchPrintFileNames(nullptr, CI_BATCH_FILE_CAPACITY, &files, &printerName);
  }
  CISetSelectorDialogs(previous);
  EXPECT_EQ(step, 4) << "the batch print dialog did not come back after the print dialog was cancelled";
  EXPECT_EQ(printDialogs, 2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::string(static_cast<const char*>(printerName)), "Plotter");
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.paths[0], TempFolder() + "/a.tif");
  Check(batchPicture);
  Check(printPicture);
}

// The batch convert dialog's Browse button opens the folder chooser on the
// target folder; the folder chosen there becomes the target folder.
TEST_F(DialogPictures, BatchConvertBrowsesForTheTargetFolder) {
  const std::string chosen = TempFolder() + "/chosen";
  ::mkdir(chosen.c_str(), 0700);
  int step = 0;
  std::string targetShown;
  WindowPictureFacts chooserPicture;
  ActiveDialogScript script([&](HWND window) {
    HWND list = ::GetDlgItem(window, PF_IDC_BROWSE_TREE);
    if (!list) {
      // The batch convert dialog: Browse at the start; when the chooser has
      // closed, read the target folder and cancel.
      HWND browse = FindControl(window, CI_IDC_BROWSE);
      if (!browse) return false;
      if (step == 0) {
        ::PostMessageA(::GetParent(browse), WM_COMMAND, MAKEWPARAM(CI_IDC_BROWSE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(browse));
        ++step;
      } else if (step == 2) {
        targetShown = TextOf(FindControl(window, CI_IDC_TARGET_FOLDER));
        Press(window, IDCANCEL);
        ++step;
        return true;
      }
      return false;
    }
    if (step != 1) return false;
    chooserPicture = SaveWindowPicture(window, "batch-convert-folder-chooser.png");
    EXPECT_TRUE(ChooseEntry(window, PF_IDC_BROWSE_TREE, LB_FINDSTRINGEXACT, LB_SETCURSEL, LBN_SELCHANGE, "chosen"))
        << "the chooser does not list the target folder's subfolder";
    Press(window, IDOK);
    ++step;
    return false;
  });
  CIBatchConvertDialog dialog(&registry);
  CISelectedFiles files;
  CIImageFormat* target = nullptr;
  std::string folder;
  {
    suite_test::QuitWatchdog watchdog("the batch convert dialog and its folder chooser");
    EXPECT_EQ(dialog.GetBatchConvertFileNames(nullptr, CI_BATCH_FILE_CAPACITY, &files, &target, &folder), 0);
  }
  EXPECT_EQ(step, 3) << "the batch convert dialog did not come back after the folder chooser";
  EXPECT_EQ(targetShown, chosen);
  EXPECT_EQ(dialog.TargetFolder(), chosen);
  Check(chooserPicture);
}

}  // namespace
