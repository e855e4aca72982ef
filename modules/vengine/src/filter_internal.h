// What the filter manager and the stock filter classes share inside the
// library.
#pragma once

#include "vengine_filters.h"

namespace vengine_filters {

// The filter manager's data block.
struct ManagerRecord {
  OCHANDLE first;           // first filter of the chain, or null
  std::int32_t startCount;  // 0 when no pass runs
  std::int32_t width;       // pixels of the running pass, 0 outside a pass
  std::int32_t format;      // line format, fixed at creation
  std::int32_t relinking;   // children are being put back in order: no hiding, no rebuild
  // The first filter's methods, looked up when the chain is rebuilt.
  OcFilterProcessFn* process;
  OcFilterSetFormatFn* setFormat;
  OcFilterStartFn* start;
  OcFilterStopFn* stop;
  OcFilterPaletteFn* prePalette;
  OcFilterPaletteFn* subPalette;
};

// Registers the stock filter class of that stock name (exact comparison, in
// the manager's order) and returns its class object; null for an unknown name.
OCHANDLE StockFilterClass(const char* stockName);

}  // namespace vengine_filters
