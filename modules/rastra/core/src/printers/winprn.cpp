// Printer-queue output: raw printer-language documents through the spooler.
#include <string>

#include "channel/ci_channel.h"
#include "channel/ci_sinks.h"
#include "pf/spooler.h"
#include "pf/win_errors.h"

CI_MODULE_ID("winprn.cpp 1.0");

namespace {

std::string g_docname = "BXL_PRINT";
HANDLE g_printer = nullptr;
bool g_open = false;

// Rounds in a row in which the spooler takes nothing before a write gives up.
constexpr int kStalledRounds = 16;

}  // namespace

const char* winprn_docname(const char* name) {
  try {
    g_docname = name ? name : "";
  } catch (...) {
    return nullptr;
  }
  return g_docname.c_str();
}

int winprn_open(const char* printer) {
  DOC_INFO_1A info{};
  std::string docname = g_docname.empty() ? "BXL_PRINT" : g_docname;
  char datatype[] = "RAW";
  info.pDocName = docname.data();
  info.pOutputFile = nullptr;
  info.pDatatype = datatype;
  HANDLE handle = nullptr;
  if (!OpenPrinterA(printer, &handle, nullptr)) return -1;
  if (StartDocPrinterA(handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
    ClosePrinter(handle);
    return -1;
  }
  g_printer = handle;
  g_open = true;
  return 0;
}

int64_t winprn_write(const void* bytes, int64_t size, int64_t count) {
  if (!g_open || size <= 0 || count <= 0 || !bytes) return 0;
  const int64_t total = size * count;
  const auto* p = static_cast<const BYTE*>(bytes);
  int64_t taken = 0;
  int stalled = 0;
  while (taken < total) {
    SetLastError(ERROR_SUCCESS);
    const int64_t rest = total - taken;
    DWORD written = 0;
    WritePrinter(g_printer, const_cast<BYTE*>(p + taken), static_cast<DWORD>(rest > 0x40000000 ? 0x40000000 : rest),
                 &written);
    const DWORD error = GetLastError();
    taken += written;
    stalled = written == 0 ? stalled + 1 : 0;
    if (error != ERROR_SUCCESS && error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_DISK_FULL &&
        error != ERROR_NO_SPOOL_SPACE)
      break;
    if (stalled >= kStalledRounds) break;
  }
  return taken / size;
}

int winprn_close() {
  if (!g_open) return -1;
  g_open = false;
  HANDLE handle = g_printer;
  g_printer = nullptr;
  // The first step that fails ends the document; the printer is closed
  // whatever happened (a document left open is dropped by the close).
  bool ok = EndPagePrinter(handle) != FALSE;
  if (ok) ok = EndDocPrinter(handle) != FALSE;
  ok = (ClosePrinter(handle) != FALSE) && ok;
  return ok ? 0 : -1;
}
