// The emulated scanner's positioning: OBJECT POSITION loads, ejects or
// moves the sheet, ends a running scan and starts the polls that report
// the load or move.
#include "bytes.h"
#include "scanner_state.h"

namespace pf::aspi::scanner {

void SetPositionHandlers(Device& device, ScannerState& s) {
  device.SetHandler(kOpObjectPosition, [&s](const Command& c) {
    s.positionFunction = At(c.cdb, 1);
    s.positionCount = Be24(c.cdb, 2);
    s.scanning = false;
    s.moved = s.positionFunction == kMove;
    s.position = s.moved ? s.positionCount : 0;
    s.StartPositioning(s.positionFunction);
    return Answer::Good();
  });
}

}  // namespace pf::aspi::scanner
