// The CUPS back end: a printer is a CUPS destination, a document a job with
// one raw document ("application/vnd.cups-raw"), so the queue passes the
// bytes to the device unfiltered. libcups is loaded when the first printer
// is opened; the server is the one libcups chooses (CUPS_SERVER, the client
// configuration, else the local scheduler).
#include <dlfcn.h>

#include <mutex>

#include "pf/win_errors.h"
#include "spool_backend.h"

namespace pf::print {
namespace {

// Sends raw documents to a CUPS queue over one HTTP connection per printer object. OpenCupsPrinter
// resolves the library's functions once, connects, checks that the destination exists and hands
// the connection to a CupsPrinter, whose destructor closes it. From there StartDoc creates a job
// and opens its document request, Write streams into that request, and EndDoc or Cancel finishes
// it, so the calls must come in that order. The CUPS types are only declared, since the code
// handles them through pointers.
struct http_t;
struct cups_dest_t;

constexpr int kHttpContinue = 100;  // http_status_t HTTP_STATUS_CONTINUE
constexpr int kIppOkLimit = 0x0100; // ipp_status_t below this: successful
constexpr int kAfUnspec = 0;
constexpr const char* kRawFormat = "application/vnd.cups-raw";

struct Cups {
  // True only when the whole table is bound; the pointers may be used only after it has been seen
  // true.
  bool loaded = false;
  http_t* (*httpConnect2)(const char*, int, void*, int, int, int, int, int*) = nullptr;
  void (*httpClose)(http_t*) = nullptr;
  const char* (*cupsServer)() = nullptr;
  int (*ippPort)() = nullptr;
  int (*cupsEncryption)() = nullptr;
  cups_dest_t* (*cupsGetNamedDest)(http_t*, const char*, const char*) = nullptr;
  void (*cupsFreeDests)(int, cups_dest_t*) = nullptr;
  int (*cupsCreateJob)(http_t*, const char*, const char*, int, void*) = nullptr;
  int (*cupsStartDocument)(http_t*, const char*, int, const char*, const char*, int) = nullptr;
  int (*cupsWriteRequestData)(http_t*, const char*, size_t) = nullptr;
  int (*cupsFinishDocument)(http_t*, const char*) = nullptr;
  int (*cupsCancelJob2)(http_t*, const char*, int, int) = nullptr;
};

// F is deduced from the field, so a field's declared signature must match the libcups function.
// The result lets the && chain in Library stop at the first missing symbol.
template <class F>
bool Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

const Cups& Library() {
  static Cups cups;
  static std::once_flag once;
  std::call_once(once, [] {
    // The library is not closed again, since the bound pointers are used for as long as the static
    // table lives. A failed load is final too, because call_once does not repeat a call that
    // returned normally.
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    cups.loaded = Bind(library, "httpConnect2", cups.httpConnect2) && Bind(library, "httpClose", cups.httpClose) &&
                  Bind(library, "cupsServer", cups.cupsServer) && Bind(library, "ippPort", cups.ippPort) &&
                  Bind(library, "cupsEncryption", cups.cupsEncryption) &&
                  Bind(library, "cupsGetNamedDest", cups.cupsGetNamedDest) &&
                  Bind(library, "cupsFreeDests", cups.cupsFreeDests) &&
                  Bind(library, "cupsCreateJob", cups.cupsCreateJob) &&
                  Bind(library, "cupsStartDocument", cups.cupsStartDocument) &&
                  Bind(library, "cupsWriteRequestData", cups.cupsWriteRequestData) &&
                  Bind(library, "cupsFinishDocument", cups.cupsFinishDocument) &&
                  Bind(library, "cupsCancelJob2", cups.cupsCancelJob2);
  });
  return cups;
}

class CupsPrinter : public SpoolPrinter {
 public:
  CupsPrinter(const Cups& cups, http_t* http, std::string name) : cups_(cups), http_(http), name_(std::move(name)) {}
  ~CupsPrinter() override { cups_.httpClose(http_); }

  DWORD StartDoc(const std::string& document) override {
    job_ = cups_.cupsCreateJob(http_, name_.c_str(), document.c_str(), 0, nullptr);
    if (job_ <= 0) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return 0;
    }
    if (cups_.cupsStartDocument(http_, name_.c_str(), job_, document.c_str(), kRawFormat, 1) != kHttpContinue) {
      // The job already exists on the server here; without the cancel it would stay behind without
      // a document. Clearing job_ keeps a later Cancel away from it.
      cups_.cupsCancelJob2(http_, name_.c_str(), job_, 0);
      job_ = 0;
      SetLastError(ERROR_WRITE_FAULT);
      return 0;
    }
    return static_cast<DWORD>(job_);
  }

  BOOL Write(const BYTE* bytes, DWORD count, DWORD* written) override {
    // The block counts whole or not at all: on failure *written keeps the 0 that WritePrinter
    // stored before the call.
    if (cups_.cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes), count) != kHttpContinue) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    *written = count;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }

  BOOL EndDoc() override {
    const int status = cups_.cupsFinishDocument(http_, name_.c_str());
    // Cleared whatever the status says, so a Cancel after EndDoc does nothing.
    job_ = 0;
    if (status >= kIppOkLimit) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }

  void Cancel() override {
    if (job_ > 0) {
      // The document request is still open on the connection: finish it,
      // then cancel the job.
      cups_.cupsFinishDocument(http_, name_.c_str());
      cups_.cupsCancelJob2(http_, name_.c_str(), job_, 0);
      job_ = 0;
    }
  }

 private:
  // Refers to the static table in Library, so it outlasts the printer object.
  const Cups& cups_;
  http_t* http_;
  std::string name_;
  int job_ = 0;
};

}  // namespace

std::unique_ptr<SpoolPrinter> OpenCupsPrinter(const std::string& name) {
  const Cups& cups = Library();
  if (!cups.loaded) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  // Connects in blocking mode (the 1) and gives up after 30000 milliseconds.
  http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, kAfUnspec, cups.cupsEncryption(), 1,
                                   30000, nullptr);
  if (!http) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  // Looked up only to refuse an unknown name at opening instead of at the first document; the
  // record is freed at once and just the name is kept. No CupsPrinter owns the connection yet, so
  // the early return has to close it.
  cups_dest_t* dest = cups.cupsGetNamedDest(http, name.c_str(), nullptr);
  if (!dest) {
    cups.httpClose(http);
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  cups.cupsFreeDests(1, dest);
  return std::make_unique<CupsPrinter>(cups, http, name);
}

}  // namespace pf::print
