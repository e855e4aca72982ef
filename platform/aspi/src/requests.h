// Requests in flight: the execute requests that were accepted and have not
// completed yet, how they complete, and the completions that wait for a
// delay on the kernel's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pf/aspi.h"

namespace pf::aspi {

// What completes one execute request.
struct Outcome {
  std::vector<BYTE> data;  // data-in bytes, copied to the request's buffer
  BYTE requestStatus = SS_COMP;
  BYTE hostStatus = HASTAT_OK;
  BYTE targetStatus = STATUS_GOOD;
  std::vector<BYTE> sense;  // sense bytes (at most the request's sense length reach it)
};

// Writes an outcome into a request block: data, statuses, sense, then the
// request status, then sets the completion event when the request asked for
// one.
void ApplyOutcome(SRB_ExecSCSICmd* srb, const Outcome& outcome);

// The table of requests in flight. A request is registered when it is
// accepted and leaves the table when it completes or is aborted; only a
// request still in the table is written to, so a late completion never
// touches a block (or buffer, or event) its owner has given up.
class RequestTable {
 public:
  static RequestTable& Instance();

  // Called with the ticket when a request leaves the table without
  // completing (aborted, or its block reused for a new request).
  using LeaveHandler = std::function<void(std::uint64_t)>;

  // Registers a request; the keep-alive object (the bus, the device) lives
  // until the request leaves the table. Gives the request's ticket.
  std::uint64_t Register(SRB_ExecSCSICmd* srb, std::shared_ptr<void> keepAlive, LeaveHandler onLeave = {});
  // Whether the ticket's request is still in flight.
  bool InFlight(std::uint64_t ticket);
  // Completes the request of this ticket if it is still in flight.
  bool Complete(std::uint64_t ticket, const Outcome& outcome);
  // Aborts the request at this address: true when it was in flight.
  bool Abort(const void* srb);
  // Completes the ticket's request after delayMs on the kernel's clock.
  void CompleteLater(std::uint64_t ticket, DWORD delayMs, Outcome outcome);

 private:
  RequestTable() = default;
  struct State;
  State& S();
};

}  // namespace pf::aspi
