// An anonymous memory file holding a fuzz input, opened by the code under
// test through its /proc path, for targets whose readers take a file name.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace suite_fuzz {

class MemFile {
 public:
  // A file holding exactly the `size` bytes of `data`; aborts when it cannot be made.
  MemFile(const char* name, const std::uint8_t* data, std::size_t size) : fd_(memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    if (size > 0 && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemFile() { close(fd_); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  int fd_;
  std::string path_;
};

}  // namespace suite_fuzz
