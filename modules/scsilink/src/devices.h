// Per-process device state beside the shared table: the enumeration
// positions, this process's own opens of the library, and per device the
// large transfer buffer this process set up.
#pragma once

#include <cstdint>

#include "pf/win_types.h"
#include "shared_table.h"

namespace scsilink {

// Kind of device a command needs.
enum class Need { Any, Scanner, Printer };

// The entry of a handle when it names a device of the kind needed (and, for
// scanner and printer commands, is open); else null and the result code.
SharedEntry* CheckHandle(int handle, Need need, int* result);

// The size of one READ chunk for a device in this process, and the large
// buffer it goes through (null: straight into the caller's buffer).
DWORD ChunkSize(int handle, const SharedEntry& entry);
BYTE* LargeBuffer(int handle);

// Sets up this process's large buffer of a scanner on its first open here.
void SetupLargeBuffer(int handle);

}  // namespace scsilink
