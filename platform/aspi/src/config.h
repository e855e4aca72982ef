// The configuration of a simulated bus: one statement a line.
//
//   adapter <number> <identifier>          adapters numbered 0, 1, ... in order
//   scanner <adapter>:<target> [preset=<gen3|gen4-bw|gen4-colour|gen5|aperture-card>] [image=<file>]
//           [firmware=<4 characters>] [cameras=<1-255>] [new-scu=<0|1>] [paper=<side|centre|free>]
//   printer <adapter>:<target> [product=<text>] [ready-after=<polls>] [printing-after=<polls>]
//   multicam <adapter>:<target> [generation=<4|5>] [cameras=<2-4>] [level=<digits>] [capability=<n>]
//            [buffer=<bytes>] [background-dpi=<dpi>] [scan-width=<1/1200 inch>] [background=<r>,<g>,<b>]
//            [sheet=<file> sheet-dpi=<dpi> [sheet-x=<1/1200 inch>] [sheet-y=<1/1200 inch>]] [flash=<file>]
//
// '#' starts a comment; blank lines are ignored.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pf::aspi {

struct DeviceSpec {
  enum class Kind { Scanner, Printer, Multicam };
  Kind kind = Kind::Scanner;
  int adapter = 0;
  int target = 0;
  std::map<std::string, std::string> options;
  int line = 0;
};

struct BusSpec {
  std::vector<std::string> adapters;
  std::vector<DeviceSpec> devices;
};

// False with "line N: ..." in error when the text is not a valid configuration.
bool ParseBusConfiguration(std::string_view text, BusSpec& spec, std::string& error);

}  // namespace pf::aspi
