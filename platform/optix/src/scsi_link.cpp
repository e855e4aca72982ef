/*
 * Carries single SCSI commands to a device through ASPI and searches the buses for scanners. The
 * Run functions and IsMulticamScanner go through Execute, which submits a request block, waits a
 * limited time and reduces the several ASPI status fields to one CommandStatus. VendorCdb writes
 * the transfer length into the command block, and RunCommandIn reads it back from there to size
 * its buffer. FindScanners asks for the device type first and sends an INQUIRY only to devices of
 * the scanner type.
 */
#include "scsi_link.h"

#include <cstring>

#include "device_answers.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "pf/sync.h"

namespace optix {

namespace mc = pf::multicam;

namespace {

constexpr int kTargets = 8;
constexpr std::uint8_t kInquiryLength = 36;

CommandStatus Execute(const DeviceAddress& device, const std::uint8_t* cdb, std::uint8_t cdbLength, BYTE flags,
                      std::uint8_t* buffer, std::uint32_t length) {
  SRB_ExecSCSICmd srb{};
  srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = static_cast<BYTE>(device.adapter);
  srb.SRB_Target = static_cast<BYTE>(device.target);
  srb.SRB_Flags = static_cast<BYTE>(flags | SRB_EVENT_NOTIFY);
  srb.SRB_BufLen = length;
  srb.SRB_BufPointer = length > 0 ? buffer : nullptr;
  srb.SRB_SenseLen = SENSE_LEN;
  srb.SRB_CDBLen = cdbLength;
  std::memcpy(srb.CDBByte, cdb, cdbLength);
  // A manual-reset event, created unsignalled; ASPI signals it on completion because of
  // SRB_EVENT_NOTIFY.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) return CommandStatus::NoDevice;
  srb.SRB_PostProc = event;
  const DWORD sent = SendASPI32Command(&srb);
  // Only a pending request is waited for; one that finished or failed at once is judged by the
  // codes below.
  if (sent == SS_PENDING && WaitForSingleObject(event, PF_WAIT_LIMIT_MS) != WAIT_OBJECT_0) {
    // Never completed: take it back before the block goes out of scope.
    SRB_Abort abort{};
    abort.SRB_Cmd = SC_ABORT_SRB;
    abort.SRB_HaId = srb.SRB_HaId;
    abort.SRB_ToAbort = &srb;
    SendASPI32Command(&abort);
    CloseHandle(event);
    return CommandStatus::NoDevice;
  }
  CloseHandle(event);
  if (sent != SS_PENDING && sent != SS_COMP) return CommandStatus::NoDevice;
  // A data overrun or underrun is no failure: the length asked for is an upper limit, and a
  // scanner may send less, such as a short event.
  if (srb.SRB_HaStat != HASTAT_OK && srb.SRB_HaStat != HASTAT_DO_DU) return CommandStatus::NoDevice;
  if (srb.SRB_Status == SS_COMP && srb.SRB_TargStat == STATUS_GOOD) return CommandStatus::Good;
  // The scanner was reached but did not accept the command, for instance by answering CHECK
  // CONDITION.
  if (srb.SRB_Status == SS_COMP || srb.SRB_Status == SS_ERR) return CommandStatus::Refused;
  return CommandStatus::NoDevice;
}

}  // namespace

// The numbers are stored high byte first, so length 0x010203 fills bytes 6 to 8 with 01 02 03.
// Bits of the length above the 24th would be lost.
Cdb VendorCdb(mc::Op op, std::uint8_t function, std::uint16_t parameter, std::uint32_t length) {
  Cdb cdb{};
  cdb[0] = static_cast<std::uint8_t>(op);
  cdb[1] = function;
  cdb[2] = static_cast<std::uint8_t>(parameter >> 8);
  cdb[3] = static_cast<std::uint8_t>(parameter);
  cdb[6] = static_cast<std::uint8_t>(length >> 16);
  cdb[7] = static_cast<std::uint8_t>(length >> 8);
  cdb[8] = static_cast<std::uint8_t>(length);
  return cdb;
}

CommandStatus RunCommand(const DeviceAddress& device, const Cdb& cdb) {
  return Execute(device, cdb.data(), static_cast<std::uint8_t>(cdb.size()), 0, nullptr, 0);
}

CommandStatus RunCommandIn(const DeviceAddress& device, const Cdb& cdb, std::vector<std::uint8_t>& in) {
  const std::uint32_t length = static_cast<std::uint32_t>(cdb[6]) << 16 | static_cast<std::uint32_t>(cdb[7]) << 8 | cdb[8];
  // The vector keeps the full allocation even when less arrives, and the rest stays zero. Callers
  // must go by the length in the frame, not by the size of the vector.
  in.assign(length, 0);
  return Execute(device, cdb.data(), static_cast<std::uint8_t>(cdb.size()), SRB_DIR_IN, in.data(), length);
}

CommandStatus RunCommandOut(const DeviceAddress& device, const Cdb& cdb, const std::uint8_t* data,
                            std::uint32_t length) {
  // Execute takes a writable buffer, so the caller's constant data is copied first.
  std::vector<std::uint8_t> copy(data, data + length);
  return Execute(device, cdb.data(), static_cast<std::uint8_t>(cdb.size()), SRB_DIR_OUT, copy.data(), length);
}

bool IsMulticamScanner(const DeviceAddress& device) {
  // A standard INQUIRY, opcode 0x12, with the allocation length in byte 4.
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, kInquiryLength, 0};
  std::vector<std::uint8_t> answer(kInquiryLength, 0);
  if (Execute(device, cdb, sizeof cdb, SRB_DIR_IN, answer.data(), kInquiryLength) != CommandStatus::Good)
    return false;
  return IsMulticamInquiry(answer.data(), answer.size());
}

std::vector<DeviceAddress> FindScanners() {
  std::vector<DeviceAddress> found;
  const DWORD support = GetASPI32SupportInfo();
  // The second byte is the status and the lowest the number of adapters: 0x0102 means success with
  // two adapters.
  if (((support >> 8) & 0xFF) != SS_COMP) return found;
  const int adapters = static_cast<int>(support & 0xFF);
  for (int adapter = 0; adapter < adapters; ++adapter) {
    for (int target = 0; target < kTargets; ++target) {
      SRB_GDEVBlock type{};
      type.SRB_Cmd = SC_GET_DEV_TYPE;
      type.SRB_HaId = static_cast<BYTE>(adapter);
      type.SRB_Target = static_cast<BYTE>(target);
      if (SendASPI32Command(&type) != SS_COMP || type.SRB_DeviceType != mc::kDeviceTypeScanner) continue;
      const DeviceAddress address{adapter, target};
      if (IsMulticamScanner(address)) found.push_back(address);
    }
  }
  return found;
}

}  // namespace optix
