// Open file handles of the bitmap and DIB file functions: a file opened for
// reading, and reading all of it. The handles are the kernel layer's (closed
// with CloseHandle).
#pragma once

#include <cstdint>
#include <vector>

#include "pf/win_types.h"

// Opens an existing file for reading while denying writers; the invalid
// handle value when it cannot be opened.
HANDLE PxtOpenFileForReading(const char* path);
// The whole file open in `file`, read from its start; false when it is no
// such file or cannot be read.
bool PxtReadWholeFile(HANDLE file, std::vector<std::uint8_t>& bytes);
