// Which back end the entry points talk to.
#pragma once

#include <memory>

#include "pf/aspi_simbus.h"

namespace pf::aspi {

struct Selected {
  std::shared_ptr<Bus> bus;  // the simulated bus, or null for SG_IO
  bool failed = false;       // the configured bus could not be read
};

// The installed bus, else the bus of PF_ASPI_SIMBUS, else SG_IO.
Selected SelectBackend();

// The bus described by the file PF_ASPI_SIMBUS names (read again when the
// variable changes); neither bus nor failure when it is not set.
Selected ConfiguredBus();

// The SG_IO back end.
DWORD SgSupportInfo();
DWORD SgSend(void* requestBlock);

}  // namespace pf::aspi
