// The records of one kind that are alive, so that a handle is known to be
// live before its memory is read: a destroyed or foreign handle is then
// refused without touching freed memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>

template <class Record>
class PxtLiveRecords {
 public:
  void Add(const Record* record) {
    std::lock_guard<std::mutex> guard(mutex_);
    live_.insert(record);
  }
  // False when the record was not alive.
  bool Remove(const Record* record) {
    std::lock_guard<std::mutex> guard(mutex_);
    return live_.erase(record) != 0;
  }
  bool Contains(const Record* record) const {
    if (!record) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    return live_.count(record) != 0;
  }
  // The record when it is alive and carries `magic`, else null.
  Record* Checked(Record* record, std::uint32_t magic) const {
    return Contains(record) && record->magic == magic ? record : nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const Record*> live_;
};
