// Answer gates: requests whose completion waits until a test opens the gate.
#include "gate.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace pf::aspi {

struct AnswerGate::Impl {
  struct Waiting {
    std::uint64_t ticket;
    HeldCompletion completion;
  };
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool open = false;
  std::vector<Waiting> held;
};

AnswerGate::AnswerGate() : impl_(std::make_unique<Impl>()) {}

// Requests still held stay pending, as a request that never completes,
// until their callers abort them.
AnswerGate::~AnswerGate() = default;

void AnswerGate::Open() {
  std::vector<Impl::Waiting> released;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->open = true;
    released.swap(impl_->held);
  }
  impl_->changed.notify_all();
  // Completed outside the gate's lock; a request aborted meanwhile is no
  // longer in the table and is left alone.
  RequestTable& table = RequestTable::Instance();
  for (Impl::Waiting& w : released) {
    if (w.completion.never) continue;
    if (w.completion.delayMs > 0)
      table.CompleteLater(w.ticket, w.completion.delayMs, std::move(w.completion.outcome));
    else
      table.Complete(w.ticket, w.completion.outcome);
  }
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
                                [ticket](const AnswerGate::Impl::Waiting& w) { return w.ticket == ticket; }),
                 g.held.end());
  }
  g.changed.notify_all();
}

}  // namespace pf::aspi
