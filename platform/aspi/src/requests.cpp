#include "requests.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <condition_variable>

#include "kernel_bridge.h"

namespace pf::aspi {

void ApplyOutcome(SRB_ExecSCSICmd* srb, const Outcome& outcome) {
  if (srb->SRB_BufPointer && srb->SRB_BufLen > 0 && !outcome.data.empty()) {
    const std::size_t n = std::min<std::size_t>(outcome.data.size(), srb->SRB_BufLen);
    std::memcpy(srb->SRB_BufPointer, outcome.data.data(), n);
  }
  srb->SRB_HaStat = outcome.hostStatus;
  srb->SRB_TargStat = outcome.targetStatus;
  std::memset(srb->SenseArea, 0, sizeof srb->SenseArea);
  const std::size_t senseLen =
      std::min({outcome.sense.size(), static_cast<std::size_t>(srb->SRB_SenseLen), sizeof srb->SenseArea});
  if (senseLen > 0) std::memcpy(srb->SenseArea, outcome.sense.data(), senseLen);
  srb->SRB_Status = outcome.requestStatus;
  if ((srb->SRB_Flags & SRB_EVENT_NOTIFY) && srb->SRB_PostProc) SignalEvent(srb->SRB_PostProc);
}

namespace {

struct Entry {
  std::uint64_t ticket;
  SRB_ExecSCSICmd* srb;
  std::shared_ptr<void> keepAlive;
  RequestTable::LeaveHandler onLeave;
};

struct Delayed {
  ULONGLONG deadline;
  std::uint64_t ticket;
  Outcome outcome;
};
}  // namespace

struct RequestTable::State {
  std::mutex mutex;  // the requests in flight
  std::uint64_t nextTicket = 1;
  std::map<const void*, Entry> inFlight;  // by request block address

  std::mutex delayMutex;  // the delayed completions
  std::condition_variable delayChanged;
  std::vector<Delayed> delayed;
  bool threadStarted = false;

  // The delay thread: completes each delayed request when the clock reaches
  // its deadline.
  void RunDelays(RequestTable& table) {
    std::unique_lock lock(delayMutex);
    for (;;) {
      std::vector<Delayed> due;
      ULONGLONG next = kNoDeadline;
      const ULONGLONG now = ClockNow();
      for (auto it = delayed.begin(); it != delayed.end();) {
        if (it->deadline <= now) {
          due.push_back(std::move(*it));
          it = delayed.erase(it);
        } else {
          next = std::min(next, it->deadline);
          ++it;
        }
      }
      if (!due.empty()) {
        lock.unlock();
        for (const Delayed& d : due) table.Complete(d.ticket, d.outcome);
        lock.lock();
        continue;
      }
      ClockWaitUntil(delayChanged, lock, next);
    }
  }
};

RequestTable& RequestTable::Instance() {
  // Never destroyed: the delay thread may still use it while the process ends.
  static RequestTable* table = new RequestTable();
  return *table;
}

RequestTable::State& RequestTable::S() {
  static State* state = new State();
  return *state;
}

std::uint64_t RequestTable::Register(SRB_ExecSCSICmd* srb, std::shared_ptr<void> keepAlive, LeaveHandler onLeave) {
  State& s = S();
  Entry stale{};
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(s.mutex);
    ticket = s.nextTicket++;
    // A block reused for a new request replaces its stale entry.
    auto it = s.inFlight.find(srb);
    if (it != s.inFlight.end()) stale = std::move(it->second);
    s.inFlight[srb] = Entry{ticket, srb, std::move(keepAlive), std::move(onLeave)};
  }
  // Told outside the lock: the handler takes locks of its own.
  if (stale.onLeave) stale.onLeave(stale.ticket);
  return ticket;
}

bool RequestTable::InFlight(std::uint64_t ticket) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (const auto& [address, entry] : s.inFlight)
    if (entry.ticket == ticket) return true;
  return false;
}

bool RequestTable::Complete(std::uint64_t ticket, const Outcome& outcome) {
  State& s = S();
  std::shared_ptr<void> keepAlive;  // released after the lock
  std::lock_guard lock(s.mutex);
  for (auto it = s.inFlight.begin(); it != s.inFlight.end(); ++it) {
    if (it->second.ticket != ticket) continue;
    SRB_ExecSCSICmd* srb = it->second.srb;
    keepAlive = std::move(it->second.keepAlive);
    s.inFlight.erase(it);
    // Written under the lock, so an abort cannot overtake the writing.
    ApplyOutcome(srb, outcome);
    return true;
  }
  return false;
}

bool RequestTable::Abort(const void* srb) {
  State& s = S();
  Entry gone{};
  {
    std::lock_guard lock(s.mutex);
    auto it = s.inFlight.find(srb);
    if (it == s.inFlight.end()) return false;
    gone = std::move(it->second);
    s.inFlight.erase(it);
  }
  if (gone.onLeave) gone.onLeave(gone.ticket);
  return true;
}

void RequestTable::CompleteLater(std::uint64_t ticket, DWORD delayMs, Outcome outcome) {
  State& s = S();
  {
    std::lock_guard lock(s.delayMutex);
    s.delayed.push_back(Delayed{ClockDeadline(delayMs), ticket, std::move(outcome)});
    if (!s.threadStarted) {
      s.threadStarted = true;
      // The thread runs until the process ends, so the library stays loaded.
      PinLibrary();
      std::thread([this, &s] { s.RunDelays(*this); }).detach();
    }
  }
  s.delayChanged.notify_all();
}

}  // namespace pf::aspi
