// The kernel services the ASPI layer uses: the completion event of a request
// and the clock that delays run on (the kernel's, which tests replace).
#pragma once

#include <condition_variable>
#include <mutex>

#include "pf/aspi.h"

namespace pf::aspi {

// Sets a request's completion event.
void SignalEvent(HANDLE event);

// Milliseconds on the kernel's clock.
ULONGLONG ClockNow();
// The deadline `milliseconds` from now on that clock.
ULONGLONG ClockDeadline(DWORD milliseconds);
// Waits on `cv` until notified or until the clock reaches `deadline`
// (PfClockWaitUntil); false once the deadline has passed.
bool ClockWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ULONGLONG deadline);
// A deadline that never comes.
extern const ULONGLONG kNoDeadline;

// Keeps this library loaded until the process ends (a thread of it runs).
void PinLibrary();

}  // namespace pf::aspi
