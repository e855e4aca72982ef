// The library's table of scanner handles: where each scanner lies on the
// buses, how often it is open, its callback and its running operation.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pf/optix.h"
#include "scsi_link.h"

namespace optix {

struct ScannerEntry {
  DeviceAddress address;
  int opens = 0;
  OxCallback callback = nullptr;
  std::intptr_t user = 0;
  bool running = false;         // an operation was started and has not ended
  std::int32_t lineBytes = 0;   // of its data events
  std::string text;             // the last oxScan_GetAttrStr answer
};

struct ScannerTable {
  std::mutex mutex;
  std::map<std::int32_t, ScannerEntry> handles;  // 0: the scanner oxQ7TestInit binds
  std::vector<std::int32_t> iteration;           // handles of the last search
  std::size_t cursor = 0;
  std::int32_t lastServed = -1;                  // the handle oxProcess served last

  // The handle of the scanner at an address (numbered from 1, kept).
  std::int32_t HandleFor(const DeviceAddress& address);
};

ScannerTable& Scanners();

// The scanner of a handle, under the table's lock: OX_ERR_HANDLE when none,
// OX_ERR_NOT_OPEN when `open` is asked and the handle is not open.
OxResult AddressOf(std::int32_t handle, bool open, DeviceAddress& address);
OxResult ResultOf(CommandStatus status);

// Runs a command for an open handle.
OxResult Command(std::int32_t handle, const Cdb& cdb);
OxResult CommandOut(std::int32_t handle, const Cdb& cdb, const std::uint8_t* data, std::uint32_t length);
// A data-in command for an open handle (or any known handle with open
// false); its payload in `payload` (pointing into `answer`).
struct Payload;
OxResult CommandIn(std::int32_t handle, bool open, const Cdb& cdb, std::vector<std::uint8_t>& answer,
                   Payload& payload);

// Forgets every handle (tests).
void ForgetScanners();

}  // namespace optix
