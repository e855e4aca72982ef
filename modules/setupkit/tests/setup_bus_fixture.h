// Scanners on the simulated SCSI bus for the setup sheet's tests: a bus
// built from configuration text, the scanner set the scan control would
// make over it, and the sheet run modally with a script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "control_test_support.h"
#include "pf/aspi_simbus.h"
#include "pf/controls.h"
#include "plexor_scannerset.h"
#include "setupkit.h"

namespace setupkit_test {

using pf::aspi::EmulatedScanner;

// The text of a control of a window.
inline std::string ItemText(HWND window, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

inline LRESULT SendItem(HWND window, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageA(::GetDlgItem(window, id), message, wParam, lParam);
}

inline bool Enabled(HWND window, int id) { return ::IsWindowEnabled(::GetDlgItem(window, id)) != FALSE; }

// Clicks a button of a page as the operator would: its state, then its
// notification.
inline void Click(HWND page, int id, UINT state = BST_CHECKED) {
  SendItem(page, id, BM_SETCHECK, state);
  ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

class SetupBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One device table per test process; no settings file, so no log.
    setenv("PF_SCSILINK_SHM", ("setupkit-test-" + std::to_string(getpid())).c_str(), 0);
    const char* tmp = std::getenv("TMPDIR");
    setenv("PF_SCSILINK_DIR", tmp && *tmp ? tmp : "/tmp", 0);
  }

  void TearDown() override {
    scanners.reset();
    pf::aspi::InstallBus(nullptr);
  }

  // The scanners of `configuration` (lines "scanner 0:<target> ...", the
  // adapter line is added), found as the scan control finds them.
  void Attach(const std::string& configuration) {
    scanners.reset();
    std::string error;
    bus = pf::aspi::BuildBusFromConfiguration("adapter 0 sparrow\n" + configuration, "", error);
    ASSERT_TRUE(bus) << error;
    pf::aspi::InstallBus(bus);
    scanners = std::make_unique<CSScannerSet>();
    ASSERT_EQ(scanners->HasRealScanner(), 1) << "no emulated scanner was found";
  }

  CSScannerInterface* Scanner(int index) const { return scanners->GetScannerInterface(index); }
  std::shared_ptr<EmulatedScanner> Device(int target) const { return bus->DeviceAs<EmulatedScanner>(0, target); }

  // A sheet over every scanner of the set, in millimetres unless told.
  std::unique_ptr<CScannerSetupDlg> MakeSheet(int unit = kUnitMillimetre) {
    CScannerSetupDlg* made = nullptr;
    CreateScannerSetupDlg(unit, &made, nullptr);
    EXPECT_NE(made, nullptr);
    std::unique_ptr<CScannerSetupDlg> sheet(made);
    for (int i = 0; sheet && i < scanners->Length(); ++i) sheet->AddScanner(Scanner(i));
    return sheet;
  }

  // Runs the sheet modally; once it is shown `script` works on it and
  // answers the button that ends it (IDOK or IDCANCEL). The sheet's result.
  INT_PTR Run(CScannerSetupDlg& sheet, const std::function<int(CScannerSetupDlg&)>& script) {
    INT_PTR result = -2;
    const bool driven = control_test::DriveModal(
        "the scanner setup sheet",
        [&](HWND active) {
          if (!sheet.m_hWnd || active != sheet.m_hWnd) return false;
          const int button = script(sheet);
          sheet.PostMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          return true;
        },
        [&] { result = sheet.DoModalFromDll(); });
    EXPECT_TRUE(driven) << "the sheet was not shown";
    return result;
  }

  // Calls `use` with the scanner open, as the scan control would between
  // runs of the sheet; closes it again.
  static void WithOpen(CSScannerInterface* scanner, const std::function<void(CSScannerInterface&)>& use) {
    ASSERT_EQ(scanner->OpenScanner(), 0);
    use(*scanner);
    scanner->CloseScanner();
  }

  std::shared_ptr<pf::aspi::Bus> bus;
  std::unique_ptr<CSScannerSet> scanners;
};

}  // namespace setupkit_test
