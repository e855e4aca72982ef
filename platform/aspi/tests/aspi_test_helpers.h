// Request blocks and commands as the tests of the ASPI layer build them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bytes.h"
#include "pf/aspi_simbus.h"
#include "pf/sync.h"

namespace aspi_test {

// The longest a test waits for anything, in real time (whatever a manual
// clock does): far beyond what any wait of the tests needs, even on a loaded
// machine under the sanitizers.
inline constexpr std::chrono::seconds kWaitLimit{60};

// Polls `condition` until it holds: true then; false, with a failure naming
// `what`, once the limit has passed.
inline bool WaitUntil(const std::string& what, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kWaitLimit;
  for (int polls = 0; !condition(); ++polls) {
    if (std::chrono::steady_clock::now() >= end) {
      ADD_FAILURE() << "gave up after " << kWaitLimit.count() << " s waiting for " << what;
      return false;
    }
    if (polls < 64) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// Takes a signalled completion event (polled, so the wait stays bounded in
// real time while a manual clock stands); false, with a failure naming
// `what`, when it is not signalled within the limit.
inline bool WaitForEvent(HANDLE event, const std::string& what) {
  return WaitUntil(what, [event] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; });
}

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

inline pf::aspi::Command Cdb(std::vector<BYTE> cdb, std::vector<BYTE> data = {}) {
  return DeviceCommand(std::move(cdb), std::move(data));
}

inline pf::aspi::Command Inquiry(BYTE evpd, BYTE page, BYTE length) { return Cdb({0x12, evpd, page, 0, length, 0}); }

inline pf::aspi::Command Read(BYTE type, WORD qualifier, DWORD length) {
  return Cdb({0x28, 0, type, 0, static_cast<BYTE>(qualifier >> 8), static_cast<BYTE>(qualifier),
              static_cast<BYTE>(length >> 16), static_cast<BYTE>(length >> 8), static_cast<BYTE>(length), 0});
}

// A generation-4 SET WINDOW block (71 bytes); direction 1 reads backward.
inline std::vector<BYTE> Window(BYTE composition, BYTE bits, BYTE compression, DWORD resolution = 1200, DWORD x = 0,
                                DWORD y = 0, DWORD width = 0, DWORD length = 0, BYTE direction = 0) {
  std::vector<BYTE> w(71, 0);
  w[7] = 63;
  pf::aspi::PutBe16(w, 10, resolution);
  pf::aspi::PutBe16(w, 12, resolution);
  pf::aspi::PutBe32(w, 14, x);
  pf::aspi::PutBe32(w, 18, y);
  pf::aspi::PutBe32(w, 22, width);
  pf::aspi::PutBe32(w, 26, length);
  w[31] = 128;
  w[33] = composition;
  w[34] = bits;
  w[40] = compression;
  w[50] = direction;
  return w;
}

inline pf::aspi::Command SetWindow(const std::vector<BYTE>& w) {
  return Cdb({0x24, 0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(w.size()), 0}, w);
}

inline pf::aspi::Command Scan() { return Cdb({0x1B, 0, 0, 0, 1, 0}, {0}); }

inline pf::aspi::Command ObjectPosition(BYTE function, DWORD count) {
  return Cdb({0x31, function, static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 8), static_cast<BYTE>(count),
              0, 0, 0, 0, 0});
}

inline pf::aspi::Command BufferStatus() { return Cdb({0x34, 0, 0, 0, 0, 0, 0, 0, 17, 0}); }

inline pf::aspi::Command TestUnitReady() { return Cdb({0x00, 0, 0, 0, 0, 0}); }

}  // namespace aspi_test
