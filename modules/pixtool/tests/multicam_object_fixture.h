// A calibration object's stand-in (an object of its type id with its data
// block) over the emulated multi-camera scanner of the simulated bus, bound
// to the scanner library's handle 0; the texts it sends are kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oc_scanner_system_data.h"
#include "pf/aspi_multicam.h"
#include "pf/optix.h"

namespace multicam_test {

// Where the emulated scanner sits on the bus: adapter 0, target 4.
constexpr std::int32_t kScannerDevice = 4;

class MulticamObjectTest : public ::testing::Test {
 protected:
  explicit MulticamObjectTest(pf::aspi::MulticamSettings settings = {}) {
    bus_->AddAdapter("sim");
    scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
    bus_->Attach(0, kScannerDevice, scanner);
    pf::aspi::InstallBus(bus_);
  }
  ~MulticamObjectTest() override {
    if (object != nullptr) ocDestroy(object);
    oxScan_Close(0);
    pf::aspi::InstallBus(nullptr);
  }

  void SetUp() override {
    ASSERT_EQ(oxQ7TestInit(0, kScannerDevice), 1);
    static const PxMethodDef methods[] = {pxMethodEnd()};
    static const PxClassDescriptor descriptor{nullptr, PX_TYPE_SCANNER_SYSTEM, {0, 0}, nullptr, nullptr, methods};
    PXHANDLE cls = ocGetClassHandle("MulticamTestSystem");
    if (cls == nullptr) cls = ocRegisterClass("MulticamTestSystem", &descriptor);
    PxScannerSystemData data{};
    data.scannerHandle = 0;
    data.cameraCount = scanner->Settings().cameras;
    data.message = &KeepText;
    data.messageUser = reinterpret_cast<PxParam>(&texts);
    object = ocCreate(cls, sizeof data, &data);
    ASSERT_NE(object, nullptr);
    scanner->ClearLog();
  }

  PxScannerSystemData& Data() { return *pxScannerDataOf(object); }

  static std::int32_t KeepText(PxParam user, const char* text) {
    reinterpret_cast<std::vector<std::string>*>(user)->push_back(text);
    return 1;
  }

  std::shared_ptr<pf::aspi::Bus> bus_ = std::make_shared<pf::aspi::Bus>();
  std::shared_ptr<pf::aspi::EmulatedMulticamScanner> scanner;
  PXHANDLE object = nullptr;
  std::vector<std::string> texts;
};

}  // namespace multicam_test
