/*
 * Keeps the one table of scanner handles and runs commands on behalf of a handle. A command first
 * copies the handle's address out under the lock, then runs unlocked, so a slow scanner does not
 * block other users of the table. Statuses from the SCSI layer become OxResult values in ResultOf,
 * and CommandIn also checks the answer's frame.
 */
#include "scanner_table.h"

#include "device_answers.h"

namespace optix {

// Takes no lock, so the caller must hold the table's. Handle 0 is never matched: with handles 0, 1
// and 2 present, a new address gets 3, and in an empty table it gets 1.
std::int32_t ScannerTable::HandleFor(const DeviceAddress& address) {
  std::int32_t highest = 0;
  for (const auto& [handle, entry] : handles) {
    if (handle > 0 && entry.address == address) return handle;
    highest = std::max(highest, handle);
  }
  handles[highest + 1].address = address;
  return highest + 1;
}

ScannerTable& Scanners() {
  // Never deleted, so calls made while static objects are being destroyed at exit still find it.
  static ScannerTable* table = new ScannerTable();
  return *table;
}

OxResult AddressOf(std::int32_t handle, bool open, DeviceAddress& address) {
  ScannerTable& table = Scanners();
  std::lock_guard lock(table.mutex);
  const auto it = table.handles.find(handle);
  if (it == table.handles.end()) return OX_ERR_HANDLE;
  if (open && it->second.opens == 0) return OX_ERR_NOT_OPEN;
  address = it->second.address;
  return OX_OK;
}

OxResult ResultOf(CommandStatus status) {
  switch (status) {
    case CommandStatus::Good: return OX_OK;
    case CommandStatus::Refused: return OX_ERR_REFUSED;
    case CommandStatus::NoDevice: break;
  }
  return OX_ERR_NO_SCANNER;
}

OxResult Command(std::int32_t handle, const Cdb& cdb) {
  DeviceAddress address;
  const OxResult found = AddressOf(handle, true, address);
  return found != OX_OK ? found : ResultOf(RunCommand(address, cdb));
}

OxResult CommandOut(std::int32_t handle, const Cdb& cdb, const std::uint8_t* data, std::uint32_t length) {
  DeviceAddress address;
  const OxResult found = AddressOf(handle, true, address);
  return found != OX_OK ? found : ResultOf(RunCommandOut(address, cdb, data, length));
}

OxResult CommandIn(std::int32_t handle, bool open, const Cdb& cdb, std::vector<std::uint8_t>& answer,
                   Payload& payload) {
  DeviceAddress address;
  const OxResult found = AddressOf(handle, open, address);
  if (found != OX_OK) return found;
  const OxResult result = ResultOf(RunCommandIn(address, cdb, answer));
  if (result != OX_OK) return result;
  // The frame must echo the opcode that was sent, which is the first byte of the command block.
  return ReadFrame(answer.data(), answer.size(), static_cast<pf::multicam::Op>(cdb[0]), payload) ? OX_OK
                                                                                                 : OX_ERR_ANSWER;
}

void ForgetScanners() {
  ScannerTable& table = Scanners();
  std::lock_guard lock(table.mutex);
  // Pointers returned by oxScan_GetAttrStr are invalid after this, as their text goes with the
  // entries.
  table.handles.clear();
  table.iteration.clear();
  table.cursor = 0;
  table.lastServed = -1;
}

}  // namespace optix
