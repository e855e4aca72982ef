// What the emulated scanner tells of itself and whether it is ready: its
// INQUIRY answers, the polls of TEST UNIT READY, and its reservation.
#include "bytes.h"
#include "scanner_state.h"

namespace pf::aspi::scanner {

namespace {

// The standard answer, or with EVPD the vital product data page asked for;
// cut to the allocation length.
Answer Inquiry(const ScannerState& s, const Command& c) {
  const BYTE evpd = At(c.cdb, 1) & 0x01, page = At(c.cdb, 2);
  const DWORD allocation = At(c.cdb, 4);
  std::vector<BYTE> data;
  if (!evpd) {
    if (page != 0) return Illegal(kInvalidFieldInCdb);
    data = s.standard;
  } else {
    auto it = s.pages.find(page);
    if (it == s.pages.end()) return Illegal(kInvalidFieldInCdb);
    data = it->second;
  }
  // An INQUIRY answer shorter than the allocation is complete as it is.
  if (data.size() > allocation) data.resize(allocation);
  return Answer::Data(std::move(data));
}

}  // namespace

void SetInquiryHandlers(Device& device, ScannerState& s) {
  device.SetHandler(kOpInquiry, [&s](const Command& c) { return Inquiry(s, c); });
  device.SetHandler(kOpTestUnitReady, [&s](const Command&) { return s.PollUnitReady(); });
  device.SetHandler(kOpReserveUnit, [&s](const Command&) {
    s.reserved = true;
    return Answer::Good();
  });
  device.SetHandler(kOpReleaseUnit, [&s](const Command&) {
    s.reserved = false;
    return Answer::Good();
  });
}

}  // namespace pf::aspi::scanner
