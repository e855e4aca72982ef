// How the calibration object waits for the scanner library: the library
// works only inside oxProcess, which the object calls on its caller's
// thread. Every wait is bounded on the kernel layer's clock; at the bound,
// or when the operation ends with an error end, the wait clears the busy and
// waiting flags, sets the error word to "scanner command", sends
// "Err_<command>" and answers 0.
#pragma once

#include <cstdint>

#include "oc_core.h"
#include "pf/optix.h"
#include "pf/win_types.h"

// Bounds of the waits, in milliseconds. They are longer than the layer's
// usual device-wait limit (PF_WAIT_LIMIT_MS) on purpose: a basic
// calibration takes many minutes on a real scanner.
inline constexpr DWORD kBasicCalibrationWaitMs = 45u * 60u * 1000u;
inline constexpr DWORD kOperationWaitMs = 10u * 60u * 1000u;
// Sleep of each pass of the sleeping wait, and of an idle pass of the
// polling wait and the timed pause.
inline constexpr DWORD kSleepingWaitPassMs = 100;
inline constexpr DWORD kIdlePassMs = 10;
// lastEnd while no end event has come.
inline constexpr std::int32_t kNoEndYet = -1;

// The event callback the object registers with the scanner library (the
// user value is the object).
std::int32_t ScannerEventCallback(const OxEvent* event, std::intptr_t user);

// Sleeping wait (after oxCtrl_Initialize): sets the busy flag and sleeps
// between the calls of oxProcess. 1 at an end event, else 0.
std::int32_t ScannerSleepingWait(PXHANDLE object, const char* command, DWORD limitMs);
// Polling wait (after a scan or scanner operation started): refused (0)
// while the busy or waiting flag is set; sleeps only in passes in which the
// library had nothing to do. 1 at an end event, else 0.
std::int32_t ScannerPollingWait(PXHANDLE object, const char* command, DWORD limitMs);
// Timed pause: idle ticks to the monitor callback until more whole seconds
// than asked have passed.
void ScannerPause(PXHANDLE object, std::int32_t seconds);

// Sends a command's result: true when the library accepted it, else the
// message "Err_<command>" and false.
bool ScannerCommandSent(PXHANDLE object, std::int32_t result, const char* command);
