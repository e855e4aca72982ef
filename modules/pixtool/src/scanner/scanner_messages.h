// The message path of the calibration object: texts formatted into a
// buffer of kScannerMessageSize bytes (longer texts are cut) and handed to
// the message callback, or to the monitor callback as code 100 when no
// message callback is set.
#pragma once

#include <cstddef>

#include "oc_core.h"
#include "oc_scanner_system.h"

// The room of one message, its NUL included.
inline constexpr std::size_t kScannerMessageSize = 500;

// Monitor code of a message text when no message callback is set.
inline constexpr std::int32_t kMonitorMessage = PX_MONITOR_MESSAGE;

// Formats and sends the text; nothing when the object is not a calibration
// object or neither callback is set.
void ScannerMessage(PXHANDLE object, const char* format, ...) __attribute__((format(printf, 2, 3)));
