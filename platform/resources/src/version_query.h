// Lookups in the version tree of a module (layout in version_format.h).
#pragma once

#include <cstddef>

#include "pf/win_types.h"

namespace pfres {

// Looks `subBlock` up in the version tree of `size` bytes at `tree`. The
// whole tree is checked first: every node must lie inside its parent, every
// key and value inside its node, every text value must end in NUL, and the
// root must be "VS_VERSION_INFO" with a fixed block of 52 bytes. Returns
// ERROR_SUCCESS with the value and its length, ERROR_INVALID_DATA for a damaged
// tree or ERROR_RESOURCE_NAME_NOT_FOUND when there is no such entry.
DWORD QueryVersionTree(const BYTE* tree, std::size_t size, const char* subBlock,
                       const BYTE** value, UINT* length);

}  // namespace pfres
