// A fixture for tests that drive scanners on the simulated SCSI bus: every
// test process gets its own scsilink device table and settings folder, and
// every test a fresh bus with one adapter.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <vector>

#include "modelcore.h"
#include "pf/aspi_simbus.h"
#include "plexor_scannerset.h"

namespace plexor_test {

using pf::aspi::Answer;
using pf::aspi::Bus;
using pf::aspi::EmulatedScanner;
using pf::aspi::ScannerPreset;

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table's name is taken once per process; the folder holds no
    // settings file, so scsilink keeps no log.
    setenv("PF_SCSILINK_SHM", ("plexor-test-" + std::to_string(getpid())).c_str(), 0);
    const char* tmp = std::getenv("TMP");
    setenv("PF_SCSILINK_DIR", tmp ? tmp : "/tmp", 0);
    bus_ = std::make_shared<Bus>();
    bus_->AddAdapter("sparrow");
    pf::aspi::InstallBus(bus_);
  }

  void TearDown() override {
    models_.clear();
    for (; opened_ > 0; --opened_) CloseScsilinkLib();
    pf::aspi::InstallBus(nullptr);
  }

  // An emulated scanner at adapter 0; its scsilink handle is the target.
  std::shared_ptr<EmulatedScanner> AddScanner(int target, ScannerPreset preset) {
    auto scanner = std::make_shared<EmulatedScanner>(preset);
    EXPECT_TRUE(bus_->Attach(0, target, scanner));
    return scanner;
  }

  // Opens the transport once the scanners are attached (it looks for them
  // at its first open); closed again after the test.
  void OpenLibrary() {
    ASSERT_EQ(OpenScsilinkLib(), 0);
    ++opened_;
  }

  // A model on the scanner at `target`, opened; deleted after the test.
  CSScannerInterface* OpenModel(int target, PlexorModel model) {
    models_.emplace_back(CreatePlexorModel(model, target));
    EXPECT_EQ(models_.back()->OpenScanner(), 0);
    return models_.back().get();
  }

  std::shared_ptr<Bus> bus_;
  int opened_ = 0;
  std::vector<std::unique_ptr<CSScannerInterface>> models_;
};

}  // namespace plexor_test
