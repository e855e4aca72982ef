// The back ends of the raw spooler: one object per open printer handle.
#pragma once

#include <memory>
#include <string>

#include "pf/win_types.h"

namespace pf::print {

class SpoolPrinter {
 public:
  virtual ~SpoolPrinter() = default;
  // Starts a raw document; the job id, or 0 with the last error set.
  virtual DWORD StartDoc(const std::string& document) = 0;
  // Sends bytes of the open document (see WritePrinter).
  virtual BOOL Write(const BYTE* bytes, DWORD count, DWORD* written) = 0;
  // Hands the document to the queue.
  virtual BOOL EndDoc() = 0;
  // Drops the open document.
  virtual void Cancel() = 0;

  bool documentOpen = false;
};

// The recorder of PF_SPOOL_RECORD: any non-empty printer name.
std::unique_ptr<SpoolPrinter> OpenRecordPrinter(const std::string& folder, const std::string& name);
// A CUPS destination; null with the last error set.
std::unique_ptr<SpoolPrinter> OpenCupsPrinter(const std::string& name);

// The recorder's job limit (negative: none).
LONGLONG RecordJobLimit();

// Printable form of a name for a record header: control bytes become '?'.
std::string PrintableName(const std::string& text);

}  // namespace pf::print
