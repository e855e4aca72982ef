// SCSI printer output through the SCSI transport: the printer is chosen by
// the product identification of its standard inquiry data, and the module
// keeps its one scsilink handle (-1 when none). Printers are found only while
// a client holds the transport's library open.
#include <climits>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/ci_sinks.h"
#include "scsilink.h"

CI_MODULE_ID("winscsi.cpp 1.0");

namespace {

constexpr int kInquiryLength = 255;
constexpr int kProductOffset = 16;
constexpr int kProductLength = 16;

int g_printer = -1;
// This module opened the printer (and so closes it); a printer that was open
// already belongs to whoever opened it.
bool g_opened_here = false;

}  // namespace

int winscsi_open(const char* name) {
  g_printer = -1;
  g_opened_here = false;
  if (!name) return -1;
  const size_t length = std::strlen(name);
  if (length > static_cast<size_t>(kProductLength)) return -1;
  int handle = -1;
  int isOpen = 0;
  for (int first = 1; scanGetNextPrinter(&handle, &isOpen, first) == SCAN_OK; first = 0) {
    unsigned char inquiry[kInquiryLength] = {};
    if (scanInquiry(handle, inquiry, kInquiryLength) != SCAN_OK) continue;
    if (std::memcmp(inquiry + kProductOffset, name, length) != 0) continue;
    if (!isOpen) {
      if (scanOpenPrinter(handle) != SCAN_OK) return -1;
      g_opened_here = true;
    }
    g_printer = handle;
    return 0;
  }
  return -1;
}

int64_t winscsi_write(const void* bytes, int64_t size, int64_t count) {
  if (g_printer < 0 || !bytes || size <= 0 || count <= 0) return 0;
  const int64_t total = size * count;
  if (total > INT_MAX) return 0;
  if (scanPrintPrint(g_printer, static_cast<unsigned char*>(const_cast<void*>(bytes)), static_cast<int>(total)) !=
      SCAN_OK)
    return 0;
  return total;
}

int winscsi_close() {
  const int handle = g_printer;
  const bool mine = g_opened_here;
  g_printer = -1;
  g_opened_here = false;
  if (handle < 0) return SCAN_ERR_NOT_OPEN;
  return mine ? scanClosePrinter(handle) : SCAN_OK;
}

int winscsi_ready() { return scanTestUnitReady(g_printer); }

int winscsi_inquiry(uint8_t* buffer, int length) { return scanInquiry(g_printer, buffer, length); }

int winscsi_inquiry_page(uint8_t* buffer, int length, int page) {
  return scanInquiryPage(g_printer, buffer, length, page);
}

int winscsi_format(uint8_t* bytes, int formatCode, int length) {
  return scanPrintFormat(g_printer, bytes, formatCode, length);
}

int winscsi_print(uint8_t* bytes, int length) { return scanPrintPrint(g_printer, bytes, length); }

int winscsi_stop() { return scanPrintStop(g_printer); }

int ci_scsi_printer(char* name, int first) {
  if (!name) return -1;
  int handle = -1;
  int isOpen = 0;
  if (scanGetNextPrinter(&handle, &isOpen, first ? 1 : 0) != SCAN_OK) return -1;
  unsigned char inquiry[kInquiryLength] = {};
  if (scanInquiry(handle, inquiry, kInquiryLength) != SCAN_OK) return -1;
  std::memcpy(name, inquiry + kProductOffset, kProductLength);
  name[kProductLength] = 0;
  return 0;
}
