// The plotter writers' spool: a temporary file of the core's own, written
// with the runtime's write and copied back through the output sink.
#include "printers/plotter_spool.h"

#include "channel/ci_dispatch.h"
#include "printers/printer_rows.h"

CI_MODULE_ID("plotter_spool.cpp 1.0");

namespace plotter {

bool Spool::Open() {
  file_ = ci_tmpfile(name_, sizeof name_);
  return file_ != nullptr;
}

void Spool::Close() {
  if (file_) ci_tmpclose(file_, name_);
  file_ = nullptr;
}

int Spool::Put(std::FILE* out, const void* bytes, int64_t count) {
  if (!file_) return prn::put(out, bytes, count);
  if (count <= 0) return 0;
  const size_t n = static_cast<size_t>(count);
  return std::fwrite(bytes, 1, n, file_) == n ? 0 : ci_err(CI_E_DISK_FULL);
}

int Spool::CopyTo(std::FILE* out, ci_buf& buffer, int64_t block) {
  if (std::fflush(file_) != 0 || fseeko(file_, 0, SEEK_SET) != 0) return ci_err(CI_E_DISK_FULL);
  if (block <= 0) return 0;
  if (!ci_buf_reserve(buffer, static_cast<size_t>(block))) return ci_err(CI_E_MEMORY);
  const size_t size = static_cast<size_t>(block);
  for (;;) {
    const size_t n = std::fread(buffer.data, 1, size, file_);
    if (n > 0 && ci_fwrite(buffer.data, 1, static_cast<int64_t>(n), out) != static_cast<int64_t>(n))
      return ci_err(CI_E_DISK_FULL);
    if (n < size) break;
  }
  return std::ferror(file_) ? ci_err(CI_E_DISK_FULL) : 0;
}

}  // namespace plotter
