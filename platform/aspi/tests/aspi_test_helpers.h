// Request blocks and commands as the tests of the ASPI layer build them.
#pragma once

#include <cstring>
#include <vector>

#include "pf/aspi_simbus.h"

namespace aspi_test {

// An execute request as the SCSI transport builds it.
inline SRB_ExecSCSICmd ExecRequest(BYTE adapter, BYTE target, const std::vector<BYTE>& cdb, BYTE flags,
                                   BYTE* buffer, DWORD length, HANDLE event) {
  SRB_ExecSCSICmd srb{};
  srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = adapter;
  srb.SRB_Target = target;
  srb.SRB_Flags = flags;
  srb.SRB_BufLen = length;
  srb.SRB_BufPointer = buffer;
  srb.SRB_SenseLen = SENSE_LEN;
  srb.SRB_CDBLen = static_cast<BYTE>(cdb.size());
  std::memcpy(srb.CDBByte, cdb.data(), cdb.size());
  srb.SRB_PostProc = event;
  return srb;
}

// A command as a device receives it: data out when there is data, else
// the given flags.
inline pf::aspi::Command DeviceCommand(std::vector<BYTE> cdb, std::vector<BYTE> data = {}, BYTE noDataFlags = 0x48) {
  pf::aspi::Command c;
  c.cdb = std::move(cdb);
  c.data = std::move(data);
  c.flags = c.data.empty() ? noDataFlags : 0x50;
  c.length = static_cast<DWORD>(c.data.size());
  return c;
}

}  // namespace aspi_test
