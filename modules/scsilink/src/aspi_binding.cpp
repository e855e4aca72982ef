// Loading ASPI, the host adapter inquiry, and command execution.
#include "aspi_binding.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "diag.h"
#include "pf/handle.h"
#include "pf/library.h"
#include "pf/sync.h"
#include "pf/clock.h"
#include "pf/system_info.h"
#include "pf/win_errors.h"
#include "scsilink.h"

namespace scsilink {

namespace {

// Binds the process to the ASPI library at run time and runs SCSI requests through it. LoadAspi
// puts the entry points into one process-wide binding; SupportInfo and Send read them there and
// report SS_FAILED_INIT when none is set. InitAspiAdapters builds on this to record a transfer
// limit for each usable adapter. ExecuteSrb takes a prepared request through sending, waiting,
// aborting on a failed wait, and judging the driver and host status.
constexpr DWORD kRescanSettleMs = 8000;

// The binding is loaded and unloaded by opens and closes; commands of other
// threads read the entry points meanwhile.
struct Binding {
  std::mutex mutex;  // serialises loading and unloading
  HMODULE module = nullptr;
  std::atomic<PfnGetASPI32SupportInfo> supportInfo{nullptr};
  std::atomic<PfnSendASPI32Command> send{nullptr};
  // Null has two meanings for the buffer functions: nothing is loaded, or the loaded library does
  // not export them.
  std::atomic<PfnGetASPI32Buffer> getBuffer{nullptr};
  std::atomic<PfnFreeASPI32Buffer> freeBuffer{nullptr};
  // Indexed by adapter number. Unloading does not reset the limits; they stay until
  // InitAspiAdapters writes them again.
  std::atomic<DWORD> maxTransfer[kMaxAdapters];
};

// The binding is built on first use and is not deleted, so it still exists for code that runs
// while the process exits.
Binding& TheBinding() {
  static Binding* binding = [] {
    auto* b = new Binding;
    for (auto& limit : b->maxTransfer) limit = kTransferLimitDefault;
    return b;
  }();
  return *binding;
}

template <class T>
T Lookup(HMODULE module, const char* name) {
  // An entry point is found as a generic function pointer and called with
  // its own type.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

DWORD SupportInfo() {
  const PfnGetASPI32SupportInfo supportInfo = TheBinding().supportInfo.load();
  // The status is shifted into bits 8 to 15, where callers look for it. The low byte, the adapter
  // count, is then 0.
  return supportInfo ? supportInfo() : static_cast<DWORD>(SS_FAILED_INIT) << 8;
}

DWORD Send(void* requestBlock) {
  const PfnSendASPI32Command send = TheBinding().send.load();
  return send ? send(requestBlock) : SS_FAILED_INIT;
}

}  // namespace

// Loads are not counted: a second call finds the module and changes nothing, and a single
// UnloadAspi undoes them all.
int LoadAspi() {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  if (b.module) return SCAN_OK;
  HMODULE module = LoadLibraryA("wnaspi32.dll");
  if (!module) {
    Diag().Log("LoadLibrary(\"wnaspi32.dll\") failed");
    return SCAN_ERR_NO_ASPI;
  }
  const auto supportInfo = Lookup<PfnGetASPI32SupportInfo>(module, "GetASPI32SupportInfo");
  const auto send = Lookup<PfnSendASPI32Command>(module, "SendASPI32Command");
  // Both functions are required. The binding is written only after this check, so a failed load
  // leaves it empty and a later call can try again.
  if (!supportInfo || !send) {
    Diag().Log("_SendASPI32Command or _GetASPI32SupportInfo missing in wnaspi32.dll");
    FreeLibrary(module);
    return SCAN_ERR_NO_ASPI;
  }
  b.module = module;
  b.supportInfo = supportInfo;
  b.send = send;
  // The buffer functions may be missing; transfers then use the adapter limit.
  b.getBuffer = Lookup<PfnGetASPI32Buffer>(module, "GetASPI32Buffer");
  b.freeBuffer = Lookup<PfnFreeASPI32Buffer>(module, "FreeASPI32Buffer");
  return SCAN_OK;
}

int UnloadAspi() {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  if (!b.module) return SCAN_OK;
  // The entry points are cleared before the module is freed, so that a command starting later
  // finds null and not an address in an unloaded library.
  b.supportInfo = nullptr;
  b.send = nullptr;
  b.getBuffer = nullptr;
  b.freeBuffer = nullptr;
  FreeLibrary(b.module);
  b.module = nullptr;
  return SCAN_OK;
}

bool AspiLoaded() {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  return b.module != nullptr;
}

// The whole identifier must match, in upper or lower case: "AIC78XX" gives the wide limit of
// 0x10000 bytes, while an unknown or empty name gives 0xF000.
DWORD TransferLimitFor(const char* identifier) {
  if (strcasecmp(identifier, "Symc8XX") == 0 || strcasecmp(identifier, "aic78xx") == 0)
    return kTransferLimitWide;
  if (strcasecmp(identifier, "sparrow") == 0) return kTransferLimitSparrow;
  return kTransferLimitDefault;
}

DWORD AdapterMaxTransfer(int adapter) {
  // The check keeps the index within the array; an adapter number outside 0 to 7 gets the default
  // limit.
  if (adapter < 0 || adapter >= kMaxAdapters) return kTransferLimitDefault;
  return TheBinding().maxTransfer[adapter].load();
}

// The count is written only on success, so the caller must not read it after an error.
int InitAspiAdapters(int* count) {
  const int loaded = LoadAspi();
  if (loaded != SCAN_OK) return loaded;
  // The low byte is the number of adapters and the next byte the status: 0x0102 means completed,
  // with two adapters.
  const DWORD info = SupportInfo();
  if (((info >> 8) & 0xFF) != SS_COMP) {
    Diag().Log("ASPI32 failed to initialize");
    return SCAN_ERR_NO_ASPI;
  }
  // The handle scheme has room for 8 adapters; further ones are not used.
  const int adapters = std::min<int>(info & 0xFF, kMaxAdapters);
  for (int adapter = 0; adapter < adapters; ++adapter) {
    // The block starts zeroed, so an inquiry that fills in nothing yields an empty identifier and
    // with it the default limit.
    SRB_HAInquiry inquiry{};
    inquiry.SRB_Cmd = SC_HA_INQUIRY;
    inquiry.SRB_HaId = static_cast<BYTE>(adapter);
    Send(&inquiry);
    // One byte longer than the field, because a name that fills the field has no terminating zero
    // of its own.
    char identifier[sizeof inquiry.HA_Identifier + 1] = {};
    std::memcpy(identifier, inquiry.HA_Identifier, sizeof inquiry.HA_Identifier);
    Diag().Log("Adapter ID %d = %s", adapter, identifier);
    TheBinding().maxTransfer[adapter] = TransferLimitFor(identifier);
  }
  *count = adapters;
  return SCAN_OK;
}

int GetAspiDeviceType(int adapter, int target) {
  SRB_GDEVBlock request{};
  request.SRB_Cmd = SC_GET_DEV_TYPE;
  request.SRB_HaId = static_cast<BYTE>(adapter);
  request.SRB_Target = static_cast<BYTE>(target);
  request.SRB_Lun = 0;
  // The 0 returned on failure is neither of the device types kept in the table, 3 and 6, so a
  // target that does not answer is not taken for a scanner or printer.
  if (Send(&request) != SS_COMP) return 0;
  return request.SRB_DeviceType;
}

// Fills the request from adapter and target directly, as there is no table entry to build it from.
// The length must fit in one byte, since the command block holds only its low 8 bits. A result of
// 0 speaks for the transport only; the target status is not looked at.
int ProbeInquiry(int adapter, int target, BYTE* buffer, int length) {
  SRB_ExecSCSICmd srb{};
  srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = static_cast<BYTE>(adapter);
  srb.SRB_Flags = SRB_DIR_IN | SRB_EVENT_NOTIFY;
  srb.SRB_Target = static_cast<BYTE>(target);
  srb.SRB_Lun = 0;
  srb.SRB_BufLen = static_cast<DWORD>(length);
  srb.SRB_BufPointer = buffer;
  srb.SRB_SenseLen = SENSE_LEN;
  srb.SRB_CDBLen = 6;
  srb.CDBByte[0] = 0x12;
  srb.CDBByte[4] = static_cast<BYTE>(length);
  return ExecuteSrb(&srb);
}

const char* DriverStatusLine(DWORD status) {
  switch (status) {
    case SS_PENDING: return "ASPI command failed with SS_PENDING as driver status";
    case SS_ABORTED: return "ASPI command failed with SS_ABORTED as driver status";
    case SS_ABORT_FAIL: return "ASPI command failed with SS_ABORT_FAIL as driver status";
    case SS_ERR: return "ASPI command failed with SS_SCSI_ERROR as driver status";
    case SS_INVALID_CMD: return "ASPI command failed with SS_INVALID_CMD as driver status";
    case SS_INVALID_HA: return "ASPI command failed with SS_INVALID_HA as driver status";
    case SS_NO_DEVICE: return "ASPI command failed with SS_NO_DEVICE as driver status";
    case SS_INVALID_SRB: return "ASPI command failed with SS_INVALID_SRB as driver status";
    case SS_FAILED_INIT: return "ASPI command failed with SS_FAILED_INIT as driver status";
    case SS_ASPI_IS_BUSY: return "ASPI command failed with SS_ASPI_IS_BUSY as driver status";
    case SS_BUFFER_TO_BIG: return "ASPI command failed with SS_BUFFER_TO_BIG as driver status";
    default: return "ASPI command failed with unknown driver status";
  }
}

const char* HostStatusLine(BYTE status) {
  switch (status) {
    case HASTAT_TIMEOUT: return "ASPI command failed with HASTAT_TIMEOUT as host status";
    case HASTAT_COMMAND_TIMEOUT: return "ASPI command failed with HASTAT_COMMAND_TIMEOUT as host status";
    case HASTAT_MESSAGE_REJECT: return "ASPI command failed with HASTAT_MESSAGE_REJECT as host status";
    case HASTAT_BUS_RESET: return "ASPI command failed with HASTAT_BUS_RESET as host status";
    case HASTAT_PARITY_ERROR: return "ASPI command failed with HASTAT_PARITY_ERROR as host status";
    case HASTAT_REQUEST_SENSE_FAILED:
      return "ASPI command failed with HASTAT_REQUEST_SENSE_FAILED as host status";
    case HASTAT_SEL_TO: return "ASPI command failed with HASTAT_SEL_TO (selection time-out) as host status";
    // ExecuteSrb accepts this status when the request completed with SS_COMP, so there the line is
    // logged only for a request that ended with SS_ERR.
    case HASTAT_DO_DU: return "ASPI command failed with HASTAT_DO_DU as host status";
    case HASTAT_BUS_FREE: return "ASPI command failed with HASTAT_BUS_FREE as host status";
    case HASTAT_PHASE_ERR: return "ASPI command failed with HASTAT_PHASE_ERR as host status";
    default: return nullptr;
  }
}

// The caller fills the whole request except SRB_PostProc, and must set SRB_EVENT_NOTIFY so that
// ASPI treats that field as an event to signal. A result of 0 does not mean that the device
// accepted the command: the caller still has to check SRB_TargStat.
int ExecuteSrb(SRB_ExecSCSICmd* srb) {
  Diag().SrbBefore(*srb);
  // A process that has not opened the library has no ASPI to send to.
  if (!TheBinding().send.load()) return SCAN_ERR_NO_ASPI;
  // An auto-reset event, initially not signalled. Each command has its own, so commands of several
  // threads do not wake each other.
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!event) {
    Diag().Log("Allocation of syncronization object failed");
    return SCAN_ERR_NO_EVENT;
  }
  srb->SRB_PostProc = event;
  const DWORD sent = Send(srb);
  if (sent != SS_PENDING && sent != SS_COMP) {
    Diag().Log("%s", DriverStatusLine(sent));
    CloseHandle(event);
    return SCAN_ERR_ASPI_FAILED;
  }
  // A request that completed at once needs no wait. Otherwise the wait is
  // judged first: a request that did not complete in time is still pending.
  if (sent == SS_PENDING) {
    const DWORD waited = WaitForSingleObject(event, kCommandTimeoutMs);
    if (waited != WAIT_OBJECT_0) {
      // Read at once, before the logging calls below can change the thread's last error.
      const DWORD error = GetLastError();
      int result;
      if (waited == WAIT_ABANDONED) {
        Diag().Log("ASPI call abandoned");
        result = SCAN_ERR_ABANDONED;
      } else if (waited == WAIT_TIMEOUT) {
        Diag().Log("ASPI call timed out");
        result = SCAN_ERR_TIMEOUT;
      } else {
        Diag().Log("WaitForSingleObject failed with GetLastError() = %d", static_cast<int>(error));
        result = SCAN_ERR_WAIT_FAILED;
      }
      // The abort comes before the event is closed, because the pending request still refers to
      // that event.
      AbortSrb(srb);
      CloseHandle(event);
      return result;
    }
  }
  CloseHandle(event);
  // SS_ERR is let through here because a check condition arrives that way, and the caller needs
  // its target status and sense data.
  if (srb->SRB_Status != SS_COMP && srb->SRB_Status != SS_ERR) {
    Diag().Log("%s", DriverStatusLine(srb->SRB_Status));
    return SCAN_ERR_ASPI_FAILED;
  }
  Diag().SrbAfter(*srb);
  if ((srb->SRB_HaStat == HASTAT_OK || srb->SRB_HaStat == HASTAT_DO_DU) && srb->SRB_Status == SS_COMP)
    return SCAN_OK;
  // A check condition with SS_ERR and HASTAT_OK gets here, finds no line for the host status and
  // so ends as SCAN_OK.
  if (const char* line = HostStatusLine(srb->SRB_HaStat)) {
    Diag().Log("%s", line);
    return SCAN_ERR_ASPI_FAILED;
  }
  // Any other host status passes; the caller judges the target status.
  return SCAN_OK;
}

// Returns nothing: the outcome is only logged, and ExecuteSrb reports the reason the wait failed.
// The abort counts as done only when the original request is itself marked SS_ABORTED.
void AbortSrb(SRB_ExecSCSICmd* srb) {
  SRB_Abort abort{};
  abort.SRB_Cmd = SC_ABORT_SRB;
  abort.SRB_HaId = srb->SRB_HaId;
  abort.SRB_ToAbort = srb;
  if (Send(&abort) == SS_COMP && srb->SRB_Status == SS_ABORTED) {
    Diag().Log("ASPI call aborted");
  } else {
    Diag().Log("ASPI command abort failed");
  }
}

// On false the caller's pointer is left untouched, so it must not be used.
bool GetAspiBuffer(DWORD bytes, BYTE** buffer) {
  const PfnGetASPI32Buffer getBuffer = TheBinding().getBuffer.load();
  if (!getBuffer || bytes == 0) return false;
  ASPI32BUFF request{};
  request.AB_BufLen = bytes;
  request.AB_ZeroFill = 0;
  request.AB_Reserved = 0;
  if (!getBuffer(&request) || !request.AB_BufPointer) return false;
  *buffer = request.AB_BufPointer;
  return true;
}

// Takes the size along with the pointer because the ASPI buffer block carries both. Does nothing
// for a null buffer or without the entry point.
void FreeAspiBuffer(BYTE* buffer, DWORD bytes) {
  const PfnFreeASPI32Buffer freeBuffer = TheBinding().freeBuffer.load();
  if (!freeBuffer || !buffer) return;
  ASPI32BUFF request{};
  request.AB_BufPointer = buffer;
  request.AB_BufLen = bytes;
  freeBuffer(&request);
}

bool IsWindows9x() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed version query counts as not Windows 9x, so the rescan then skips its settling wait.
  if (!GetVersionExA(&info)) return false;
  return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace scsilink

using namespace scsilink;

// Success is 1 here, not SCAN_OK. With no adapters the support word comes back, for example
// 0x0100, which is 256. On Windows 9x the call blocks for 8 seconds per adapter, so two adapters
// take 16 seconds.
extern "C" SCSILINK_API int scanRescanScsiBus() {
  // Remembers whether this call did the loading, so that the unload at the end does not take ASPI
  // away from a process that already had it open.
  const bool loadedHere = !AspiLoaded();
  if (loadedHere) {
    const int loaded = LoadAspi();
    if (loaded != SCAN_OK) return loaded;
  }
  const DWORD info = SupportInfo();
  int result = SCAN_ERR_NO_ASPI;
  if (((info >> 8) & 0xFF) == SS_COMP) {
    const int adapters = std::min<int>(info & 0xFF, kMaxAdapters);
    // With no adapter at all the result is the support word itself.
    result = adapters > 0 ? 1 : static_cast<int>(info);
    for (int adapter = 0; adapter < adapters; ++adapter) {
      SRB_RescanPort rescan{};
      rescan.SRB_Cmd = SC_RESCAN_SCSI_BUS;
      rescan.SRB_HaId = static_cast<BYTE>(adapter);
      if (Send(&rescan) != SS_COMP) {
        // The first adapter that fails ends the loop; those after it are not rescanned and there
        // is no settling wait.
        result = SCAN_ERR_ASPI_FAILED;
        break;
      }
    }
    // The buses of the Windows 95/98 family need time to settle.
    if (result != SCAN_ERR_ASPI_FAILED && adapters > 0 && IsWindows9x())
      Sleep(kRescanSettleMs * static_cast<DWORD>(adapters));
  }
  if (loadedHere) UnloadAspi();
  return result;
}
