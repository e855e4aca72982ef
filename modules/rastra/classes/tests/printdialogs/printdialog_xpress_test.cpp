// The print dialog with an Xpress printer answering on the simulated SCSI
// bus: the SCSI way of printing is offered, and a stored choice of it takes
// the printer list and print-to-file out of the operator's hands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "active_dialog_script.h"
#include "bounded_wait.h"
#include "window_picture.h"
#include "dialog_script.h"
#include "rastra_globalstorage.h"
#include "rastra_printdialog.h"
#include "xpress_test_util.h"

namespace {

using dialog_script::Checked;
using dialog_script::Enabled;
using dialog_script::PostCommand;
using dialog_script::Scripted;

using dialog_script::Visible;

class PrintDialogWithXpress : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the queue file would be written to the root
    // folder.
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    const std::string queues = folder + "/xpress-print-queues.txt";
    std::ofstream(queues, std::ios::binary) << "Plotter\tReady\tWide 36\tHall\tBig sheets\n"
                                               "*Laser\tStopped\tOffice Laser\tRoom 2\tSmall sheets\n";
    setenv("PF_SPOOL_QUEUES", queues.c_str(), 1);
    bus = std::make_unique<xpress_test::PrinterBus>(folder);
    // A fatal failure in SetUp keeps the test body from running, so no dialog test goes on without
    // its bus. TearDown still runs.
    ASSERT_TRUE(bus->Opened()) << "the SCSI transport did not open on the simulated bus";
  }
  void TearDown() override {
    // Takes the simulated bus down while the fixture is still whole, before the environment is
    // restored.
    bus.reset();
    unsetenv("PF_SPOOL_QUEUES");
  }
  // Empties the stored printer along with setting the SCSI choice, so that each dialog starts from
  // the default queue whatever an earlier one wrote.
  static void StorePrintBySCSI(int value) {
    CIPersistentStorage* storage = rastra_GetGlobalStorage();
    storage->SetSection("PrintOptions");
    for (const char* key : {"Driver", "Device", "Output"}) storage->WriteValue(key, "");
    storage->WriteValue("PrintBySCSI", value);
  }
  std::unique_ptr<xpress_test::PrinterBus> bus;
};

// The visibility flags and toFileChecked start as the opposite of what is expected, so a script
// that did not run is noticed.
struct Seen {
  bool scsiVisible = false, xpressVisible = false, scsiChecked = false;
  bool printerEnabled = false, toFileEnabled = false, toFileChecked = true;
};

TEST_F(PrintDialogWithXpress, StoredScsiModeDisablesThePrinterListAndPrintToFile) {
  struct Case {
    int stored;
    bool scsi;  // the SCSI way shown chosen, printer list and print to file disabled
  };
  // With 1 stored, the SCSI radio is checked and both other controls are disabled; with 0 it is
  // the reverse. The second case shows that the Xpress being present does not disable them by
  // itself.
  const Case cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("PrintBySCSI " + std::to_string(c.stored));
    StorePrintBySCSI(c.stored);
    Scripted<CIPrintDialog> dialog(CXValue::Millimetre, nullptr, false);
    // Holds before GetPrinter is called, so the bus must already be answering when the dialog is
    // constructed.
    EXPECT_TRUE(dialog.XpressPresent());
    Seen shown;
    dialog.script = [&](Scripted<CIPrintDialog>* d) {
      shown.scsiVisible = Visible(d->m_hWnd, CI_IDC_PRINT_SCSI);
      shown.xpressVisible = Visible(d->m_hWnd, CI_IDC_PRINT_XPRESS_PROPERTIES);
      shown.scsiChecked = Checked(d->m_hWnd, CI_IDC_PRINT_SCSI);
      shown.printerEnabled = Enabled(d->m_hWnd, CI_IDC_PRINT_PRINTER);
      shown.toFileEnabled = Enabled(d->m_hWnd, CI_IDC_PRINT_TO_FILE);
      shown.toFileChecked = Checked(d->m_hWnd, CI_IDC_PRINT_TO_FILE);
      PostCommand(d->m_hWnd, IDCANCEL);
    };
    suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
    EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
    EXPECT_TRUE(shown.scsiVisible);
    EXPECT_TRUE(shown.xpressVisible);
    EXPECT_EQ(shown.scsiChecked, c.scsi);
    EXPECT_EQ(shown.printerEnabled, !c.scsi);
    EXPECT_EQ(shown.toFileEnabled, !c.scsi);
    EXPECT_FALSE(shown.toFileChecked);
  }
}

// With the Xpress present, its radio and its properties button are shown
// clear of the profile list and the profile's properties button, and of
// each other; the picture of the dialog on the screen is saved.
TEST_F(PrintDialogWithXpress, TheXpressControlsOverlapNoOther) {
  StorePrintBySCSI(0);
  CIPrintDialog dialog(CXValue::Millimetre, nullptr, false);
  struct Placed {
    int id;
    bool visible = false;
    RECT rect{};
  };
  // Only the id is given; visibility and rectangle keep their defaults until the script fills them
  // in.
  Placed placed[] = {{CI_IDC_PRINT_SCSI}, {CI_IDC_PRINT_XPRESS_PROPERTIES}, {CI_IDC_PRINT_PROFILE},
                     {CI_IDC_PRINT_PROFILE_PROPERTIES}};
  WindowPictureFacts picture;
  dialog_script::ActiveDialogScript script([&](HWND window) {
    // Waits for the window that has the printer list and leaves any other alone.
    if (!::GetDlgItem(window, CI_IDC_PRINT_PRINTER)) return false;
    // Measured while the dialog is open, as the control windows are gone once GetPrinter returns.
    // The rectangles are in screen coordinates, so they can be compared directly.
    for (Placed& p : placed) {
      p.visible = Visible(window, p.id);
      ::GetWindowRect(::GetDlgItem(window, p.id), &p.rect);
    }
    // Saved before Cancel is posted, while the dialog is still on the screen.
    picture = SaveWindowPicture(window, "print-dialog-xpress.png");
    PostCommand(window, IDCANCEL);
    return true;
  });
  suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
  EXPECT_EQ(dialog.GetPrinter(nullptr, 1, false, nullptr), nullptr);
  ASSERT_EQ(script.done, 1) << "the print dialog was not shown";
  for (const Placed& p : placed) EXPECT_TRUE(p.visible) << "control " << p.id << " is hidden";
  // Starting j at i + 1 compares each pair once and no control with itself: four controls give six
  // pairs.
  for (std::size_t i = 0; i < std::size(placed); ++i) {
    for (std::size_t j = i + 1; j < std::size(placed); ++j) {
      // IntersectRect needs somewhere to put the shared area, though only its result matters here.
      // Rectangles that merely touch at an edge do not count as overlapping.
      RECT common{};
      EXPECT_FALSE(::IntersectRect(&common, &placed[i].rect, &placed[j].rect))
          << "control " << placed[i].id << " overlaps control " << placed[j].id;
    }
  }
  EXPECT_TRUE(picture.saved);
}

}  // namespace
