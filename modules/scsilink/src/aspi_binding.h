// The ASPI binding of this process: loading "wnaspi32.dll", the host
// adapters' transfer limits, and the one routine through which every SCSI
// command of the library runs.
#pragma once

#include <cstdint>

#include "pf/aspi.h"
#include "pf/clock.h"
#include "pf/win_types.h"
#include "shared_table.h"

namespace scsilink {

// Transfer limits of the host adapters.
constexpr DWORD kTransferLimitDefault = 0xF000;
constexpr DWORD kTransferLimitWide = 0x10000;
constexpr DWORD kTransferLimitSparrow = 0x80000;

// Every command is bounded: the wait for its completion event ends after
// this long, and the command then counts as timed out. The ASPI layer gives
// up on a command at the same bound.
constexpr DWORD kCommandTimeoutMs = PF_WAIT_LIMIT_MS;

// Loads ASPI into this process unless it is loaded; 0 or -118.
int LoadAspi();
// Unloads ASPI from this process and forgets the entry points; 0.
int UnloadAspi();
bool AspiLoaded();

// Loads ASPI, checks its support information and fills the transfer limits;
// gives the number of usable host adapters (at most 8). 0 or -118.
int InitAspiAdapters(int* count);

// The transfer limit of an adapter by its identifier.
DWORD TransferLimitFor(const char* identifier);
// The transfer limit of adapter 0 to 7 as InitAspiAdapters found it (the
// default limit before that).
DWORD AdapterMaxTransfer(int adapter);

// The peripheral device type at adapter:target, or 0 when ASPI does not
// complete the request.
int GetAspiDeviceType(int adapter, int target);

// Standard INQUIRY during discovery, before any device entry exists.
int ProbeInquiry(int adapter, int target, BYTE* buffer, int length);

// Runs one execute request: 0, or a negative result code.
int ExecuteSrb(SRB_ExecSCSICmd* srb);

// Asks ASPI to abort a request that did not complete in time.
void AbortSrb(SRB_ExecSCSICmd* srb);

// Large transfer buffers of the ASPI layer; false without the entry points.
bool GetAspiBuffer(DWORD bytes, BYTE** buffer);
void FreeAspiBuffer(BYTE* buffer, DWORD bytes);

// The log line of a driver status (a send result or a request status).
const char* DriverStatusLine(DWORD status);
// The log line of a failing host adapter status, or null for a status that
// passes.
const char* HostStatusLine(BYTE status);

// The platform is of the Windows 95/98 family.
bool IsWindows9x();
// The fixed file version of "wnaspi32.dll" (most significant part in the
// high 32 bits), 0 when it has none.
std::uint64_t GetAspiFileVersion();

}  // namespace scsilink
