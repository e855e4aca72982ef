#include "kernel_bridge.h"

#include <dlfcn.h>

#include "pf/clock.h"
#include "pf/sync.h"

namespace pf::aspi {

const ULONGLONG kNoDeadline = PF_CLOCK_NO_DEADLINE;

void SignalEvent(HANDLE event) {
  // A handle its owner has already closed fails harmlessly: handle values
  // are never reused.
  SetEvent(event);
}

ULONGLONG ClockNow() { return PfClockNow(); }

ULONGLONG ClockDeadline(DWORD milliseconds) { return PfClockDeadline(milliseconds); }

bool ClockWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ULONGLONG deadline) {
  return PfClockWaitUntil(cv, lock, deadline);
}

void PinLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&PinLibrary), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace pf::aspi
