// The scan control's texts from its own string table.
#pragma once

#include <string>

#include "pf/win_types.h"

// The string `id` of the module's string table; empty when it has none.
std::string LoadScanText(UINT id);
