// The raw printer spooler: jobs of printer-language bytes sent to a printer
// queue unchanged (data type "RAW").
//
// Back ends: CUPS (libcups, loaded at run time), where a printer is a CUPS
// destination and a document a raw job; or, while PF_SPOOL_RECORD names a
// folder, a recorder that accepts any printer name and writes each finished
// job into a file of that folder:
//
//   printer: <printer name>\n
//   document: <document name>\n
//   datatype: RAW\n
//   bytes: <count>\n
//   \n
//   <the job's bytes>
//
// The file is named "job-<process>-<serial>.spl" and appears complete when
// EndDocPrinter returns. Control bytes of the names are written as '?'.
#pragma once

#include <string>
#include <vector>

#include "pf/win_types.h"
#include "pf_print_export.h"

struct PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  void* pDevMode;
  DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSA = PRINTER_DEFAULTSA*;

struct DOC_INFO_1A {
  LPSTR pDocName;
  LPSTR pOutputFile;
  LPSTR pDatatype;
};

// Opens a printer by name; the defaults are not used. FALSE with
// ERROR_INVALID_PRINTER_NAME when there is no such printer (CUPS), or for an
// empty name.
PF_PRINT_API BOOL OpenPrinterA(LPCSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults);
// Starts a document: level 1 only, data type "RAW" (or none). The job id, or
// 0 with the last error set.
PF_PRINT_API DWORD StartDocPrinterA(HANDLE printer, DWORD level, LPBYTE docInfo);
// Sends bytes of the document. *written says how many were taken, which
// may be fewer than given: the last error is then ERROR_INSUFFICIENT_BUFFER
// (the back end takes no more in one call), ERROR_DISK_FULL or
// ERROR_NO_SPOOL_SPACE (no room for the job); 0 when all were taken.
PF_PRINT_API BOOL WritePrinter(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written);
// Pages are not kept apart in raw jobs: succeeds, also when no page was started.
PF_PRINT_API BOOL EndPagePrinter(HANDLE printer);
// Ends the document: the job is handed to the queue (or recorded).
PF_PRINT_API BOOL EndDocPrinter(HANDLE printer);
// Closes the printer; a document still open is cancelled.
PF_PRINT_API BOOL ClosePrinter(HANDLE printer);

// Test hooks: the number of printer handles open in this process; and, for
// the recorder, the most bytes one job may hold (negative: no limit) before
// WritePrinter answers ERROR_NO_SPOOL_SPACE.
PF_PRINT_API int PfSpoolerOpenHandles();
PF_PRINT_API void PfSpoolerSetJobLimitForTesting(LONGLONG bytes);

// A job as the recorder wrote it.
struct PfSpoolJob {
  std::string printer;
  std::string document;
  std::string datatype;
  std::vector<BYTE> data;
};
// Reads a recorded job file; false when it is not one.
PF_PRINT_API bool PfSpoolReadJob(const std::string& path, PfSpoolJob& job);
// The recorded job files of a folder, oldest first.
PF_PRINT_API std::vector<std::string> PfSpoolListJobs(const std::string& folder);
