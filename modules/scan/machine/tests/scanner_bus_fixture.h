// A fixture for tests that find scanners on the simulated SCSI bus: each test
// installs its own bus with one adapter, and the SCSI transport keeps its
// device table under a name of this process alone.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"
#include "plexor_scannerset.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace scan_machine_test {

using pf::aspi::ScannerPreset;

class ScannerBusTest : public ::testing::Test {
 protected:
  ScannerBusTest()
      : table_("PF_SCSILINK_SHM", ("scan-list-test-" + std::to_string(getpid())).c_str()),
        transportFolder_("PF_SCSILINK_DIR", folder_.path().c_str()) {}

  // Emulated scanners at adapter 0 and the given targets; the scanner set
  // then finds them, in target order.
  void FindScanners(const std::vector<int>& targets, ScannerPreset preset = ScannerPreset::Gen4Colour) {
    set_.reset();
    auto bus = std::make_shared<pf::aspi::Bus>();
    bus->AddAdapter("sparrow");
    for (int target : targets) EXPECT_TRUE(bus->Attach(0, target, std::make_shared<pf::aspi::EmulatedScanner>(preset)));
    pf::aspi::InstallBus(bus);
    // Rescanned, so that the transport sees this bus and not the one an
    // earlier test of the same process left in its device table.
    set_ = std::make_unique<CSScannerSet>(1);
    EXPECT_EQ(set_->HasRealScanner(), 1) << "the scanners of the simulated bus were not found";
  }

  void TearDown() override {
    set_.reset();
    pf::aspi::InstallBus(nullptr);
  }

  suite_test::TempFolder folder_{"scan-list"};
  suite_test::ScopedEnv table_;
  suite_test::ScopedEnv transportFolder_;
  std::unique_ptr<CSScannerSet> set_;
};

}  // namespace scan_machine_test
