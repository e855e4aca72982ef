// Classes of the view engine that the library registers itself, without an
// exported init function.
#pragma once

#include "vengine_core.h"

namespace vengine_view {

// ocColorCountClass, registered on the first call.
OCHANDLE InitColorCountClass();

}  // namespace vengine_view
