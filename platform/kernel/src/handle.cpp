// The process-wide table of kernel object handles.
#include "pf/handle.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "pf/win_errors.h"

PfKernelObject::~PfKernelObject() = default;

namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<PfKernelObject>> objects;
  // Values grow by 4 and are never reused; they start above the first page so
  // that a handle taken for a pointer faults at once.
  std::uintptr_t next = 0x10000;
};

HandleTable& Table() {
  // Never destroyed: threads may still close handles while the process ends.
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE PfInsertHandle(std::shared_ptr<PfKernelObject> object) {
  if (!object) return nullptr;
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<PfKernelObject> PfLookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  {
    std::lock_guard<std::mutex> guard(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it != table.objects.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::shared_ptr<PfKernelObject> object;  // released after the table's lock
  {
    std::lock_guard<std::mutex> guard(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it != table.objects.end()) {
      object = std::move(it->second);
      table.objects.erase(it);
    }
  }
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
