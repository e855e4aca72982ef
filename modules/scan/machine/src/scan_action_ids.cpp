// The names of the scan machine's actions.
#include "scan_action_ids.h"

#include <cstddef>

const char* ScanActionName(ScanActionId id) {
  const int index = static_cast<int>(id);
  return index >= 0 && index < kScanActionCount ? kScanActionNames[static_cast<std::size_t>(index)] : "";
}
