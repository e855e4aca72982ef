// GlobalMemoryStatus from the kernel's figures (sysinfo, /proc/meminfo,
// /proc/self/statm), or from a manual source that tests install.
#include "pf/memory_status.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

// Both figures are in bytes. The object is shared by the PfManualMemoryStatus that made it and by
// the installed slot, so once installed its fields are read and written only under SourceMutex().
struct PfManualMemoryStatus::State {
  ULONGLONG total = 0;
  ULONGLONG available = 0;
};

namespace {

using State = PfManualMemoryStatus::State;

// The user address space of a 64-bit Linux process (47 bits, less the page
// the kernel keeps out of reach).
constexpr ULONGLONG kAddressSpace = (1ull << 47) - 4096;

// Guards the installed slot and the figures of the State in it. It is never deleted, so it stays
// usable while static objects are destroyed at exit.
std::mutex& SourceMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// The installed manual source, or null for the kernel's figures.
std::shared_ptr<State>& InstalledSlot() {
  static auto* slot = new std::shared_ptr<State>;
  return *slot;
}

// The whole of a small /proc file ("" when it cannot be read).
std::string ReadProcFile(const char* path) {
  std::string text;
  std::FILE* file = std::fopen(path, "r");
  if (!file) return text;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return text;
}

// The value in kB of the line "<name>: <value> kB" of a meminfo text, or -1.
long long MeminfoKb(const char* text, const char* name) {
  const size_t nameLength = std::strlen(name);
  // Names are compared only at the start of a line and must be followed by ':', so "Cached" does
  // not match the line "SwapCached:".
  for (const char* line = text; line && *line;) {
    if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
      char* end = nullptr;
      const long long value = std::strtoll(line + nameLength + 1, &end, 10);
      // An end pointer that did not move means there were no digits. A bad value gives -1 at once;
      // later lines are not tried.
      if (end != line + nameLength + 1 && value >= 0) return value;
      return -1;
    }
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return -1;
}

// Widens before multiplying, so the product is formed in 64 bits even where unsigned long has 32.
// A unit of 0 counts as 1.
ULONGLONG Scaled(unsigned long value, unsigned int unit) { return static_cast<ULONGLONG>(value) * (unit ? unit : 1); }

// The bytes of the process's address space in use, from /proc/self/statm.
ULONGLONG VirtualInUse() {
  const std::string statm = ReadProcFile("/proc/self/statm");
  // The first field of statm is the total size in pages, and strtoull stops at the blank after it.
  // An unreadable file gives 0 pages, hence 0 bytes in use.
  const unsigned long long pages = std::strtoull(statm.c_str(), nullptr, 10);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages * static_cast<ULONGLONG>(pageSize > 0 ? pageSize : 4096);
}

// Percentage in use, rounded down: total 1000 and available 250 give 750 * 100 / 1000 = 75. The
// early return avoids a division by zero and an unsigned difference that would wrap.
DWORD Load(ULONGLONG total, ULONGLONG available) {
  if (total == 0 || available >= total) return 0;
  return static_cast<DWORD>((total - available) * 100 / total);
}

}  // namespace

// Without a MemAvailable line the result is the sum of those fallback fields that are present:
// 100, 20 and 30 kB give 150 * 1024 = 153600 bytes. Null or a text with none of them gives 0,
// which GlobalMemoryStatus takes as a cue to use sysinfo.
ULONGLONG PfMemAvailableFromMeminfo(const char* text) {
  if (!text) return 0;
  const long long available = MeminfoKb(text, "MemAvailable");
  if (available >= 0) return static_cast<ULONGLONG>(available) * 1024;
  long long sum = 0;
  bool any = false;
  for (const char* name : {"MemFree", "Buffers", "Cached"}) {
    const long long value = MeminfoKb(text, name);
    if (value >= 0) {
      sum += value;
      any = true;
    }
  }
  return any ? static_cast<ULONGLONG>(sum) * 1024 : 0;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;

  std::shared_ptr<State> manual;
  ULONGLONG manualTotal = 0, manualAvailable = 0;
  {
    std::lock_guard<std::mutex> guard(SourceMutex());
    manual = InstalledSlot();
    // The figures are copied under the lock because Set may change them from another thread; after
    // the block `manual` only tells which source applies.
    if (manual) {
      manualTotal = manual->total;
      manualAvailable = manual->available;
    }
  }

  // The virtual figures come from the real process even when a manual source is installed.
  const ULONGLONG virtualInUse = VirtualInUse();
  status->dwTotalVirtual = kAddressSpace;
  status->dwAvailVirtual = virtualInUse < kAddressSpace ? kAddressSpace - virtualInUse : 0;

  if (manual) {
    status->dwTotalPhys = manualTotal;
    status->dwAvailPhys = manualAvailable;
    status->dwTotalPageFile = manualTotal;
    status->dwAvailPageFile = manualAvailable;
    status->dwMemoryLoad = Load(manualTotal, manualAvailable);
    return;
  }

  struct sysinfo info {};
  // On failure the physical, page file and load fields keep the zeros from the memset.
  if (sysinfo(&info) != 0) return;
  const ULONGLONG total = Scaled(info.totalram, info.mem_unit);
  ULONGLONG available = PfMemAvailableFromMeminfo(ReadProcFile("/proc/meminfo").c_str());
  if (available == 0) available = Scaled(info.freeram, info.mem_unit) + Scaled(info.bufferram, info.mem_unit);
  // The two figures can come from different sources read at different moments, so the cap keeps
  // available within total.
  if (available > total) available = total;
  status->dwTotalPhys = total;
  status->dwAvailPhys = available;
  status->dwTotalPageFile = total + Scaled(info.totalswap, info.mem_unit);
  status->dwAvailPageFile = available + Scaled(info.freeswap, info.mem_unit);
  status->dwMemoryLoad = Load(total, available);
}

PfManualMemoryStatus::PfManualMemoryStatus(ULONGLONG totalPhys, ULONGLONG availPhys)
    : state_(std::make_shared<State>()) {
  state_->total = totalPhys;
  state_->available = availPhys;
  std::lock_guard<std::mutex> guard(SourceMutex());
  // Keeps the source that was installed before, so nested objects restore each other. They must be
  // destroyed in the reverse order of their construction.
  previous_ = std::exchange(InstalledSlot(), state_);
}

PfManualMemoryStatus::~PfManualMemoryStatus() {
  std::lock_guard<std::mutex> guard(SourceMutex());
  InstalledSlot() = previous_;
}

// Changes the shared State in place, both figures under one lock, so a reader never sees a new
// total with an old available.
void PfManualMemoryStatus::Set(ULONGLONG totalPhys, ULONGLONG availPhys) {
  std::lock_guard<std::mutex> guard(SourceMutex());
  state_->total = totalPhys;
  state_->available = availPhys;
}
