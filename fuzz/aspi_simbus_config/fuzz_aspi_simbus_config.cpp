// The simulated bus's configuration reader on any bytes: it either accepts
// the text or names the line it stopped at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pf::aspi::BusSpec spec;
  std::string error;
  if (pf::aspi::ParseBusConfiguration(text, spec, error)) {
    if (spec.adapters.size() > 8) std::abort();
    for (const pf::aspi::DeviceSpec& d : spec.devices)
      if (d.adapter < 0 || d.adapter >= static_cast<int>(spec.adapters.size()) || d.target < 0 || d.target > 7)
        std::abort();
  } else if (error.rfind("line ", 0) != 0) {
    std::abort();
  }
  return 0;
}
