// The resources of each module (program or shared library). The tables that
// the build's resource compiler generates from a module's resource scripts
// register themselves here when the module is loaded and leave when it is
// unloaded; lookups name the module by its handle (pf/module.h).
#pragma once

#include "pf/module.h"
#include "pf/win_types.h"
#include "pf_base_export.h"

// The text of string resource `id` of `module` (null = the program), or null
// when the module has no such string. The text is UTF-8 and lives as long as
// the module stays loaded.
PF_BASE_API const char* PfFindResourceString(HMODULE module, UINT id);
