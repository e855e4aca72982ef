// Choosing the output by destination: the viewer's file in the user's own
// folder, the message when it cannot be made, a cancelled file selector and
// an unknown destination; a printer that makes no output device.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "rastra_facade.h"
#include "rastra_printer.h"
#include "rastra_selectors.h"
#include "scan_destination.h"
#include "scan_road_resource.h"
#include "scan_viewer_file.h"
#include "temp_folder.h"

namespace {

// Runs CScanDestinationSelector::Select with a destination number and a data type, and checks what
// reaches its owner: a device with its name, or a warning. This owner records those calls and
// formats a text as string id, colon and argument, so a test can check both the message and the
// file name without loading resources. Select answers 1 when an output was chosen and 0 otherwise.
// The fixture points TMP at a fresh folder before each test and restores it afterwards.
class FakeDestinationOwner : public CScanDestinationOwner {
 public:
  std::vector<std::string> warnings;
  std::vector<std::string> names;
  std::unique_ptr<CFOutputDevice> device;
  int filenameChanged = 0;

  HWND GetDialogParent() override { return nullptr; }
  std::string GetProposedScanFile() override { return "last.tif"; }
  void SetLastScanFile(const std::string&) override {}
  std::string FormatText(int stringId, const std::string& argument) override {
    return std::to_string(stringId) + ":" + argument;
  }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void TakeOutputDevice(CFOutputDevice* taken, const std::string& name) override {
    // The owner takes over the raw pointer here; reset also deletes a device taken earlier.
    device.reset(taken);
    names.push_back(name);
  }
  void FireFilenameChanged() override { ++filenameChanged; }
};

class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the setenv that follows may invalidate the pointer
    // getenv returned.
    if (const char* old = ::getenv("TMP")) oldTmp = old;
    ::setenv("TMP", temp.path().c_str(), 1);
  }
  void TearDown() override {
    // oldTmp is still empty when TMP was not set at the start, and removing the variable brings
    // that state back.
    if (oldTmp.empty()) {
      ::unsetenv("TMP");
    } else {
      ::setenv("TMP", oldTmp.c_str(), 1);
    }
  }

  suite_test::TempFolder temp{"destination"};
  std::string oldTmp;
  FakeDestinationOwner owner;
  // Built from owner, so it has to be declared after it; members are constructed in order and
  // destroyed in reverse.
  CScanDestinationSelector selector{owner};
};

TEST_F(DestinationTest, ViewerWritesTmpfileInThePrivateFolder) {
  ASSERT_EQ(selector.Select(37, 16), 1);
  ASSERT_NE(owner.device, nullptr);
  EXPECT_EQ(owner.names, std::vector<std::string>{ViewerFolder() + "/tmpfile.tif"});
  EXPECT_EQ(owner.device->GetDataType(), 16);
  EXPECT_TRUE(owner.warnings.empty());
  EXPECT_EQ(owner.filenameChanged, 0);
}

TEST_F(DestinationTest, ViewerFileThatCannotBeMadeIsReported) {
  ASSERT_EQ(::mkdir(ViewerFolder().c_str(), 0777), 0);
  // mkdir's mode is reduced by the umask, so chmod is needed to really open the folder to all
  // users. Select must then refuse to put the viewer's file there.
  ASSERT_EQ(::chmod(ViewerFolder().c_str(), 0777), 0);
  EXPECT_EQ(selector.Select(37, 1), 0);
  EXPECT_EQ(owner.device, nullptr);
  EXPECT_EQ(owner.warnings,
            std::vector<std::string>{std::to_string(IDS_ROAD_CANNOT_CREATE_FILE) + ":" + ViewerFolder() + "/tmpfile.tif"});
}

TEST_F(DestinationTest, CancelledSelectorOrUnknownDestinationGivesNoOutput) {
  // The headless selector dialogs answer Cancel.
  EXPECT_EQ(selector.Select(36, 1), 0);
  EXPECT_EQ(selector.Select(99, 1), 0);
  EXPECT_EQ(owner.device, nullptr);
  EXPECT_EQ(owner.filenameChanged, 0);
}

// The print dialog confirms a printer whose device name is empty: it makes
// no output device.
class PrinterWithoutDevice : public CISelectorDialogs {
 public:
  // Installs itself as the current selector dialogs and keeps the previous ones, which the
  // destructor puts back. The object must therefore live for the whole Select call.
  PrinterWithoutDevice() : m_previous(CISetSelectorDialogs(this)) {}
  ~PrinterWithoutDevice() override { CISetSelectorDialogs(m_previous); }
  // A copy would restore the previous dialogs a second time when it is destroyed, so copying is
  // ruled out.
  PrinterWithoutDevice(const PrinterWithoutDevice&) = delete;
  PrinterWithoutDevice& operator=(const PrinterWithoutDevice&) = delete;

  CIPrinter* RunPrintDialog(HWND, int, bool, BYTE*, bool) override {
    ++runs;
    return new CIPrinter(CXString(""));
  }
  int runs = 0;

 private:
  CISelectorDialogs* m_previous;
};

TEST_F(DestinationTest, PrinterThatMakesNoDeviceIsReportedAndGivesNoOutput) {
  PrinterWithoutDevice dialogs;
  EXPECT_EQ(selector.Select(38, 16), 0);
  // Shows that the dialog was really asked, so the 0 above comes from the printer and not from a
  // destination nobody knows.
  EXPECT_EQ(dialogs.runs, 1);
  EXPECT_EQ(owner.device, nullptr);
  EXPECT_TRUE(owner.names.empty());
  EXPECT_EQ(owner.filenameChanged, 0);
  EXPECT_EQ(owner.warnings, std::vector<std::string>{std::to_string(IDS_ROAD_CANNOT_CREATE_FILE) + ":"});
}

}  // namespace
