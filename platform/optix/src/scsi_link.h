// One SCSI command to a scanner through the ASPI layer, and the search of
// the buses for the multi-camera scanners.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pf/multicam_protocol.h"

namespace optix {

struct DeviceAddress {
  int adapter = 0;
  int target = 0;
  bool operator==(const DeviceAddress&) const = default;
};

enum class CommandStatus {
  Good,
  Refused,   // CHECK CONDITION or another target status
  NoDevice,  // the command did not reach the scanner or did not complete
};

using Cdb = std::array<std::uint8_t, pf::multicam::kCdbLength>;

// A vendor command: opcode, function, 16-bit parameter, 24-bit length.
Cdb VendorCdb(pf::multicam::Op op, std::uint8_t function = 0, std::uint16_t parameter = 0,
              std::uint32_t length = 0);

// Runs a command without data, with data in (into `in`, sized to the
// allocation) or with data out; bounded by PF_WAIT_LIMIT_MS.
CommandStatus RunCommand(const DeviceAddress& device, const Cdb& cdb);
CommandStatus RunCommandIn(const DeviceAddress& device, const Cdb& cdb, std::vector<std::uint8_t>& in);
CommandStatus RunCommandOut(const DeviceAddress& device, const Cdb& cdb, const std::uint8_t* data,
                            std::uint32_t length);

// The multi-camera scanners on the buses, in adapter and target order.
std::vector<DeviceAddress> FindScanners();
// Whether the device at the address is a multi-camera scanner.
bool IsMulticamScanner(const DeviceAddress& device);

}  // namespace optix
