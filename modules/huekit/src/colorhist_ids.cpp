// The process-wide table of live colour histograms and their 32-bit ids.
//
// A LUT handle crosses controls as a 32-bit integer, which cannot hold a
// pointer; the table gives each record an id while it lives. It also lets the
// checking functions tell a live record from a destroyed one without reading
// freed memory. Worker threads create and look up handles, so the table is
// locked.
#include "colorhist_internal.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<const ColorHist*, DWORD> ids;
  std::unordered_map<DWORD, ColorHist*> records;
  DWORD next = 1;
};

// Never destroyed: handles may be released by other libraries' static
// destructors after this library's have run.
HandleTable& table() {
  static HandleTable* t = new HandleTable;
  return *t;
}

}  // namespace

namespace huekit {

DWORD registerHandle(ColorHist* h) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  try {
    // Ids run upwards and skip 0 and every id still in use, so an id is not
    // given twice while its record lives.
    DWORD id = t.next;
    while (id == 0 || t.records.count(id)) ++id;
    t.records.emplace(id, h);
    try {
      t.ids.emplace(h, id);
    } catch (const std::bad_alloc&) {
      t.records.erase(id);
      return 0;
    }
    t.next = id + 1;
    return id;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool retireHandle(ColorHist* h) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.ids.find(h);
  if (it == t.ids.end() || h->magic != COLORHIST_MAGIC) return false;
  t.records.erase(it->second);
  t.ids.erase(it);
  return true;
}

bool isLive(ColorHist* h) {
  if (!h) return false;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.ids.count(h) && h->magic == COLORHIST_MAGIC;
}

}  // namespace huekit

extern "C" {

DWORD ColorHistGetId(ColorHist* h) {
  if (!h) return 0;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.ids.find(h);
  if (it == t.ids.end() || h->magic != COLORHIST_MAGIC) return 0;
  return it->second;
}

ColorHist* ColorHistFromId(DWORD id) {
  if (id == 0) return nullptr;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.records.find(id);
  if (it == t.records.end() || it->second->magic != COLORHIST_MAGIC) return nullptr;
  return it->second;
}

}  // extern "C"
