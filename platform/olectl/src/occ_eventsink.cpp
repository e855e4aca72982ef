// Event sink maps: every class's map is entered at start-up with its base
// class, so that an event finds the map of the most derived class of its
// host that names it.
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "pf/afxdisp.h"

namespace {

struct SinkMap {
  std::type_index base;
  const PfEventSinkEntries& (*entries)();
  bool (*isA)(CWnd*);
};

std::mutex& MapsLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<std::type_index, SinkMap>& Maps() {
  static std::unordered_map<std::type_index, SinkMap> maps;
  return maps;
}

// How many classes with a map lie above `type` (the map's own depth).
int Depth(const std::unordered_map<std::type_index, SinkMap>& maps, std::type_index type) {
  int depth = 0;
  for (auto it = maps.find(type); it != maps.end() && depth < 64; it = maps.find(it->second.base)) ++depth;
  return depth;
}

}  // namespace

PfEventSinkRegistrar::PfEventSinkRegistrar(const std::type_info& type, const std::type_info& base,
                                           const PfEventSinkEntries& (*entries)(), bool (*isA)(CWnd*))
    : type_(type), entries_(entries) {
  std::lock_guard<std::mutex> guard(MapsLock());
  Maps().try_emplace(std::type_index(type), SinkMap{std::type_index(base), entries, isA});
}

PfEventSinkRegistrar::~PfEventSinkRegistrar() {
  std::lock_guard<std::mutex> guard(MapsLock());
  auto& maps = Maps();
  const auto it = maps.find(std::type_index(type_));
  if (it != maps.end() && it->second.entries == entries_) maps.erase(it);
}

const PfEventSinkEntry* PfFindEventSinkEntry(CWnd* host, UINT controlId, DISPID dispid) {
  if (!host) return nullptr;
  std::vector<std::pair<int, const SinkMap*>> candidates;
  {
    std::lock_guard<std::mutex> guard(MapsLock());
    for (const auto& [type, map] : Maps())
      if (map.isA(host)) candidates.emplace_back(Depth(Maps(), type), &map);
  }
  const PfEventSinkEntry* found = nullptr;
  int foundDepth = -1;
  for (const auto& [depth, map] : candidates) {
    if (depth <= foundDepth) continue;
    for (const PfEventSinkEntry& entry : map->entries())
      if (entry.controlId == controlId && entry.dispid == dispid) {
        found = &entry;
        foundDepth = depth;
        break;
      }
  }
  return found;
}
