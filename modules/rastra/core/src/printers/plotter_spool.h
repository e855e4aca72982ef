// The temporary file a plotter writer (Versatec, CCRF, Océ) can make its
// stream in, to be copied to the output at the close.
#pragma once

#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"

namespace plotter {

class Spool {
 public:
  // Makes the temporary file: false when it cannot be made.
  bool Open();
  // Closes and removes it (nothing when none is open).
  void Close();

  bool is_open() const { return file_ != nullptr; }
  std::FILE* file() const { return file_; }

  // Writes `count` bytes (none when 0 or less) into the spool when it is
  // open, else to `out` through the output sink: 0, or error 23 when not
  // every byte is taken.
  int Put(std::FILE* out, const void* bytes, int64_t count);

  // Copies the spool from its start to `out` through the output sink, in
  // writes of `block` bytes (none when 0 or less) read into `buffer`: 0,
  // error 23 when a read or a write fails, 17 when memory is short.
  int CopyTo(std::FILE* out, ci_buf& buffer, int64_t block);

 private:
  std::FILE* file_ = nullptr;
  char name_[4096] = {};
};

}  // namespace plotter
