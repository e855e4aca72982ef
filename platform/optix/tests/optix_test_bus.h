// A simulated bus with multi-camera scanners for the library's tests, and a
// recorder of the events the library delivers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pf/aspi_multicam.h"
#include "pf/optix.h"
#include "scanner_table.h"

namespace optix_test {

struct RecordedEvent {
  std::int32_t kind, pixels, lines;
  std::vector<std::uint8_t> data;
};

// The callback of the tests: keeps every event it is given.
inline std::int32_t Record(const OxEvent* event, std::intptr_t user) {
  auto* events = reinterpret_cast<std::vector<RecordedEvent>*>(user);
  const std::size_t bytes = event->lines ? static_cast<std::size_t>(event->pixelsPerLine) * 3 * event->lineCount : 0;
  events->push_back({event->kind, event->pixelsPerLine, event->lineCount,
                     std::vector<std::uint8_t>(event->lines, event->lines + bytes)});
  return 1;
}

inline std::vector<std::int32_t> Kinds(const std::vector<RecordedEvent>& events) {
  std::vector<std::int32_t> kinds;
  for (const RecordedEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

// A bus with a scanner of another kind at 0:3 and a multi-camera scanner at
// 0:4, installed for the test; the library forgets its handles around it.
class OptixBusTest : public ::testing::Test {
 protected:
  explicit OptixBusTest(pf::aspi::MulticamSettings settings = {}) {
    optix::ForgetScanners();
    bus_->AddAdapter("sim");
    bus_->Attach(0, 3, std::make_shared<pf::aspi::EmulatedScanner>());
    scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
    bus_->Attach(0, 4, scanner);
    pf::aspi::InstallBus(bus_);
    EXPECT_EQ(oxReadProc_BufferAlloc(8192), OX_BUFFER_OK);
  }
  ~OptixBusTest() override {
    pf::aspi::InstallBus(nullptr);
    optix::ForgetScanners();
  }

  // Finds and opens the multi-camera scanner; its handle.
  std::int32_t OpenScanner() {
    const std::int32_t handle = oxIterateScanners(OX_ITERATE_RESTART);
    EXPECT_EQ(oxScan_Open(handle), OX_OK);
    EXPECT_EQ(oxCtrl_RegisterCallback(handle, Record, reinterpret_cast<std::intptr_t>(&events)), OX_OK);
    return handle;
  }

  // Calls oxProcess until it has nothing to do (at most `limit` times);
  // the number of calls that delivered an event.
  int ProcessAll(int limit = 100000) {
    for (int calls = 0; calls < limit; ++calls)
      if (oxProcess() == 0) return calls;
    ADD_FAILURE() << "oxProcess kept delivering events";
    return limit;
  }

  // Lays a sheet of one colour, `width` x `height` pixels at 100 dpi.
  void LayPlainSheet(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, LONG x = 0, LONG y = 0) {
    std::string ppm = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    for (int i = 0; i < width * height; ++i) ppm += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    std::string error;
    ASSERT_TRUE(scanner->LaySheetImage(std::vector<BYTE>(ppm.begin(), ppm.end()), 100, x, y, error)) << error;
  }

  std::shared_ptr<pf::aspi::Bus> bus_ = std::make_shared<pf::aspi::Bus>();
  std::shared_ptr<pf::aspi::EmulatedMulticamScanner> scanner;
  std::vector<RecordedEvent> events;
};

}  // namespace optix_test
