// Opening and closing the library, discovery, enumeration, handles and the
// status queries over the shared device table.
#include "devices.h"

#include <strings.h>

#include <cstring>
#include <mutex>

#include "aspi_binding.h"
#include "attach.h"
#include "big_endian.h"
#include "diag.h"
#include "scsilink.h"

namespace scsilink {

namespace {

struct LocalDevice {
  bool setUp = false;          // SetupLargeBuffer has run in this process
  BYTE* largeBuffer = nullptr;  // this process's ASPI transfer buffer
  DWORD largeBufferSize = 0;
};

// The two positions are the table indexes where the next scanner or printer search resumes. The
// mutex guards the fields of this struct only; the shared table has its own lock. Where both are
// needed the table lock is taken first, as in scanOpenLib and scanCloseLib, and the reverse order
// could deadlock.
struct ProcessState {
  std::mutex mutex;
  int scannerPosition = 0;
  int printerPosition = 0;
  int opens = 0;  // this process's scanOpenLib calls not yet closed
  LocalDevice devices[kMaxDevices];
};

// The state is allocated once and never deleted, so it stays usable for calls that arrive while
// static objects are being destroyed.
ProcessState& Process() {
  static ProcessState* state = new ProcessState;
  return *state;
}

// Frees this process's large buffers; the caller holds the process mutex.
void FreeLocalBuffersLocked(ProcessState& process) {
  for (LocalDevice& device : process.devices) {
    if (device.largeBuffer) FreeAspiBuffer(device.largeBuffer, device.largeBufferSize);
    // Resetting the whole entry also clears setUp, so the next open of the scanner in this process
    // runs SetupLargeBuffer afresh.
    device = LocalDevice{};
  }
}

// Gives ASPI back when this process holds no open of its own.
void ReleaseAspiIfUnused() {
  ProcessState& process = Process();
  std::lock_guard lock(process.mutex);
  // scanOpenLib comes here on its failure paths. An earlier successful open in this process still
  // needs ASPI and the buffers, so both stay while the count is above 0.
  if (process.opens > 0) return;
  FreeLocalBuffersLocked(process);
  UnloadAspi();
}

// Probes one target for a device of `deviceType` whose vendor identification
// starts with `vendor`. Gives 1 when found, 0 when not, or the probe error.
int ProbeDevice(int adapter, int target, int deviceType, const char* vendor) {
  if (GetAspiDeviceType(adapter, target) != deviceType) return 0;
  BYTE inquiry[64] = {};
  // A failure of this short inquiry counts as no device, while a failure of the longer one below
  // is handed to the caller.
  if (ProbeInquiry(adapter, target, inquiry, 5) != SCAN_OK) return 0;
  // Byte 4 of INQUIRY data counts the bytes after it. The smallest value accepted, 16, announces
  // 21 bytes in all, enough to cover the vendor field in bytes 8 to 15.
  if (inquiry[4] <= 15) return 0;
  const int probed = ProbeInquiry(adapter, target, inquiry, 32);
  if (probed != SCAN_OK) return probed;
  // The vendor field has no terminator, so the comparison is limited to the length of `vendor`:
  // for "XEROX" it looks at five bytes and ignores case.
  if (inquiry[0] != deviceType ||
      strncasecmp(reinterpret_cast<const char*>(inquiry + 8), vendor, std::strlen(vendor)) != 0)
    return 0;
  // The product field is 16 bytes without a terminator; the 17th byte supplies one for the log.
  char product[17] = {};
  std::memcpy(product, inquiry + 16, 16);
  Diag().Log("%16s found at HaId = %d, ScsiId = %d", product, adapter, target);
  return 1;
}

void FillEntry(SharedEntry& entry, int adapter, int target, int deviceType) {
  Set(entry.deviceType, deviceType);
  Set(entry.isOpen, 0);
  Set(entry.target, target);
  Set(entry.adapter, adapter);
  Set(entry.lastAsc, 0);
}

// Walks the table from the stored position and leaves that position one past the hit. With
// scanners in entries 3 and 5 only, a call with first = 1 gives 3, the next call with first = 0
// gives 5, and the one after gives SCAN_ERR_NO_DEVICE until first = 1 starts again.
int NextDevice(int* handle, int* isOpen, int first, int deviceType, int ProcessState::*position) {
  ProcessState& process = Process();
  std::lock_guard lock(process.mutex);
  int& pos = process.*position;
  if (first == 1) {
    pos = 0;
  } else if (pos >= kMaxDevices) {
    return SCAN_ERR_NO_DEVICE;
  }
  SharedTable* table = Table();
  for (; pos < kMaxDevices; ++pos) {
    // A missing table is treated like a table without a match, so the caller gets
    // SCAN_ERR_NO_DEVICE.
    if (!table || Get(table->entries[pos].deviceType) != deviceType) continue;
    *handle = pos;
    *isOpen = Get(table->entries[pos].isOpen);
    ++pos;
    return SCAN_OK;
  }
  return SCAN_ERR_NO_DEVICE;
}

// A handle out of range, a missing table and an entry of another kind all give null, which
// SetOpenFlag reports as an unknown handle.
SharedEntry* EntryOfType(int handle, int deviceType) {
  if (handle < 0 || handle >= kMaxDevices) return nullptr;
  SharedTable* table = Table();
  if (!table) return nullptr;
  SharedEntry& entry = table->entries[handle];
  return Get(entry.deviceType) == deviceType ? &entry : nullptr;
}

// Opens or closes a handle: only its shared open flag changes.
int SetOpenFlag(int handle, int deviceType, const char* kind, bool open) {
  SharedEntry* entry = EntryOfType(handle, deviceType);
  if (!entry) {
    Diag().Log("%s %d is an unknown handle", kind, handle);
    return SCAN_ERR_UNKNOWN_HANDLE;
  }
  {
    // The flag is tested and changed under one table lock, so two callers cannot both find the
    // device closed and open it.
    TableLock lock(Table());
    const int isOpen = Get(entry->isOpen);
    // Opening needs a flag of exactly 0 and closing one of exactly 1.
    if (open ? isOpen != 0 : isOpen != 1) {
      Diag().Log("%s %d is already %s", kind, handle, open ? "open" : "closed");
      return open ? SCAN_ERR_ALREADY_OPEN : SCAN_ERR_ALREADY_CLOSED;
    }
    Set(entry->isOpen, open ? 1 : 0);
  }
  Diag().Log("%s %d %s", kind, handle, open ? "opened" : "closed");
  return SCAN_OK;
}

}  // namespace

// The pointer returned leads into the shared table itself, not to a copy, so what a caller sets
// through it is seen by other users of the table.
SharedEntry* CheckHandle(int handle, Need need, int* result) {
  *result = SCAN_ERR_UNKNOWN_HANDLE;
  if (handle < 0 || handle >= kMaxDevices) return nullptr;
  SharedTable* table = Table();
  if (!table) return nullptr;
  SharedEntry& entry = table->entries[handle];
  const int type = Get(entry.deviceType);
  const bool kindOk = need == Need::Any       ? type != SCAN_DEVICE_NONE
                      : need == Need::Scanner ? type == SCAN_DEVICE_SCANNER
                                              : type == SCAN_DEVICE_PRINTER;
  if (!kindOk) return nullptr;
  // Need::Any passes closed devices too, which lets scanGetScannerInfo report on a device nobody
  // has opened.
  if (need != Need::Any && Get(entry.isOpen) != 1) {
    *result = SCAN_ERR_NOT_OPEN;
    return nullptr;
  }
  *result = SCAN_OK;
  return &entry;
}

// The handle indexes the array unchecked, so it must lie in 0 to kMaxDevices - 1. Without a large
// buffer the limit of the device's adapter applies.
DWORD ChunkSize(int handle, const SharedEntry& entry) {
  ProcessState& process = Process();
  {
    std::lock_guard lock(process.mutex);
    const LocalDevice& device = process.devices[handle];
    if (device.largeBuffer) return device.largeBufferSize;
  }
  return AdapterMaxTransfer(Get(entry.adapter));
}

// The mutex covers only the reading of the pointer. The buffer itself lives until this process's
// last scanCloseLib frees it.
BYTE* LargeBuffer(int handle) {
  ProcessState& process = Process();
  std::lock_guard lock(process.mutex);
  return process.devices[handle].largeBuffer;
}

void SetupLargeBuffer(int handle) {
  ProcessState& process = Process();
  {
    std::lock_guard lock(process.mutex);
    if (process.devices[handle].setUp) return;
    // The flag is set before the work, so a failed attempt is not repeated on later opens until
    // the entry is reset. The mutex is released before the inquiries because ChunkSize and
    // LargeBuffer take it as well.
    process.devices[handle].setUp = true;
  }
  DWORD bytes = ReadLargeBufferBytes(ReadSetting);
  if (bytes == 0) return;
  BYTE inquiry[64] = {};
  if (scanInquiry(handle, inquiry, 5) != SCAN_OK) return;
  // Only scanners with vendor pages report their buffer size.
  if (inquiry[4] != 31) return;
  BYTE page[28] = {};
  if (scanInquiryPage(handle, page, sizeof page, 0xC1) != SCAN_OK) return;
  const DWORD scannerBuffer = BigEndian32(page + 24);
  // The smaller of the two sizes wins: a setting of 524288 bytes and a scanner buffer of 262144
  // give 262144.
  if (scannerBuffer < bytes) bytes = scannerBuffer;
  BYTE* buffer = nullptr;
  // A buffer of no size would make no progress; the adapter limit stays.
  if (bytes == 0 || !GetAspiBuffer(bytes, &buffer)) return;
  std::lock_guard lock(process.mutex);
  LocalDevice& device = process.devices[handle];
  if (device.largeBuffer) FreeAspiBuffer(device.largeBuffer, device.largeBufferSize);
  device.largeBuffer = buffer;
  device.largeBufferSize = bytes;
}

}  // namespace scsilink

using namespace scsilink;

extern "C" SCSILINK_API int scanOpenLib() {
  Diag().Log("scanOpenLib");
  if (IsWindows9x() && (GetAspiFileVersion() >> 32) < 0x40000) return SCAN_ERR_NO_DEVICE;
  SharedTable* table = Table();
  if (!table) {
    Diag().Log("The shared device table is not available");
    return SCAN_ERR_NO_ASPI;
  }
  int adapters = 0;
  // This runs on every call, before the open count is looked at; only the probing is skipped when
  // the table is already filled.
  const int initialised = InitAspiAdapters(&adapters);
  if (initialised != SCAN_OK) {
    ReleaseAspiIfUnused();
    return initialised;
  }
  ProcessState& process = Process();
  // The lock is held through the whole probe, so a second opener waits and then finds the finished
  // table instead of probing at the same time.
  TableLock lock(table);
  // The table was filled by an earlier open, so only the shared count and this process's own count
  // go up.
  if (Get(table->openCount) != 0) {
    Set(table->openCount, Get(table->openCount) + 1);
    std::lock_guard processLock(process.mutex);
    ++process.opens;
    return SCAN_OK;
  }
  if (adapters == 0) {
    ReleaseAspiIfUnused();
    Set(table->openCount, 0);
    return SCAN_ERR_NO_DEVICE;
  }
  bool scannerFound = false;
  int probeError = 0;
  for (int adapter = 0; adapter < adapters && probeError == 0; ++adapter) {
    for (int target = 0; target < kTargetsPerAdapter; ++target) {
      // The handle follows from the address alone, so a device keeps it from one probe to the
      // next: adapter 0, target 5 is handle 5.
      const int handle = adapter * kTargetsPerAdapter + target;
      int found = ProbeDevice(adapter, target, SCAN_DEVICE_SCANNER, "BRIXAL");
      int type = SCAN_DEVICE_SCANNER;
      // The printer probe runs only when the scanner probe found nothing; an error from the first
      // goes straight to the check below.
      if (found == 0) {
        found = ProbeDevice(adapter, target, SCAN_DEVICE_PRINTER, "XEROX");
        type = SCAN_DEVICE_PRINTER;
      }
      if (found < 0) {
        probeError = found;
        // This leaves only the target loop; the condition on probeError ends the adapter loop.
        break;
      }
      if (found == 0) continue;
      FillEntry(table->entries[handle], adapter, target, type);
      if (type == SCAN_DEVICE_SCANNER) scannerFound = true;
    }
  }
  // One scanner is enough for success, even if a later target gave a probe error. A printer alone
  // is not.
  if (scannerFound) {
    Set(table->openCount, Get(table->openCount) + 1);
    std::lock_guard processLock(process.mutex);
    ++process.opens;
    return SCAN_OK;
  }
  ReleaseAspiIfUnused();
  Set(table->openCount, 0);
  return probeError != 0 ? probeError : SCAN_ERR_NO_DEVICE;
}

extern "C" SCSILINK_API int scanCloseLib() {
  SharedTable* table = Table();
  ProcessState& process = Process();
  if (!table) return SCAN_OK;
  TableLock lock(table);
  // An extra close must not drive the count below 0, or the next open would
  // skip probing.
  if (Get(table->openCount) > 0) Set(table->openCount, Get(table->openCount) - 1);
  {
    std::lock_guard processLock(process.mutex);
    if (process.opens > 0) --process.opens;
    // Other opens in this process still use the buffers and ASPI, so both stay.
    if (process.opens > 0) return SCAN_OK;
    // This process's buffers are its own; they go with its last open.
    FreeLocalBuffersLocked(process);
  }
  if (Get(table->openCount) > 0) return SCAN_OK;
  // Reached only when this process's count and the shared count are both 0.
  UnloadAspi();
  return SCAN_OK;
}

extern "C" SCSILINK_API int scanGetNextScanner(int* hScanner, int* isOpen, int first) {
  return NextDevice(hScanner, isOpen, first, SCAN_DEVICE_SCANNER, &ProcessState::scannerPosition);
}

extern "C" SCSILINK_API int scanGetNextPrinter(int* hPrinter, int* isOpen, int first) {
  return NextDevice(hPrinter, isOpen, first, SCAN_DEVICE_PRINTER, &ProcessState::printerPosition);
}

extern "C" SCSILINK_API int scanOpenScanner(int hScanner) {
  const int result = SetOpenFlag(hScanner, SCAN_DEVICE_SCANNER, "hScanner", true);
  // The outcome of the buffer setup does not affect the result: without a buffer, ChunkSize falls
  // back on the adapter limit.
  if (result == SCAN_OK) SetupLargeBuffer(hScanner);
  return result;
}

// The large buffer is kept, so opening the scanner again in this process repeats no inquiry.
extern "C" SCSILINK_API int scanCloseScanner(int hScanner) {
  return SetOpenFlag(hScanner, SCAN_DEVICE_SCANNER, "hScanner", false);
}

extern "C" SCSILINK_API int scanOpenPrinter(int hPrinter) {
  return SetOpenFlag(hPrinter, SCAN_DEVICE_PRINTER, "hPrinter", true);
}

extern "C" SCSILINK_API int scanClosePrinter(int hPrinter) {
  return SetOpenFlag(hPrinter, SCAN_DEVICE_PRINTER, "hPrinter", false);
}

// Works for printers too and for closed devices. On failure the outputs are left untouched;
// `isOpen` may be null, the other two may not.
extern "C" SCSILINK_API int scanGetScannerInfo(int handle, int* adapter, int* target, int* isOpen) {
  int result = SCAN_OK;
  SharedEntry* entry = CheckHandle(handle, Need::Any, &result);
  if (!entry) {
    Diag().Log("hScanner %d is an unknown handle", handle);
    return SCAN_ERR_UNKNOWN_HANDLE;
  }
  *adapter = Get(entry->adapter);
  *target = Get(entry->target);
  if (isOpen) *isOpen = Get(entry->isOpen);
  return SCAN_OK;
}

extern "C" SCSILINK_API int scanGetScsiInfo(int handle, int* adapter, int* target) {
  return scanGetScannerInfo(handle, adapter, target, nullptr);
}

extern "C" SCSILINK_API int scanGetScannerId(int handle, int* deviceNumber) {
  int adapter = 0;
  int target = 0;
  int isOpen = 0;
  // Every failure becomes 1 here instead of a library error code.
  if (scanGetScannerInfo(handle, &adapter, &target, &isOpen) != SCAN_OK) return 1;
  *deviceNumber = adapter * kTargetsPerAdapter + target;
  return SCAN_OK;
}

// A result of 0 can mean a bad handle, a missing table or a device with no sense word stored.
extern "C" SCSILINK_API int scanGetLastAsc(int handle) {
  if (handle < 0 || handle >= kMaxDevices) return 0;
  SharedTable* table = Table();
  return table ? Get(table->entries[handle].lastAsc) : 0;
}

extern "C" SCSILINK_API int scanGetError(unsigned short* senseWord) {
  Diag().Log("scanGetError");
  *senseWord = 0;
  SharedTable* table = Table();
  if (!table) return 1;
  // The first open entry in table order decides, whether scanner or printer. When none is open the
  // word stays 0 and the result is 1.
  for (const SharedEntry& entry : table->entries) {
    if (Get(entry.isOpen) != 1) continue;
    *senseWord = static_cast<unsigned short>(Get(entry.lastAsc) & 0xFFFF);
    // End and beginning of the document.
    return (*senseWord == 0x3B09 || *senseWord == 0x3B0A) ? 2 : 1;
  }
  return 1;
}

extern "C" SCSILINK_API int scanSetScsiParameters(int) { return SCAN_OK; }

extern "C" SCSILINK_API int scanGetScsiParameters(void*) { return SCAN_OK; }

// Neither call's result is passed on: 1 comes back even when no scanner was found, and *hScanner
// then keeps the caller's value.
extern "C" SCSILINK_API int scanInit(int* hScanner) {
  Diag().Log("scanInit");
  scanOpenLib();
  int isOpen = 0;
  scanGetNextScanner(hScanner, &isOpen, 1);
  return 1;
}

// Shares its position with scanGetNextScanner, so mixing the two calls advances one common search.
extern "C" SCSILINK_API int scanGetNextId(int first) {
  Diag().Log("scanGetNextId");
  int handle = -1;
  int isOpen = 0;
  return scanGetNextScanner(&handle, &isOpen, first) == SCAN_OK ? handle : -1;
}

extern "C" SCSILINK_API int scanClose(int) {
  Diag().Log("scanClose");
  int handle = 0;
  int isOpen = 0;
  // Closes each scanner marked open in the shared table, whatever handle was passed, and leaves
  // the search position at the end.
  for (int first = 1; scanGetNextScanner(&handle, &isOpen, first) == SCAN_OK; first = 0) {
    if (isOpen) scanCloseScanner(handle);
  }
  SharedTable* table = Table();
  if (table && Get(table->openCount) > 0) scanCloseLib();
  return SCAN_OK;
}

// Needs room for four bytes in `result`. Byte 0 is written only on success and byte 3 only when a
// listed switch value is seen, so the caller should clear them beforehand.
extern "C" SCSILINK_API int scanCheckScanners(int, int, unsigned char* result) {
  if (scanOpenLib() != SCAN_OK) return -1;
  int count = 0;
  int status = 0;
  int handle = 0;
  int isOpen = 0;
  for (int first = 1; scanGetNextScanner(&handle, &isOpen, first) == SCAN_OK; first = 0) {
    BYTE inquiry[32] = {};
    if (scanInquiry(handle, inquiry, sizeof inquiry) != SCAN_OK) {
      status = -1;
      break;
    }
    // Scanners with another additional length are passed over and not counted.
    if (inquiry[4] != 31) continue;
    ++count;
    result[1] = 4;
    BYTE page[66] = {};
    if (scanInquiryPage(handle, page, sizeof page, 0xC0) != SCAN_OK) {
      status = -1;
      break;
    }
    const BYTE keyboardSwitch = page[65];
    switch (keyboardSwitch) {
      case 0x11: case 0x12: case 0x13: case 0x14:
      case 0x51: case 0x52: case 0x53: case 0x54:
        result[3] = 1;
        break;
      default:
        break;
    }
    // Keeps the top three bits: a switch byte of 0x52 gives 0x40 here and has set byte 3 to 1
    // above. With several scanners the last one decides this byte.
    result[2] = keyboardSwitch & 0xE0;
  }
  if (status == 0) result[0] = static_cast<unsigned char>(count);
  // The library is closed again on every path, a failed inquiry included.
  scanCloseLib();
  return status;
}
