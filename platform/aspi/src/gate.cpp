// Answer gates: requests whose completion waits until a test opens the gate.
#include "gate.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace pf::aspi {

namespace {

struct HeldAnswer {
  std::uint64_t ticket;
  HeldCompletion completion;
};

// Completed outside the gate's lock; a request aborted meanwhile is no
// longer in the table and is left alone.
void CompleteReleased(std::vector<HeldAnswer>& released) {
  RequestTable& table = RequestTable::Instance();
  for (HeldAnswer& w : released) {
    if (w.completion.never) continue;
    if (w.completion.delayMs > 0)
      table.CompleteLater(w.ticket, w.completion.delayMs, std::move(w.completion.outcome));
    else
      table.Complete(w.ticket, w.completion.outcome);
  }
}

}  // namespace

struct AnswerGate::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool open = false;
  std::vector<HeldAnswer> held;
};

AnswerGate::AnswerGate() : impl_(std::make_unique<Impl>()) {}

// Requests still held stay pending, as a request that never completes,
// until their callers abort them.
AnswerGate::~AnswerGate() = default;

void AnswerGate::Open() { ReleaseHeld(true); }

void AnswerGate::Pass() { ReleaseHeld(false); }

void AnswerGate::ReleaseHeld(bool openAfter) {
  std::vector<HeldAnswer> released;
  {
    std::lock_guard lock(impl_->mutex);
    if (openAfter) impl_->open = true;
    released.swap(impl_->held);
  }
  impl_->changed.notify_all();
  CompleteReleased(released);
}

void AnswerGate::Close() {
  std::lock_guard lock(impl_->mutex);
  impl_->open = false;
}

bool AnswerGate::IsOpen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

int AnswerGate::Held() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(impl_->held.size());
}

bool AnswerGate::WaitForHeld(int n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return static_cast<int>(impl_->held.size()) >= n; });
}

bool GateAccess::Hold(AnswerGate& gate, std::uint64_t ticket, HeldCompletion& completion) {
  AnswerGate::Impl& g = *gate.impl_;
  {
    std::lock_guard lock(g.mutex);
    if (g.open) return false;
    // Checked under the gate's lock: an abort that comes after this check
    // finds the request at the gate and takes it away again.
    if (!RequestTable::Instance().InFlight(ticket)) return true;
    g.held.push_back({ticket, std::move(completion)});
  }
  g.changed.notify_all();
  return true;
}

void GateAccess::Leave(AnswerGate& gate, std::uint64_t ticket) {
  AnswerGate::Impl& g = *gate.impl_;
  {
    std::lock_guard lock(g.mutex);
    g.held.erase(std::remove_if(g.held.begin(), g.held.end(),
                                [ticket](const HeldAnswer& w) { return w.ticket == ticket; }),
                 g.held.end());
  }
  g.changed.notify_all();
}

}  // namespace pf::aspi
