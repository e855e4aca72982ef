// What the filter manager and the stock filter classes share inside the
// library.
#pragma once

#include "vengine_filters.h"

namespace vengine_filters {

// Registers the stock filter class of that stock name (exact comparison, in
// the manager's order) and returns its class object; null for an unknown name.
OCHANDLE StockFilterClass(const char* stockName);

}  // namespace vengine_filters
