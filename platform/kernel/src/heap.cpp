// Private heaps over the C allocator.
#include "pf/heap.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "pf/handle.h"
#include "pf/win_errors.h"

namespace {

// Keeps private heaps as kernel objects whose blocks come from malloc and calloc. Each heap
// records its blocks and their requested sizes under its own mutex, which lets it enforce a
// maximum and reject pointers it did not hand out. The Heap functions find the heap by handle and
// forward to it; blocks still allocated are freed with the heap object.
class PfHeap : public PfKernelObject {
 public:
  explicit PfHeap(SIZE_T maximumSize) : maximumSize_(maximumSize) {}
  ~PfHeap() override {
    for (auto& [block, size] : blocks_) std::free(block);
  }

  LPVOID Allocate(SIZE_T bytes, bool zero) {
    std::lock_guard<std::mutex> guard(mutex_);
    // A maximum of 0 means no limit. Testing `bytes` first keeps the subtraction from wrapping:
    // with a maximum of 100 and 90 used, a request for 20 fails because 90 > 80.
    if (maximumSize_ != 0 && (bytes > maximumSize_ || used_ > maximumSize_ - bytes)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // One byte at least, so that every block is a distinct pointer.
    const SIZE_T taken = bytes == 0 ? 1 : bytes;
    void* block = zero ? std::calloc(taken, 1) : std::malloc(taken);
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    blocks_.emplace(block, bytes);
    used_ += bytes;
    return block;
  }

  BOOL Free(LPVOID block) {
    if (!block) return TRUE;
    std::lock_guard<std::mutex> guard(mutex_);
    // An unknown or already freed pointer stops here and never reaches std::free.
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    used_ -= found->second;
    std::free(found->first);
    blocks_.erase(found);
    return TRUE;
  }

 private:
  const SIZE_T maximumSize_;
  std::mutex mutex_;
  std::unordered_map<void*, SIZE_T> blocks_;
  SIZE_T used_ = 0;
};

}  // namespace

HANDLE HeapCreate(DWORD /*options*/, SIZE_T initialSize, SIZE_T maximumSize) {
  if (maximumSize != 0 && maximumSize < initialSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return PfInsertHandle(std::make_shared<PfHeap>(maximumSize));
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  const std::shared_ptr<PfHeap> object = PfLookupHandleAs<PfHeap>(heap);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object->Allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
}

BOOL HeapFree(HANDLE heap, DWORD /*flags*/, LPVOID block) {
  const std::shared_ptr<PfHeap> object = PfLookupHandleAs<PfHeap>(heap);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Free(block);
}

BOOL HeapDestroy(HANDLE heap) {
  // CloseHandle takes handles of every kind, so the type is checked first.
  if (!PfLookupHandleAs<PfHeap>(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(heap);
}
