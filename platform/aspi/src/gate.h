// How the bus holds a request at an answer gate.
#pragma once

#include <cstdint>

#include "pf/aspi_simbus.h"
#include "requests.h"

namespace pf::aspi {

// How a held request completes once its gate opens.
struct HeldCompletion {
  Outcome outcome;
  DWORD delayMs = 0;   // completion this long after the opening
  bool never = false;  // stays pending until it is aborted
};

struct GateAccess {
  // Holds the registered request of this ticket at a closed gate: true when
  // the gate took it (or the request has already left the table); false
  // when the gate is open and the caller completes the request itself.
  static bool Hold(AnswerGate& gate, std::uint64_t ticket, HeldCompletion& completion);
  // The request of this ticket left the table without completing.
  static void Leave(AnswerGate& gate, std::uint64_t ticket);
};

}  // namespace pf::aspi
