// The shell's allocator and its items: an item is one SHITEMID holding a
// NUL-terminated file-system path, followed by the terminating zero size.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "pf/commdlg.h"

namespace {

// The blocks handed out, with their sizes, so that Free and GetSize know
// their own blocks and an item of the allocator is read within its block.
std::mutex g_lock;
std::map<void*, size_t>& Blocks() {
  static std::map<void*, size_t> blocks;
  return blocks;
}

void* Allocate(size_t size) {
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (!block) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  Blocks()[block] = size;
  return block;
}

void FreeBlock(void* block) {
  if (!block) return;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // A block the allocator never gave out is not freed.
    if (Blocks().erase(block) == 0) return;
  }
  std::free(block);
}

class ShellMalloc final : public IMalloc {
 public:
  void* Alloc(size_t size) override { return Allocate(size); }
  void* Realloc(void* block, size_t size) override {
    if (!block) return Allocate(size);
    const size_t old = GetSize(block);
    void* fresh = Allocate(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, std::min(old, size));
    FreeBlock(block);
    return fresh;
  }
  void Free(void* block) override { FreeBlock(block); }
  size_t GetSize(void* block) override {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = Blocks().find(block);
    return found == Blocks().end() ? static_cast<size_t>(-1) : found->second;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

ShellMalloc g_malloc;

// The size of the block holding `item` when the allocator gave it out, else
// 0 (unknown: the item's own sizes are trusted).
size_t KnownSize(const void* item) {
  std::lock_guard<std::mutex> lock(g_lock);
  const auto found = Blocks().find(const_cast<void*>(item));
  return found == Blocks().end() ? 0 : found->second;
}

}  // namespace

HRESULT SHGetMalloc(LPMALLOC* malloc) {
  if (!malloc) return static_cast<HRESULT>(0x80070057u);  // E_INVALIDARG
  *malloc = &g_malloc;
  return 0;
}

void PfShellFree(void* block) { FreeBlock(block); }

long PfShellLiveBlocks() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<long>(Blocks().size());
}

LPITEMIDLIST PfShellItemFromPath(LPCSTR path) {
  if (!path || !*path) return nullptr;
  const size_t length = std::strlen(path);
  // cb (2 bytes) + the path + NUL; then the terminating cb of 0.
  const size_t itemSize = 2 + length + 1;
  if (itemSize > 0xFFFF) return nullptr;
  auto* bytes = static_cast<unsigned char*>(Allocate(itemSize + 2));
  if (!bytes) return nullptr;
  bytes[0] = static_cast<unsigned char>(itemSize & 0xFF);
  bytes[1] = static_cast<unsigned char>(itemSize >> 8);
  std::memcpy(bytes + 2, path, length + 1);
  bytes[itemSize] = 0;
  bytes[itemSize + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path) {
  if (!path) return FALSE;
  path[0] = '\0';
  if (!item) return FALSE;
  const auto* bytes = reinterpret_cast<const unsigned char*>(item);
  const size_t block = KnownSize(item);
  if (block != 0 && block < 2) return FALSE;
  const size_t itemSize = static_cast<size_t>(bytes[0]) | (static_cast<size_t>(bytes[1]) << 8);
  // A path item: its size, a path, its NUL at the end, and the terminator.
  if (itemSize < 4) return FALSE;
  if (block != 0 && itemSize + 2 > block) return FALSE;
  if (bytes[itemSize] != 0 || bytes[itemSize + 1] != 0) return FALSE;
  const char* text = reinterpret_cast<const char*>(bytes + 2);
  const size_t length = strnlen(text, itemSize - 2);
  if (length != itemSize - 3 || text[0] != '/' || length >= static_cast<size_t>(MAX_PATH)) return FALSE;
  std::memcpy(path, text, length + 1);
  return TRUE;
}
