// The simulated bus behind the ASPI entry points.
#pragma once

#include <memory>
#include <string>

#include "pf/aspi_simbus.h"

namespace pf::aspi {

// Runs one ASPI request on a simulated bus; gives the send result.
DWORD SimBusSend(const std::shared_ptr<Bus>& bus, void* requestBlock);

// The support information word of a simulated bus.
DWORD SimBusSupportInfo(const Bus& bus);

// Fills a host adapter inquiry (shared by both back ends).
void FillAdapterInquiry(SRB_HAInquiry* srb, int adapterCount, const std::string& identifier);

// Aborts an execute request of either back end.
DWORD AbortRequest(SRB_Abort* srb);

}  // namespace pf::aspi
