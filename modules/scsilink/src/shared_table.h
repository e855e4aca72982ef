// The device table shared by every process that uses the library.
//
// It lies in POSIX shared memory under a per-user name (PF_SCSILINK_SHM names
// another one) and holds 32-bit integers only, no addresses and no request
// blocks, beside a robust process-shared mutex. Every attached process holds
// a shared flock on the memory object; a process that gets the lock
// exclusively is alone and zeroes the table, so a process that crashed leaves
// no stale count behind. Attaching and leaving are serialised by a second
// object, the gate, which the last process to leave removes with the table.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <string>

namespace scsilink {

constexpr int kMaxAdapters = 8;
constexpr int kTargetsPerAdapter = 8;
constexpr int kMaxDevices = kMaxAdapters * kTargetsPerAdapter;

struct SharedEntry {
  std::int32_t target;
  std::int32_t adapter;
  std::int32_t lastAsc;
  std::int32_t deviceType;
  std::int32_t isOpen;
};

struct SharedTable {
  pthread_mutex_t mutex;
  std::int32_t openCount;
  SharedEntry entries[kMaxDevices];
};

// Relaxed atomic access to a field: commands of several threads and
// processes touch LastAsc and IsOpen without the mutex.
inline std::int32_t Get(const std::int32_t& field) { return __atomic_load_n(&field, __ATOMIC_RELAXED); }
inline void Set(std::int32_t& field, std::int32_t value) {
  __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

// The table of this process, attached on first use; null when the shared
// memory cannot be had.
SharedTable* Table();

// Leaves the table (at library unload; tests use it to change the name).
void DetachTable();

// The name of the shared memory object.
std::string TableName();

// flock, retried when a signal interrupts it.
int FlockRetrying(int fd, int operation);

// Holds the table's mutex; a holder that died is recovered from.
class TableLock {
 public:
  explicit TableLock(SharedTable* table);
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  SharedTable* table_;
};

}  // namespace scsilink
