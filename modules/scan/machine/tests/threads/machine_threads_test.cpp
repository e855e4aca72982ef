// The scan machine between threads: the read thread's queries while the
// owner runs the table, and processing refused on any other thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "recording_machine.h"
#include "scan_events.h"
#include "scan_state_groups.h"
#include "scan_state_queries.h"
#include "scan_states.h"
#include "scan_transition_table.h"

namespace {

using scan_machine_test::ProcessingMachine;
using scan_machine_test::ScanTableMachine;

// One test lets a reader thread query the machine while the main thread drives it through every
// row of the transition table. The reader only counts mismatches in atomics, and the main thread
// judges the totals after the join. The other is a death test, which sends an event from a second
// thread and expects the process to end with the assertion's text.
TEST(MachineThreads, QueriesOnAnotherThreadSeeWholeStatesWhileTheOwnerRunsTheTable) {
  ScanTableMachine table;
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const CXStateWord word = table.machine.GetCurrentStateWord();
      const CXStringEnumData* state = FindScanState(word.id);
      // Id and flags must belong to the same state; an old id paired with new flags would disagree
      // with the table entry.
      if (!state || state->GetData() != word.flags) ++torn;
      if ((IsReadingState(word) != 0) != ((word.flags & kStateRead) != 0)) ++torn;
      if (GetStateGroup(word) != ScanStateGroupOf(word.id)) ++torn;
      IsScanPipeState(word);
      IsWaitingForFirstLine(word);
      const CXStringEnumData copy = table.machine.GetCurrentState();
      if (!FindScanState(copy.Id()) || FindScanState(copy.Id())->GetData() != copy.GetData()) ++torn;
      ++reads;
    }
  });
  constexpr int kMostRounds = 100000;
  // At least 20 rounds run, then more until 1000 reads are reached; the cap ends the loop even if
  // the reader stalls.
  for (int round = 0; round < kMostRounds && (round < 20 || reads.load() < 1000); ++round) {
    for (const ScanTransitionRow& row : ScanTransitionRows()) {
      // Forcing the row's state makes its event apply wherever the previous one led.
      table.machine.SetCurrentState(*row.state);
      table.machine.SendEvent(*row.event, round);
    }
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GE(reads.load(), 1000);
}

TEST(MachineThreadsDeathTest, SendingOnAnotherThreadTripsTheAssertion) {
  // This style runs the test binary afresh for the dying child, which suits a statement that
  // starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ProcessingMachine machine;
        std::thread other([&] { machine.SendEvent(evUIScan, 0); });
        other.join();
      },
      "processed on the thread that made it");
}

}  // namespace
