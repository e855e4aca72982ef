// The process-wide id table: a map from id to (kind, pointer) under one lock;
// ids are counted up from 1 and never handed out twice.
#include "pf/idtable.h"

#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

// Hands out numeric ids for pointers and finds the pointer again by id, under a kind that must
// match unless PF_ID_ANY is asked for. PfIdAdd stores an entry, PfIdGet looks it up, and
// PfIdRelease removes it and returns the pointer; the table does not free what the pointer refers
// to.
struct Entry {
  PfIdKind kind;
  void* pointer;
};

struct Table {
  std::mutex lock;
  std::unordered_map<DWORD, Entry> live;
  DWORD last = 0;
};

Table& TheTable() {
  static Table* table = new Table;  // lives to the end of the process, for late releases
  return *table;
}

bool KindMatches(PfIdKind asked, PfIdKind kind) { return asked == PF_ID_ANY || asked == kind; }

}  // namespace

DWORD PfIdAdd(PfIdKind kind, void* pointer) {
  if (pointer == nullptr || kind == PF_ID_ANY) return 0;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // Stops at the largest DWORD instead of wrapping to 0, which means no id, and then on to ids
  // that may be live.
  if (t.last == std::numeric_limits<DWORD>::max()) return 0;
  const DWORD id = ++t.last;
  t.live.emplace(id, Entry{kind, pointer});
  return id;
}

void* PfIdGet(PfIdKind kind, DWORD id) {
  if (id == 0) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.live.find(id);
  if (it == t.live.end() || !KindMatches(kind, it->second.kind)) return nullptr;
  return it->second.pointer;
}

PfIdKind PfIdKindOf(DWORD id) {
  if (id == 0) return PF_ID_ANY;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.live.find(id);
  return it == t.live.end() ? PF_ID_ANY : it->second.kind;
}

void* PfIdRelease(PfIdKind kind, DWORD id) {
  if (id == 0) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.live.find(id);
  if (it == t.live.end() || !KindMatches(kind, it->second.kind)) return nullptr;
  // Read before the erase, which invalidates the iterator.
  void* pointer = it->second.pointer;
  t.live.erase(it);
  return pointer;
}

DWORD PfIdFind(PfIdKind kind, const void* pointer) {
  if (pointer == nullptr) return 0;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // The map has no order, so the whole of it is scanned and the lowest id wins when one pointer
  // was added more than once.
  DWORD best = 0;
  for (const auto& [id, entry] : t.live)
    if (entry.pointer == pointer && KindMatches(kind, entry.kind) && (best == 0 || id < best)) best = id;
  return best;
}
