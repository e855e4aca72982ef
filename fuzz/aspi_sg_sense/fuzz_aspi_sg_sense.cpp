// The SG_IO status and sense mapping on any bytes. The first eight bytes are
// the reply's fields (failed call and errno, SCSI status, host and driver
// status, residue), the rest the sense bytes SG_IO wrote.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "sg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  pf::aspi::SgReply reply;
  reply.ioctlFailed = data[0] & 1;
  reply.error = data[1];
  reply.status = data[2];
  reply.hostStatus = data[3];
  reply.driverStatus = data[4];
  reply.resid = static_cast<std::int8_t>(data[5]) * 1000;
  reply.dxferLen = ((unsigned{data[6]} << 8) | data[7]) * 16u;
  const std::size_t senseLength = std::min<std::size_t>(size - 8, pf::aspi::kSgSenseBytes);
  reply.sense.assign(data + 8, data + 8 + senseLength);

  pf::aspi::Outcome outcome;
  if (pf::aspi::MapSgReply(reply, outcome) == pf::aspi::SgVerdict::Completed) {
    if (!outcome.sense.empty() && outcome.sense.size() != static_cast<std::size_t>(SENSE_LEN)) std::abort();
    if (outcome.requestStatus == SS_COMP && outcome.targetStatus != 0) std::abort();
  }
  // Any length of sense, also beyond what SG_IO gives.
  if (pf::aspi::FixedSenseFrom(data + 8, size - 8).size() != static_cast<std::size_t>(SENSE_LEN)) std::abort();
  return 0;
}
