// The shared table's life: zeroed when nobody has it, shared while anybody
// does, and its lock recovered from a process that died holding it.
#include <poll.h>
#include <signal.h>

#include "scsilink_fixture.h"

namespace scsilink::test {
namespace {

using SharedTableTest = ScsilinkTest;

// A child that attaches, does `work` and then waits until it is killed (or
// its alarm ends it, when the test never does), signalling through a pipe
// when it is ready; -1, with the child killed, when it is not ready within
// the limit.
template <class Work>
pid_t StartHoldingChild(Work work) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(static_cast<unsigned>(kWaitLimit.count()));
    close(ready[0]);
    work();
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    for (;;) pause();  // until killed; the alarm bounds it
  }
  close(ready[1]);
  pollfd readable{ready[0], POLLIN, 0};
  char byte = 0;
  const bool ok = poll(&readable, 1, static_cast<int>(kWaitLimit.count() * 1000)) == 1 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!ok) {
    ADD_FAILURE() << "the holding child did not get ready";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return ok ? pid : -1;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST_F(SharedTableTest, NameIsPerUserUnlessGiven) {
  std::string given = "/";
  given += std::getenv("PF_SCSILINK_SHM");
  EXPECT_EQ(given, TableName());
  setenv("PF_SCSILINK_SHM", "/a/b", 1);
  EXPECT_EQ("/a_b", TableName());
  unsetenv("PF_SCSILINK_SHM");
  EXPECT_EQ("/scsilink-table-" + std::to_string(getuid()), TableName());
}

TEST_F(SharedTableTest, FreshTableIsZeroAndSharedWithChildren) {
  SharedTable* table = Table();
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(0, Get(table->openCount));
  for (const SharedEntry& e : table->entries) {
    EXPECT_EQ(0, Get(e.deviceType));
    EXPECT_EQ(0, Get(e.isOpen));
  }
  Set(table->openCount, 3);
  EXPECT_EQ(0, InChild([] {
    SharedTable* child = Table();
    if (Get(child->openCount) != 3) return 1;
    Set(child->entries[9].lastAsc, 0x3B09);
    return 0;
  }));
  EXPECT_EQ(0x3B09, Get(table->entries[9].lastAsc));
}

TEST_F(SharedTableTest, TableLastsWhileAnotherProcessHoldsIt) {
  SharedTable* table = Table();
  Set(table->openCount, 7);
  // The child inherits the attachment and holds a lock of its own.
  const pid_t child = StartHoldingChild([] {});
  ASSERT_GT(child, 0);
  DetachTable();
  EXPECT_EQ(7, Get(Table()->openCount));
  Kill(child);
  // Nobody else has it now: the next attachment starts from zero.
  DetachTable();
  EXPECT_EQ(0, Get(Table()->openCount));
}

TEST_F(SharedTableTest, CrashedProcessLeavesNoStaleCount) {
  DetachTable();
  const pid_t child = StartHoldingChild([] {
    Set(Table()->openCount, 5);
    Set(Table()->entries[3].deviceType, SCAN_DEVICE_SCANNER);
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(5, Get(Table()->openCount));
  DetachTable();
  Kill(child);
  EXPECT_EQ(0, Get(Table()->openCount));
  EXPECT_EQ(0, Get(Table()->entries[3].deviceType));
}

TEST_F(SharedTableTest, LockOfADeadHolderIsRecovered) {
  SharedTable* table = Table();
  const pid_t child = StartHoldingChild([] { pthread_mutex_lock(&Table()->mutex); });
  ASSERT_GT(child, 0);
  Kill(child);
  {
    TableLock lock(table);
    Set(table->openCount, 1);
  }
  // The lock works normally afterwards.
  EXPECT_EQ(0, InChild([] {
    TableLock lock(Table());
    return Get(Table()->openCount) == 1 ? 0 : 1;
  }));
}

}  // namespace
}  // namespace scsilink::test
