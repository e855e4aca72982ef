// Global memory blocks over malloc, with a table of the live handles.
#include "pf/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  void* data = nullptr;  // null for a movable block of 0 bytes
  bool movable = false;
  DWORD locks = 0;
  SIZE_T size = 0;
};

// Movable handles are small numbers with the low bits 0b0100, so they never
// equal a fixed block's pointer (malloc gives at least 8-byte alignment).
constexpr std::uintptr_t kMovableTag = 0x4;
constexpr unsigned kMovableShift = 4;

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> blocks;
  std::uintptr_t nextMovable = 1;
};

Table& State() {
  static Table* table = new Table;  // lives until exit; blocks may be freed late
  return *table;
}

// The block of a handle, or null (last error ERROR_INVALID_HANDLE). The
// caller holds the table's mutex.
Block* Find(Table& table, HGLOBAL memory) {
  auto it = table.blocks.find(reinterpret_cast<std::uintptr_t>(memory));
  if (it != table.blocks.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  const bool movable = (flags & GMEM_MOVEABLE) != 0;
  const bool zero = (flags & GMEM_ZEROINIT) != 0;
  void* data = nullptr;
  if (bytes > 0 || !movable) {
    // A fixed block of 0 bytes still needs an address of its own.
    const SIZE_T size = bytes > 0 ? bytes : 1;
    data = zero ? std::calloc(size, 1) : std::malloc(size);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  Table& table = State();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::uintptr_t key;
  if (movable) {
    key = (table.nextMovable++ << kMovableShift) | kMovableTag;
  } else {
    key = reinterpret_cast<std::uintptr_t>(data);
  }
  table.blocks[key] = Block{data, movable, 0, bytes};
  return reinterpret_cast<HGLOBAL>(key);
}

LPVOID GlobalLock(HGLOBAL memory) {
  Table& table = State();
  std::lock_guard<std::mutex> lock(table.mutex);
  Block* found = Find(table, memory);
  if (!found) return nullptr;
  Block& block = *found;
  if (!block.movable) return block.data;
  if (!block.data) return nullptr;  // a movable block of 0 bytes
  ++block.locks;
  return block.data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  Table& table = State();
  std::lock_guard<std::mutex> lock(table.mutex);
  Block* found = Find(table, memory);
  if (!found) return FALSE;
  Block& block = *found;
  if (!block.movable) return TRUE;
  if (block.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block.locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (!memory) return nullptr;
  void* data = nullptr;
  {
    Table& table = State();
    std::lock_guard<std::mutex> lock(table.mutex);
    Block* block = Find(table, memory);
    if (!block) return memory;
    data = block->data;
    table.blocks.erase(reinterpret_cast<std::uintptr_t>(memory));
  }
  std::free(data);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  Table& table = State();
  std::lock_guard<std::mutex> lock(table.mutex);
  Block* found = Find(table, memory);
  return found ? found->size : 0;
}
