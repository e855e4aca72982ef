// The read buffer of the scan line reader: one block, replaced by each
// successful allocation, kept to the end of the process.
#include <cstdlib>
#include <mutex>

#include "pf/optix.h"

namespace {

struct ReadBuffer {
  std::mutex lock;
  void* block = nullptr;
  std::int32_t size = 0;
};

ReadBuffer& TheReadBuffer() {
  static ReadBuffer* buffer = new ReadBuffer;
  return *buffer;
}

}  // namespace

extern "C" {

std::int32_t oxReadProc_BufferAlloc(std::int32_t size) {
  if (size <= 0) return OX_BUFFER_REFUSED;
  void* block = std::malloc(static_cast<std::size_t>(size));
  if (block == nullptr) return OX_BUFFER_NO_MEMORY;
  ReadBuffer& buffer = TheReadBuffer();
  std::lock_guard<std::mutex> guard(buffer.lock);
  std::free(buffer.block);
  buffer.block = block;
  buffer.size = size;
  return OX_BUFFER_OK;
}

std::int32_t oxReadProc_BufferSize() {
  ReadBuffer& buffer = TheReadBuffer();
  std::lock_guard<std::mutex> guard(buffer.lock);
  return buffer.size;
}

}  // extern "C"
