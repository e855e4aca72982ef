// Pictures of the library's dialogs as the operator sees them: the print
// dialog over a list of two printer queues, the printer property sheet, the
// save-as dialog and the batch convert dialog, each shown offscreen, taken
// once it is on the screen and saved as a PNG in the picture folder
// ($SUITE_SCREENSHOT_DIR when that names a folder, else the test's temporary
// folder).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "active_dialog_script.h"
#include "bounded_wait.h"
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
  return tmp && *tmp ? tmp : "/tmp";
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

}  // namespace
