// The raw spooler's entry points: printer handles over the back ends.
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>

#include "pf/spooler.h"
#include "pf/win_errors.h"
#include "spool_backend.h"

namespace pf::print {
namespace {

// Maps the Windows printer calls onto the back end chosen at opening. A handle is the address of
// its SpoolPrinter and counts as valid only while it is in g_handles, which g_mutex guards:
// OpenPrinterA inserts it, ClosePrinter removes and deletes it. In between, documentOpen keeps the
// back end's calls in order, since it is set by StartDocPrinterA, required by WritePrinter and
// cleared by EndDocPrinter.
std::mutex g_mutex;
std::set<SpoolPrinter*> g_handles;
std::atomic<LONGLONG> g_jobLimit{-1};

// Compares the handle as an address only, so an unknown one is refused without being dereferenced.
SpoolPrinter* Lookup(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* printer = static_cast<SpoolPrinter*>(handle);
  return g_handles.count(printer) ? printer : nullptr;
}

SpoolPrinter* Checked(HANDLE handle) {
  SpoolPrinter* printer = Lookup(handle);
  if (!printer) SetLastError(ERROR_INVALID_HANDLE);
  return printer;
}

}  // namespace

LONGLONG RecordJobLimit() { return g_jobLimit.load(); }

std::string PrintableName(const std::string& text) {
  std::string out = text;
  // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20
  // and turn UTF-8 names into question marks. "Plotter\n2" becomes "Plotter?2", which keeps a
  // header entry on one line.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace pf::print

using namespace pf::print;

BOOL OpenPrinterA(LPCSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults) {
  (void)defaults;
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = nullptr;
  if (!printerName || !*printerName) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  // Read at each opening, so a change affects only handles opened later; an empty value counts as
  // unset.
  const char* folder = std::getenv("PF_SPOOL_RECORD");
  std::unique_ptr<SpoolPrinter> opened =
      folder && *folder ? OpenRecordPrinter(folder, printerName) : OpenCupsPrinter(printerName);
  if (!opened) return FALSE;
  SpoolPrinter* handle = opened.release();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handles.insert(handle);
  }
  *printer = handle;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD StartDocPrinterA(HANDLE handle, DWORD level, LPBYTE docInfo) {
  SpoolPrinter* printer = Checked(handle);
  if (!printer) return 0;
  if (level != 1 || !docInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (printer->documentOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* info = reinterpret_cast<const DOC_INFO_1A*>(docInfo);
  // A null or empty datatype passes, as does "raw" in any case; another one, such as "TEXT", is
  // refused.
  if (info->pDatatype && *info->pDatatype && strcasecmp(info->pDatatype, "RAW") != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD job = printer->StartDoc(info->pDocName ? info->pDocName : "");
  // On 0 the back end has set the last error, and the flag stays clear so that another start can
  // be tried.
  if (job != 0) {
    printer->documentOpen = true;
    SetLastError(ERROR_SUCCESS);
  }
  return job;
}

BOOL WritePrinter(HANDLE handle, LPVOID bytes, DWORD count, LPDWORD written) {
  // Zeroed before the checks, so a refused call also reports nothing written.
  if (written) *written = 0;
  SpoolPrinter* printer = Checked(handle);
  if (!printer) return FALSE;
  if (!written || (count > 0 && !bytes) || !printer->documentOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (count == 0) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  return printer->Write(static_cast<const BYTE*>(bytes), count, written);
}

// Pages have no meaning in a raw stream, so only the handle is checked.
BOOL EndPagePrinter(HANDLE handle) {
  if (!Checked(handle)) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL EndDocPrinter(HANDLE handle) {
  SpoolPrinter* printer = Checked(handle);
  if (!printer) return FALSE;
  if (!printer->documentOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared before the back end runs: even if EndDoc fails, the handle can start a new document
  // and ClosePrinter does not cancel this one.
  printer->documentOpen = false;
  return printer->EndDoc();
}

BOOL ClosePrinter(HANDLE handle) {
  // Looked up and erased under one lock, so of two closes of the same handle only one gets the
  // object. Cancel and delete run after the lock is released, as they may wait for a server.
  SpoolPrinter* printer = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* candidate = static_cast<SpoolPrinter*>(handle);
    auto found = g_handles.find(candidate);
    if (found != g_handles.end()) {
      printer = candidate;
      g_handles.erase(found);
    }
  }
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (printer->documentOpen) printer->Cancel();
  delete printer;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

int PfSpoolerOpenHandles() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_handles.size());
}

// Takes effect at the next recorded write, even within an open document, because RecordPrinter
// reads the limit anew each time.
void PfSpoolerSetJobLimitForTesting(LONGLONG bytes) { g_jobLimit.store(bytes); }
