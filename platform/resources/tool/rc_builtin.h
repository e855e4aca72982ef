// The platform headers that the resource compiler supplies (rc_builtin.cpp).
#pragma once

#include <optional>
#include <string>

#include "rc_script.h"

namespace pfrc {

// The text of the supplied header `name` (windows.h, winres.h, afxres.h,
// commctrl.h, ...; compared without regard to case), or nothing.
std::optional<std::string> BuiltinHeader(const std::string& name);

}  // namespace pfrc
