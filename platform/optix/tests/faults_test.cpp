// Faults of the scanner as the library reports them.
#include <gtest/gtest.h>

#include <fstream>

#include "optix_test_bus.h"
#include "temp_folder.h"

using namespace optix_test;
using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;

namespace {

// Sets a fault on one command of the emulated scanner, makes the library call that sends it and
// checks how the failure comes back. A command that fails at once gives the call's own result; a
// failure during a running operation arrives as an event from oxProcess. The faults are set for
// one use, which lets several tests repeat the call and see it succeed.
class FaultsTest : public OptixBusTest {};

TEST_F(FaultsTest, RefusalsAndSilenceGiveTheirResults) {
  const std::int32_t handle = OpenScanner();
  std::uint8_t block[54] = {};
  struct Case {
    MulticamCommand command;
    // One signature for all rows: calls without a buffer ignore the second argument, and
    // captureless lambdas convert to the plain function pointer.
    std::int32_t (*call)(std::int32_t, std::uint8_t*);
  } cases[] = {
      {MulticamCommand::Initialize, [](std::int32_t h, std::uint8_t*) { return oxCtrl_Initialize(h); }},
      {MulticamCommand::SetRect, [](std::int32_t h, std::uint8_t*) { return hsScan_SetRect(h, 0, 0, 0, 0); }},
      {MulticamCommand::UnAdjust, [](std::int32_t h, std::uint8_t*) { return oxScan_UnAdjust(h); }},
      {MulticamCommand::ReadMatrices, [](std::int32_t h, std::uint8_t* b) { return oxScan_ReadColorSpaceMatrices(h, b, 54); }},
      {MulticamCommand::ReadBackground,
       [](std::int32_t h, std::uint8_t* b) { return oxScan_ReadBackground(h, 200, b, 54, nullptr); }},
      {MulticamCommand::SaveCalibration, [](std::int32_t h, std::uint8_t*) { return oxScan_SaveCalibration(h); }},
  };
  for (const Case& c : cases) {
    scanner->SetFault(c.command, MulticamFault::Refuse, 1);
    EXPECT_EQ(c.call(handle, block), OX_ERR_REFUSED) << pf::aspi::MulticamCommandName(c.command);
    scanner->SetFault(c.command, MulticamFault::NoScanner, 1);
    EXPECT_EQ(c.call(handle, block), OX_ERR_NO_SCANNER) << pf::aspi::MulticamCommandName(c.command);
    // The third call finds both faults used up, which shows that a failure leaves the handle open
    // and usable.
    EXPECT_EQ(c.call(handle, block), OX_OK) << pf::aspi::MulticamCommandName(c.command);
  }
}

TEST_F(FaultsTest, AnErrorEndEndsTheOperationWithKind8) {
  const std::int32_t handle = OpenScanner();
  scanner->SetFault(MulticamCommand::BasicCalibration, MulticamFault::ErrorEnd, 1);
  // The start itself succeeds; the failure shows only in the events, where the error end takes the
  // place of the normal one.
  ASSERT_EQ(oxCtrl_StartBasicCalibration(handle), OX_OK);
  ProcessAll();
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{OX_EVENT_STARTING, OX_EVENT_ERROR_END}));
}

TEST_F(FaultsTest, AnOperationWithoutEndLeavesOxProcessIdle) {
  const std::int32_t handle = OpenScanner();
  scanner->SetFault(MulticamCommand::Initialize, MulticamFault::NoEnd, 1);
  ASSERT_EQ(oxCtrl_Initialize(handle), OX_OK);
  EXPECT_EQ(ProcessAll(), 2);
  // A return of 0 does not mean that the operation has ended. A caller that waits for an end event
  // needs its own limit.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(oxProcess(), 0);
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{OX_EVENT_STARTING, OX_EVENT_WARMING_UP}));
  // A new start still ends.
  ASSERT_EQ(oxCtrl_Initialize(handle), OX_OK);
  ProcessAll();
  EXPECT_EQ(events.back().kind, OX_EVENT_OPERATION_END);
}

TEST_F(FaultsTest, AScannerThatStopsAnsweringEndsItsOperationWithAnErrorEnd) {
  const std::int32_t handle = OpenScanner();
  ASSERT_EQ(oxCtrl_Initialize(handle), OX_OK);
  ASSERT_EQ(oxProcess(), 1);
  scanner->SetPresent(false);
  // The poll that meets the silent scanner still returns 1, because it delivers the error end.
  EXPECT_EQ(oxProcess(), 1);
  EXPECT_EQ(oxProcess(), 0) << "the operation is over";
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{OX_EVENT_STARTING, OX_EVENT_ERROR_END}));
  // With no operation running, the missing scanner is reported by the call itself.
  EXPECT_EQ(oxCtrl_Initialize(handle), OX_ERR_NO_SCANNER);
}

TEST_F(FaultsTest, AFailedFlashWriteIsRefusedAndLeavesTheFlash) {
  suite_test::TempFolder folder;
  pf::aspi::MulticamSettings settings;
  settings.flashPath = folder.path() + "/flash.bin";
  // The flash path is given at construction, so the fixture's scanner is replaced. Assigning
  // `scanner` as well keeps the faults set below on the device that is attached, and this has to
  // happen before OpenScanner searches the bus.
  scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
  bus_->Attach(0, 4, scanner);
  const std::int32_t handle = OpenScanner();
  scanner->SetFault(MulticamCommand::SaveCalibration, MulticamFault::FlashWriteFails, 1);
  EXPECT_EQ(oxScan_SaveCalibration(handle), OX_ERR_REFUSED);
  // The failed save must leave neither a file nor contents in the emulator's memory; the repeated
  // save then creates the file.
  EXPECT_FALSE(std::ifstream(settings.flashPath).good());
  EXPECT_TRUE(scanner->Flash().empty());
  EXPECT_EQ(oxScan_SaveCalibration(handle), OX_OK);
  EXPECT_TRUE(std::ifstream(settings.flashPath).good());
}

TEST_F(FaultsTest, WithoutAScannerNothingIsFound) {
  // The scanner of another kind stays at 0:3, so the search has to pass over it. The second bus
  // has no adapter at all.
  bus_->Attach(0, 4, nullptr);
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), OX_NO_SCANNER);
  pf::aspi::InstallBus(std::make_shared<pf::aspi::Bus>());
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), OX_NO_SCANNER);
  EXPECT_EQ(oxQ7TestInit(0, 0x0004), 0);
}

}  // namespace
