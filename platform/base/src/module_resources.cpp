// The registry of the resource tables of the loaded modules.
#include "pf/module_resources.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "pf/win_errors.h"

namespace {

// Lets modules register sorted tables of resources and looks entries up by module, type and id.
// Registration checks the tables first, so that the binary search in FindInTable can rely on their
// order. The registry keeps the caller's pointers rather than copies, so the tables must stay
// valid and unchanged while registered and for as long as returned entries are in use. Lookups
// share the mutex; registering and unregistering take it exclusively.
struct Registration {
  HMODULE module;
  const PfResourceTable* tables;
  std::size_t count;
};

struct Registry {
  std::shared_mutex mutex;
  std::vector<Registration> registrations;
};

// Never destroyed: modules unregister from static destructors, which may run
// after the destructors of this library's own statics at program exit.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

UINT EntryId(const PfResourceTable& table, std::size_t index) {
  // Every entry type begins with its UINT id.
  return *reinterpret_cast<const UINT*>(static_cast<const unsigned char*>(table.entries) +
                                        index * table.entrySize);
}

// Ids must rise strictly, so duplicates fail too: 10, 20, 20 is refused at the last pair. An entry
// smaller than a UINT could not hold the id that EntryId reads.
bool IsWellFormed(const PfResourceTable& table) {
  if (table.count == 0) return true;
  if (!table.entries || table.entrySize < sizeof(UINT)) return false;
  for (std::size_t i = 1; i < table.count; ++i) {
    if (EntryId(table, i - 1) >= EntryId(table, i)) return false;
  }
  return true;
}

const void* FindInTable(const PfResourceTable& table, UINT id) {
  std::size_t low = 0;
  std::size_t high = table.count;
  // The id, if present, lies in [low, high). Looking for 30 in 10, 20, 30 tries index 1, sets low
  // to 2 and finds it there.
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const UINT found = EntryId(table, middle);
    if (found == id) {
      return static_cast<const unsigned char*>(table.entries) + middle * table.entrySize;
    }
    if (found < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

HMODULE ProgramModule() {
  static const HMODULE program = PfProgramModule();
  return program;
}

}  // namespace

BOOL PfRegisterModuleResources(HMODULE module, const PfResourceTable* tables, std::size_t count) {
  if (!module || (count > 0 && !tables)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsWellFormed(tables[i])) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
  }
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  registry.registrations.push_back({module, tables, count});
  return TRUE;
}

void PfUnregisterModuleResources(HMODULE module, const PfResourceTable* tables) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  auto& list = registry.registrations;
  // Matches on both the module and the table pointer and removes the first such registration; an
  // unknown pair is ignored.
  auto found = std::find_if(list.begin(), list.end(), [&](const Registration& r) {
    return r.module == module && r.tables == tables;
  });
  if (found != list.end()) list.erase(found);
}

const void* PfFindResource(HMODULE module, UINT type, UINT id) {
  if (!module) module = ProgramModule();
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.mutex);
  for (const Registration& registration : registry.registrations) {
    if (registration.module != module) continue;
    for (std::size_t i = 0; i < registration.count; ++i) {
      const PfResourceTable& table = registration.tables[i];
      if (table.type != type) continue;
      // A miss goes on to later tables, since a module may have several of one type; the earliest
      // registered match wins.
      if (const void* entry = FindInTable(table, id)) return entry;
    }
  }
  return nullptr;
}

const char* PfFindResourceString(HMODULE module, UINT id) {
  const auto* entry = static_cast<const PfStringResource*>(PfFindResource(module, PF_RT_STRING, id));
  return entry ? entry->text : nullptr;
}
