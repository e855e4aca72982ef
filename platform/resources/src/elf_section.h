// Reading one section of an ELF64 file from its section headers.
#pragma once

#include <cstddef>
#include <vector>

#include "pf/win_types.h"

namespace pfres {

// Sections larger than this are taken for damage.
constexpr std::size_t kMaxSectionSize = 1u << 20;

// Reads the contents of the section named `name` of the ELF64 file at `path`
// into `contents`. Every offset, size and count of the file is checked against
// its size. Returns ERROR_SUCCESS, ERROR_RESOURCE_DATA_NOT_FOUND (no such
// section, or an empty one), ERROR_BAD_FORMAT (not an ELF64 file, a damaged
// one, or a section above kMaxSectionSize), ERROR_ACCESS_DENIED (a folder) or
// the error of opening or reading the file.
DWORD ReadElfSection(const char* path, const char* name, std::vector<BYTE>& contents);

}  // namespace pfres
