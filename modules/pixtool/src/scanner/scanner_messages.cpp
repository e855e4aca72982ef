// The message path of the calibration object.
#include "scanner/scanner_messages.h"

#include <cstdarg>
#include <cstdio>

#include "oc_scanner_system_data.h"

void ScannerMessage(PXHANDLE object, const char* format, ...) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || format == nullptr) return;
  char text[kScannerMessageSize];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf cuts a longer text at kScannerMessageSize - 1 characters.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (data->message != nullptr) {
    data->message(data->messageUser, text);
  } else if (data->monitor != nullptr) {
    data->monitor(object, kMonitorMessage, reinterpret_cast<PxParam>(text), data->monitorUser);
  }
}
