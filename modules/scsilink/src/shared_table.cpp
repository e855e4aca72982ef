// The shared device table in POSIX shared memory.
#include "shared_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace scsilink {

namespace {

struct Attachment {
  std::mutex mutex;  // guards the fields below within this process
  bool registeredForkHandlers = false;
  std::string name;
  int fd = -1;      // the table object; holds this process's shared flock
  int forkFd = -1;  // the child's own lock, prepared while forking
  SharedTable* table = nullptr;
};

Attachment& State() {
  static Attachment* state = new Attachment;  // used until the last destructor runs
  return *state;
}

// Opens and locks the gate that serialises attaching and leaving. A gate that
// its last user removed while this process waited for it is opened afresh.
int LockGate(const std::string& name) {
  const std::string gateName = name + ".lock";
  for (;;) {
    const int fd = shm_open(gateName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (FlockRetrying(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0) {
      close(fd);
      return -1;
    }
    if (st.st_nlink > 0) return fd;
    close(fd);
  }
}

bool InitMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  const bool ok = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                  pthread_mutex_init(mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  return ok;
}

// Attaches under the gate; the caller holds State().mutex.
SharedTable* AttachLocked(Attachment& state) {
  const std::string name = TableName();
  const int gate = LockGate(name);
  if (gate < 0) return nullptr;
  SharedTable* table = nullptr;
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const bool alone = FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0;
    // Alone: the table starts from zero whatever an ended process left.
    bool sized = true;
    if (alone) sized = ftruncate(fd, 0) == 0 && ftruncate(fd, sizeof(SharedTable)) == 0;
    struct stat st {};
    if (sized && fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(SharedTable))) {
      void* map = mmap(nullptr, sizeof(SharedTable), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) table = static_cast<SharedTable*>(map);
    }
    if (table && alone && !InitMutex(&table->mutex)) {
      munmap(table, sizeof(SharedTable));
      table = nullptr;
    }
    // Nobody else can take the lock between the exclusive and the shared
    // lock: that needs the gate.
    if (table && FlockRetrying(fd, LOCK_SH) != 0) {
      munmap(table, sizeof(SharedTable));
      table = nullptr;
    }
    if (table) {
      state.fd = fd;
      state.name = name;
      state.table = table;
    } else {
      close(fd);
    }
  }
  close(gate);
  return table;
}

// A forked child must hold a lock of its own: the lock of the inherited
// descriptor is the parent's, and would be shared with it.
void PrepareFork() {
  Attachment& state = State();
  state.mutex.lock();
  if (!state.table) return;
  const int fd = shm_open(state.name.c_str(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (FlockRetrying(fd, LOCK_SH) != 0) {
    close(fd);
    return;
  }
  state.forkFd = fd;
}

void ParentAfterFork() {
  Attachment& state = State();
  // The child keeps the prepared lock; closing the parent's copy of the
  // descriptor does not release it.
  if (state.forkFd >= 0) close(state.forkFd);
  state.forkFd = -1;
  state.mutex.unlock();
}

void ChildAfterFork() {
  Attachment& state = State();
  if (state.table && state.forkFd >= 0) {
    close(state.fd);
    state.fd = state.forkFd;
  }
  state.forkFd = -1;
  state.mutex.unlock();
}

}  // namespace

int FlockRetrying(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

std::string TableName() {
  const char* name = std::getenv("PF_SCSILINK_SHM");
  std::string result = "/";
  if (name && *name) {
    for (const char* p = name; *p; ++p) {
      if (p == name && *p == '/') continue;
      result += *p == '/' ? '_' : *p;
    }
  } else {
    result += "scsilink-table-" + std::to_string(getuid());
  }
  return result;
}

SharedTable* Table() {
  Attachment& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.registeredForkHandlers) {
    pthread_atfork(PrepareFork, ParentAfterFork, ChildAfterFork);
    state.registeredForkHandlers = true;
  }
  if (state.table) return state.table;
  return AttachLocked(state);
}

void DetachTable() {
  Attachment& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.table) return;
  const int gate = LockGate(state.name);
  munmap(state.table, sizeof(SharedTable));
  state.table = nullptr;
  // The last process to leave removes both names; a process waiting for the
  // gate sees that and opens a new one.
  if (gate >= 0 && FlockRetrying(state.fd, LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(state.name.c_str());
    shm_unlink((state.name + ".lock").c_str());
  }
  close(state.fd);
  state.fd = -1;
  if (gate >= 0) close(gate);
}

TableLock::TableLock(SharedTable* table) : table_(table) {
  const int result = pthread_mutex_lock(&table_->mutex);
  if (result == EOWNERDEAD) {
    // A process died holding the lock; the table's integers stay usable.
    pthread_mutex_consistent(&table_->mutex);
  } else if (result != 0) {
    table_ = nullptr;
  }
}

TableLock::~TableLock() {
  if (table_) pthread_mutex_unlock(&table_->mutex);
}

}  // namespace scsilink
