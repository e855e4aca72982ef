// Semaphores, the one-slot mailbox and the scanner thread's loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plexor_test_support.h"

using namespace plexor_test;

namespace {

// The semaphore starts at 1 with a maximum of 2, and the waits trace the count: 1 to 0, a time-out
// at 0, then two releases up to 2 and two waits back down to 0. Wait answers 0 when it took a unit
// and 1 when the time ran out.
TEST(Semaphore, WaitTakesOrTimesOutAndReleasesStopAtTheMaximum) {
  CSSemaphore semaphore(1, 2, "RoomSem");
  EXPECT_STREQ(semaphore.GetStringRep(), "RoomSem");
  EXPECT_EQ(semaphore.Wait(0), 0);
  EXPECT_EQ(semaphore.Wait(0), 1);
  semaphore.Release(5);  // refused: past the maximum
  // A refused release adds nothing at all. If Release(5) filled the count up to the maximum
  // instead, this wait would give 0.
  EXPECT_EQ(semaphore.Wait(0), 1);
  semaphore.Release();
  semaphore.Release();
  semaphore.Release();  // refused
  EXPECT_EQ(semaphore.Wait(0), 0);
  EXPECT_EQ(semaphore.Wait(0), 0);
  EXPECT_EQ(semaphore.Wait(0), 1);
}

// Starting from 0, the release leaves 3 and Reset must drop to 0. Starting from 2, it reaches
// exactly the maximum of 5, so it is still accepted, and Reset must drop to 2.
TEST(Semaphore, ResetReturnsToTheInitialCount) {
  for (LONG initial : {0, 2}) {
    CSSemaphore semaphore(initial, 5);
    semaphore.Release(3);
    semaphore.Reset();
    for (LONG i = 0; i < initial; ++i) EXPECT_EQ(semaphore.Wait(0), 0) << initial;
    // One wait more than the initial count shows that Reset left no released units behind.
    EXPECT_EQ(semaphore.Wait(0), 1) << initial;
  }
}

TEST(Semaphore, AFailedWaitGivesTwoAndAnUnlabelledSemaphoreAnEmptyText) {
  CSSemaphore broken(0, 0);  // a maximum of 0 makes no semaphore
  // The third result of Wait: 2 is a failure, distinct from 0 (taken) and 1 (timed out).
  EXPECT_EQ(broken.Wait(0), 2);
  EXPECT_STREQ(broken.GetStringRep(), "");
}

TEST(Semaphore, ATimedWaitEndsOnTheLayersClock) {
  PfManualClock clock;
  CSSemaphore semaphore(0, 1);
  // -1 is none of Wait's results, so a waiter that never stored one fails the check.
  int result = -1;
  TestThread waiter("a timed wait on the semaphore", [&] { result = semaphore.Wait(500); });
  // The clock may move only once the waiter is blocked on it. Advancing earlier would spend the
  // 500 ms before the wait began, and nothing would end it.
  WaitForClockWaits(clock, 1, "the wait on the semaphore");
  clock.Advance(500);
  waiter.Join();
  EXPECT_EQ(result, 1);
}

// Both ends run on threads of their own because either may have to wait for the other. The results
// are plain variables, so they are read only after both joins.
TEST(Mailbox, ACommandTravelsWithItsParameter) {
  CSThreadCommand mailbox;
  int parameter = 7;
  int sent = 0;
  TestThread sender("the sending of the command", [&] { sent = mailbox.Send(kThreadCmdScanFromLine, &parameter); });
  int command = -1;
  void* received = nullptr;
  DWORD result = 99;
  TestThread receiver("the receipt of the command",
                      [&] { result = mailbox.Receive(&command, &received, INVALID_HANDLE_VALUE, -1); });
  receiver.Join();
  sender.Join();
  // Receive gives 0 for a command, and Send gives 1 when it was handed over.
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(command, kThreadCmdScanFromLine);
  // The pointer itself travels: the address is compared, not the 7 it points to.
  EXPECT_EQ(received, &parameter);
}

// Receive writes its outputs only together with result 0. Both outputs start with recognisable
// values and go through three receives that bring no command: result 1, a time-out and a failed
// wait.
TEST(Mailbox, TheExtraHandleATimeOutAndAFailedWaitLeaveTheOutputsAlone) {
  PfManualClock clock;
  CSThreadCommand mailbox;
  ScopedHandle extra(NewEvent());
  int command = -5;
  void* parameter = &command;

  SetEvent(extra.get());
  // This receive must also use up the signal, as the next one waits on the same handle and has to
  // time out.
  EXPECT_EQ(mailbox.Receive(&command, &parameter, extra.get(), -1), 1u);

  DWORD result = 0;
  TestThread receiver("a timed receive", [&] { result = mailbox.Receive(&command, &parameter, extra.get(), 100); });
  WaitForClockWaits(clock, 1, "the receive's wait");
  clock.Advance(100);
  receiver.Join();
  // 258 is WAIT_TIMEOUT.
  EXPECT_EQ(result, 258u);

  HANDLE closed = NewEvent();
  CloseHandle(closed);
  // The time-out of -1 means no limit, yet an invalid handle makes the wait fail at once instead
  // of blocking.
  EXPECT_EQ(mailbox.Receive(&command, &parameter, closed, -1), WAIT_FAILED);
  EXPECT_EQ(command, -5);
  EXPECT_EQ(parameter, &command);
}

TEST(Mailbox, ASenderWaitsUntilTheReceiverIsReady) {
  CSThreadCommand mailbox;
  std::atomic<int> sent{0};
  TestThread sender("the sending of two commands", [&] {
    mailbox.Send(1, nullptr);
    sent = 1;
    mailbox.Send(2, nullptr);  // waits until the first is taken
    sent = 2;
  });
  // Filled by the receiver thread alone and read after its join, so it needs no lock.
  std::vector<int> commands;
  TestThread receiver("the receipt of two commands", [&] {
    for (int i = 0; i < 2; ++i) {
      int command = 0;
      void* parameter = nullptr;
      EXPECT_EQ(mailbox.Receive(&command, &parameter, INVALID_HANDLE_VALUE, -1), 0u);
      commands.push_back(command);
    }
  });
  receiver.Join();
  EXPECT_EQ(commands, (std::vector<int>{1, 2}));
  sender.Join();
  // Reaching 2 shows that both calls of Send came back once their commands were taken.
  EXPECT_EQ(sent.load(), 2);
}

// Commands keep arriving while the extra handle keeps firing: every command
// is received exactly once, in order, even when one lands in the slot while
// Receive returns for the extra handle.
TEST(Mailbox, NoCommandIsLostOrRepeatedBesideABusyExtraHandle) {
  constexpr int kCommands = 1000;
  CSThreadCommand mailbox;
  ScopedHandle extra(NewEvent());
  std::atomic<bool> done{false};
  TestThread sender("the sending of every command", [&] {
    for (int i = 1; i <= kCommands; ++i) mailbox.Send(i, nullptr);
  });
  TestThread signaller("the firing of the extra handle", [&] {
    while (!done) {
      SetEvent(extra.get());
      std::this_thread::yield();
    }
  });
  std::vector<int> received;
  // The receiver returns for the extra handle again and again, so it never
  // blocks for long; a lost command would keep the loop going until the limit.
  WaitUntil("the receipt of " + std::to_string(kCommands) + " commands", [&] {
    int command = 0;
    void* parameter = nullptr;
    // Result 1 means that the extra handle fired and command was not written, so such a round is
    // dropped and the loop tries again.
    if (mailbox.Receive(&command, &parameter, extra.get(), -1) == 0) received.push_back(command);
    return static_cast<int>(received.size()) >= kCommands;
  });
  // This must come before the join, since the signaller's loop ends only on this flag.
  done = true;
  signaller.Join();
  sender.Join();
  // An assertion, not an expectation: the loop below indexes up to kCommands - 1.
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kCommands));
  // Commands count from 1, so received[4] must be 5. A lost, repeated or swapped command shifts
  // the sequence and fails here.
  for (int i = 0; i < kCommands; ++i) ASSERT_EQ(received[i], i + 1);
}

// A scanner double: the mailbox, a machine whose rows record what runs, one
// timer, and the extra handle with its event, over a real scanner thread.
class FakeScanner : public CSScannerThreadTarget {
 public:
  struct ReceiveCall {
    HANDLE extraHandle;
    int milliseconds;
  };

  // The rows added by Row lead from S_READY to S_READY, so the machine must start there for them
  // to match.
  FakeScanner() {
    machine_.SetState(S_READY);
    machine_.AddEventTimer(&timer_);
  }
  // The scanner thread calls this object's overrides and uses its members, so it has to end before
  // any of them is destroyed.
  ~FakeScanner() override { Stop(); }

  // Add the rows first: once the thread runs it reads the machine, and no lock guards the rows.
  void Start() { thread_ = StartScannerThread(this); }
  // May be called twice: a test stops the scanner to read the log, and the destructor then finds
  // thread_ null and returns. The quit goes through the mailbox like any command, so an action
  // that is running finishes first.
  void Stop() {
    if (!thread_) return;
    mailbox_.Send(kThreadCmdQuit, nullptr);
    JoinPlexorThread(thread_, "scanner thread");
    thread_ = nullptr;
  }

  // A row for command k (sent as the event with id k) or any other event.
  void Row(const CXStringEnum& event, std::function<void(std::intptr_t)> then = {}) {
    // names_ is a deque because growing at the end does not move its strings. In a vector, growth
    // would leave the c_str() pointers handed to earlier actions dangling.
    actions_.push_back(std::make_unique<RecordAction>(&log_, names_.emplace_back(event).c_str(),
                                                      std::move(then)));
    // The machine gets a bare pointer; actions_ owns the action. The row returns to S_READY, so
    // the same event can run it again.
    machine_.AddNode(S_READY, event, S_READY, actions_.back().get());
  }

  // The call is recorded before it blocks. The tests rely on this: when receive number n + 1 shows
  // up in receives_, the thread has finished whatever receive number n brought.
  DWORD ReceiveThreadCommand(int* command, void** parameter, HANDLE extraHandle,
                             int milliseconds) override {
    {
      // The lock ends with this block. Held across the blocking Receive below, it would stop the
      // test thread from reading the record while the scanner thread sleeps.
      std::lock_guard<std::mutex> guard(mutex_);
      receives_.push_back({extraHandle, milliseconds});
      changed_.notify_all();
    }
    return mailbox_.Receive(command, parameter, extraHandle, milliseconds);
  }
  // The machine finds rows by id, not by text: an event named "command" with id 0 runs the row of
  // E_CMD_INIT. The parameter pointer travels as an integer.
  void RunThreadCommand(int command, void* parameter) override {
    machine_.SendEvent(CXStringEnum(command, "command"), reinterpret_cast<std::intptr_t>(parameter));
  }
  int IsEventTimerRunning() override { return timer_.IsRunning(); }
  HANDLE GetScannerThreadSemaphore() override { return extraHandle_; }
  CXStringEnum GetEventAfterSignaled() override { return eventAfterSignal_; }
  CSStateMachine* GetThreadStateMachine() override { return &machine_; }

  // Called by actions, on the scanner thread.
  void SetWait(HANDLE handle, const CXStringEnum& event) {
    extraHandle_ = handle;
    eventAfterSignal_ = event;
  }

  // Returns a copy, so the caller can look through it while the thread adds more calls.
  std::vector<ReceiveCall> Receives() {
    std::lock_guard<std::mutex> guard(mutex_);
    return receives_;
  }
  // The `count`th call of the scanner thread for a command; a call with no
  // handle and no time-out, and a failure, when it does not come in time.
  ReceiveCall WaitForReceives(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before sleeping, so a call that has already been made is returned
    // at once.
    if (changed_.wait_for(lock, kWaitLimit, [&] { return receives_.size() >= count; })) return receives_[count - 1];
    ADD_FAILURE() << "gave up waiting for the scanner thread's receive number " << count << "; it made "
                  << receives_.size();
    // -2 equals neither -1 nor 100, the time-outs the tests look for, so their own checks fail as
    // well.
    return {INVALID_HANDLE_VALUE, -2};
  }

  CSThreadCommand mailbox_;
  CSStateMachine machine_;
  // Runs for 1000 ms, which is ten of the thread's 100 ms receives.
  CSEventTimer timer_{1000, E_TM_LOAD, "Paper load/unload timer"};
  Log log_;

 private:
  std::vector<std::unique_ptr<RecordAction>> actions_;
  std::deque<std::string> names_;
  HANDLE extraHandle_ = INVALID_HANDLE_VALUE;
  // Starts as Nil, which raises no event when the extra handle fires.
  CXStringEnum eventAfterSignal_;
  HANDLE thread_ = nullptr;
  // Guards receives_ alone.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReceiveCall> receives_;
};

TEST(ScannerThread, CommandsRunOnTheScannerThreadInOrder) {
  FakeScanner scanner;
  DWORD scannerThread = 0;
  for (int k = 0; k < 12; ++k) {
    scanner.Row(CXStringEnum(k, "command"), [&](std::intptr_t) { scannerThread = GetCurrentThreadId(); });
  }
  scanner.Start();
  int record = 0;
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(scanner.mailbox_.Send(k, k == kThreadCmdScanFromLine ? &record : nullptr), 1);
  }
  scanner.mailbox_.Send(13, nullptr);  // no such command: nothing runs
  // Stop joins the thread, which makes the log and the plain scannerThread variable complete and
  // readable here.
  scanner.Stop();
  const std::vector<std::string> entries = scanner.log_.Entries();
  ASSERT_EQ(entries.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    const std::string parameter = k == kThreadCmdScanFromLine
                                      ? std::to_string(reinterpret_cast<std::intptr_t>(&record))
                                      : "0";
    // Entries read "name:parameter". Eleven commands carry a null pointer, logged as 0; the scan
    // from a line carries the address of record in decimal.
    EXPECT_EQ(entries[k], "command:" + parameter) << k;
  }
  EXPECT_NE(scannerThread, 0u);
  EXPECT_NE(scannerThread, GetCurrentThreadId());
}

TEST(ScannerThread, ACommandPostedDuringAnActionIsTakenAfterIt) {
  FakeScanner scanner;
  ScopedHandle started(NewEvent()), gate(NewEvent());
  std::atomic<bool> firstDone{false};
  scanner.Row(E_CMD_INIT, [&](std::intptr_t) {
    SetEvent(started.get());
    WaitForHandle(gate.get(), "the gate of the first action");
    firstDone = true;
  });
  scanner.Row(E_CMD_LOAD);
  scanner.Start();
  scanner.mailbox_.Send(kThreadCmdInitialize, nullptr);
  // The client may send only when the first action is known to be running; otherwise its command
  // could simply be the next one taken by an idle thread.
  ASSERT_TRUE(WaitForHandle(started.get(), "the start of the first action"));
  bool doneWhenSent = false;
  TestThread client("the client's second command", [&] {
    EXPECT_EQ(scanner.mailbox_.Send(kThreadCmdLoad, nullptr), 1);
    // Sampled right after Send returns: true only if the first action had ended by then.
    doneWhenSent = firstDone;
  });
  SetEvent(gate.get());
  client.Join();
  EXPECT_TRUE(doneWhenSent) << "Send returned while the scanner thread was busy";
  scanner.Stop();
  EXPECT_EQ(scanner.log_.Entries(), (std::vector<std::string>{"E_CMD_INIT:0", "E_CMD_LOAD:0"}));
}

// The first receive sleeps without limit. The command starts the timer, and from the second
// receive on the thread wakes every 100 ms until the timer has fired.
TEST(ScannerThread, ARunningTimerWakesTheThreadEvery100ms) {
  PfManualClock clock;
  FakeScanner scanner;
  scanner.Row(E_CMD_INIT, [&](std::intptr_t) { scanner.timer_.Start(); });
  scanner.Row(E_TM_LOAD);
  scanner.Start();
  EXPECT_EQ(scanner.WaitForReceives(1).milliseconds, -1) << "no timer: sleep until a command";
  scanner.mailbox_.Send(kThreadCmdInitialize, nullptr);
  EXPECT_EQ(scanner.WaitForReceives(2).milliseconds, 100);
  for (int period = 1; period <= 10; ++period) {
    // The log must still hold just E_CMD_INIT at the start of each period, the tenth included,
    // when 900 ms have passed. The tenth advance reaches 1000 ms and raises E_TM_LOAD.
    EXPECT_EQ(scanner.log_.Size(), 1u) << "fired early, period " << period;
    WaitForClockWaits(clock, 1, "the scanner thread's timed receive, period " + std::to_string(period));
    clock.Advance(100);
    // Period 1 leads to receive 3 and period 10 to receive 12. Waiting for it ensures that the
    // wake-up was handled before the log is read.
    scanner.WaitForReceives(2 + period);
  }
  EXPECT_EQ(scanner.log_.Entries(), (std::vector<std::string>{"E_CMD_INIT:0", "E_TM_LOAD:0"}));
  const FakeScanner::ReceiveCall last = scanner.Receives().back();
  EXPECT_EQ(last.milliseconds, -1) << "the timer stopped: sleep again";
  EXPECT_EQ(last.extraHandle, INVALID_HANDLE_VALUE);
}

// Each step waits for the next receive, so the signal is set only after the previous wake-up was
// handled. Two signals set in a row could merge into one wake-up.
TEST(ScannerThread, TheExtraHandleRaisesItsStoredEventAndNilRaisesNothing) {
  FakeScanner scanner;
  ScopedHandle done(NewEvent());
  scanner.Row(E_CMD_INIT, [&](std::intptr_t) { scanner.SetWait(done.get(), CXStringEnum()); });
  scanner.Row(E_CMD_LOAD, [&](std::intptr_t) { scanner.SetWait(done.get(), E_READ); });
  scanner.Row(E_READ);
  scanner.Start();

  scanner.mailbox_.Send(kThreadCmdInitialize, nullptr);
  EXPECT_EQ(scanner.WaitForReceives(2).extraHandle, done.get());
  SetEvent(done.get());
  scanner.WaitForReceives(3);  // woke, raised nothing, waits on the handle again
  EXPECT_EQ(scanner.Receives()[2].extraHandle, done.get());

  scanner.mailbox_.Send(kThreadCmdLoad, nullptr);
  // From this receive on, the stored event is E_READ, so receives 5 and 6 each follow one E_READ.
  scanner.WaitForReceives(4);
  SetEvent(done.get());
  scanner.WaitForReceives(5);
  SetEvent(done.get());  // the handle and its event stay until an action changes them
  scanner.WaitForReceives(6);
  scanner.Stop();
  EXPECT_EQ(scanner.log_.Entries(),
            (std::vector<std::string>{"E_CMD_INIT:0", "E_CMD_LOAD:0", "E_READ:0", "E_READ:0"}));
}

TEST(ScannerThread, AFailedWaitSleepsASecondAndCarriesOn) {
  PfManualClock clock;
  FakeScanner scanner;
  HANDLE closed = NewEvent();
  CloseHandle(closed);
  scanner.Row(E_CMD_INIT, [&](std::intptr_t) { scanner.SetWait(closed, E_READ); });
  scanner.Start();
  scanner.mailbox_.Send(kThreadCmdInitialize, nullptr);
  scanner.WaitForReceives(2);
  WaitForClockWaits(clock, 1, "the 1000 ms sleep after the failed wait");
  // Still two: the thread sleeps after a failure instead of retrying in a tight loop.
  EXPECT_EQ(scanner.Receives().size(), 2u);
  clock.Advance(1000);
  scanner.WaitForReceives(3);
  WaitForClockWaits(clock, 1, "the sleep after the second failed wait");
  // A command still gets through between the failed waits: the quit, while
  // the clock runs through the sleeps a second at a time.
  RunWithClock(clock, "the scanner thread's stop between failed waits", [&] { scanner.Stop(); }, 1000);
  // No E_READ, although one was stored: a failed wait does not count as the handle firing.
  EXPECT_EQ(scanner.log_.Entries(), (std::vector<std::string>{"E_CMD_INIT:0"}));
}

// The action is held at the gate while another thread deletes the scanner. The destructor must
// block in Stop until the action is over, or the action would touch freed memory.
TEST(ScannerThread, DestroyingTheScannerWaitsForTheRunningAction) {
  auto* scanner = new FakeScanner;
  ScopedHandle started(NewEvent()), gate(NewEvent());
  // The pointer is captured by value, the events by reference: both outlive the action, because
  // the destroyer is joined before this scope ends.
  scanner->Row(E_CMD_INIT, [&, scanner](std::intptr_t) {
    SetEvent(started.get());
    WaitForHandle(gate.get(), "the gate of the running action");
    scanner->SetWait(INVALID_HANDLE_VALUE, E_READY);  // touches the scanner after the gate
  });
  scanner->Start();
  scanner->mailbox_.Send(kThreadCmdInitialize, nullptr);
  ASSERT_TRUE(WaitForHandle(started.get(), "the start of the running action"));
  TestThread destroyer("the destruction of the scanner", [scanner] { delete scanner; });
  EXPECT_FALSE(destroyer.Ended());
  SetEvent(gate.get());
  destroyer.Join();
}

// The thread cannot end before its gate opens, so the join's first wait of 2000 ms is bound to run
// out. That must produce a report and a further wait, not an abandoned thread.
TEST(ScannerThread, AThreadThatOutlivesTheFirstWaitIsReportedAndStillJoined) {
  PfManualClock clock;
  PfDebugOutputCapture output;
  ScopedHandle gate(NewEvent());
  HANDLE thread = PfCreateThread(
      [&]() -> DWORD {
        WaitForHandle(gate.get(), "the gate of the thread to join");
        return 0;
      },
      0, nullptr);
  TestThread joiner("the join of the scanner thread", [&] { JoinPlexorThread(thread, "scanner thread"); });
  WaitForClockWaits(clock, 1, "the join's first wait");
  clock.Advance(2000);
  WaitUntil("the report of the thread that has not ended",
            [&] { return output.Text().find("scanner thread") != std::string::npos; });
  EXPECT_NE(output.Text().find("has not ended after 2000 ms"), std::string::npos) << output.Text();
  WaitForClockWaits(clock, 1, "the join's second wait");  // the join goes on
  // After the report the join still holds on; it may return only when the gate lets the thread
  // end.
  EXPECT_FALSE(joiner.Ended());
  SetEvent(gate.get());
  joiner.Join();
}

}  // namespace
