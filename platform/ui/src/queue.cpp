// The message queue of each thread: posting, sending across threads,
// retrieval in Windows' order, timers, and the waits that include the queue.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// Guards both Threads() and GuiSlot(). Like the two objects below, it is allocated once and never
// freed, so it still exists when a thread that ends late runs TearDown during program exit.
std::mutex& ThreadsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Holds weak pointers so that the map keeps no queue alive: the owning reference is the one in
// each thread's QueueHolder, and a lookup for an ended thread yields null.
std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>& Threads() {
  static auto* threads = new std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *threads;
}

std::weak_ptr<ThreadQueue>& GuiSlot() {
  static auto* slot = new std::weak_ptr<ThreadQueue>;
  return *slot;
}

// One counter for all queues. The number identifies an entry, so Retrieve can find it again after
// letting go of the lock.
std::atomic<std::uint64_t>& Sequence() {
  static std::atomic<std::uint64_t> sequence{1};
  return sequence;
}

void TearDown(const std::shared_ptr<ThreadQueue>& q);

// Owns the calling thread's queue; the queue ends with the thread.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) TearDown(queue);
  }
};

// Filled on the first call of CurrentQueue in a thread. Its destructor at thread exit is what runs
// TearDown.
thread_local QueueHolder t_holder;

// Whatever is neither a key message nor a mouse move counts as a button, so the wheel messages
// also report QS_MOUSEBUTTON.
UINT InputBits(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  return QS_MOUSEBUTTON;
}

// The second range runs from WM_NCMOUSEMOVE (0xA0) to 0xA3 + 6 = 0xA9, the double click of the
// middle button, and so takes in the left, right and middle buttons of the non-client area.
bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCLBUTTONDBLCLK + 6);
}

// The caller holds the kernel lock. The first reply stands; a later one changes neither result nor
// done. Setting `wake` makes the sender's Signalled() true in whatever wait mode it is in.
void ReplyTo(const std::shared_ptr<SentMessage>& sm, LRESULT result) {
  if (!sm->done) {
    sm->result = result;
    sm->done = true;
  }
  if (sm->sender) {
    sm->sender->wake = true;
    if (sm->sender->waitable) sm->sender->waitable->Signal();
  }
}

// Runs on the ending thread in three stages, each under its own lock and none nested: the queue is
// closed, its entry leaves the thread map, then its windows leave the registry.
void TearDown(const std::shared_ptr<ThreadQueue>& q) {
  std::vector<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard<std::mutex> guard(PfKernelLock());
    // Cleared under the same lock that Enqueue, PostInput and PostTo hold when they test it, so
    // nothing can be added once the lists below have been emptied.
    q->alive = false;
    pending.assign(q->sent.begin(), q->sent.end());
    q->sent.clear();
    // Each waiting sender gets 0 as its answer; without this, AwaitReply in the other thread would
    // wait forever.
    for (auto& sm : pending) ReplyTo(sm, 0);
    q->posted.clear();
    q->input.clear();
    q->paintWindows.clear();
    // The waitable was built from a raw pointer to this queue and is shared, so another holder may
    // keep it longer than the queue lives.
    q->waitable->Detach();
  }
  {
    std::lock_guard<std::mutex> guard(ThreadsMutex());
    Threads().erase(q->threadId);
  }
  // The thread's windows go with it, without messages.
  std::vector<std::shared_ptr<Window>> doomed;
  {
    RegistryData& r = Registry();
    Lock lock(r.mutex);
    for (auto& [hwnd, w] : r.windows) {
      if (w->threadId == q->threadId && !w->destroyed) doomed.push_back(w);
    }
    // Takes each window out of its parent's child list or the top-level list. The registry's own
    // entries go in a second loop, so a parent that is also doomed is still in the map while its
    // children are unlinked.
    for (auto& w : doomed) {
      w->destroyed = true;
      if (w->IsChild()) {
        if (auto parent = FindLocked(w->parent)) {
          auto& c = parent->children;
          c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
        }
      } else {
        auto& t = r.topLevels;
        t.erase(std::remove(t.begin(), t.end(), w->hwnd), t.end());
      }
    }
    // The pointers in `doomed` keep the Window objects alive past this point; the calls below
    // still need them after the registry lock is released.
    for (auto& w : doomed) r.windows.erase(w->hwnd);
  }
  for (auto& w : doomed) ForgetWindowInput(w->hwnd);
  if (!q->isGui) {
    for (auto& w : doomed) DeleteWidgetOf(w);
  }
}

// Waits on the queue until it is signalled for the current wait mode, or
// for `milliseconds`.
void WaitOnQueue(ThreadQueue& q, DWORD milliseconds) {
  // With Qt polling needed, the GUI thread sleeps at most 10 ms at a time. A return therefore
  // doesn't prove that anything arrived, and callers must look again in a loop.
  if (q.isGui && NeedsQtPolling()) milliseconds = std::min<DWORD>(milliseconds, 10);
  const std::shared_ptr<PfWaitable> waitable = q.waitable;
  PfWaitForObjects(std::span<const std::shared_ptr<PfWaitable>>(&waitable, 1), FALSE, milliseconds);
  // Ends the wait that the caller set up. The mode has to be set before the call, and `wake` is
  // used up here, so a caller must test its own condition again rather than rely on the flag.
  std::lock_guard<std::mutex> guard(PfKernelLock());
  q.waitMode = ThreadQueue::WaitMode::None;
  q.wake = false;
}

// Waits until a message sent or a task posted with `sm` has been handled,
// handling messages sent to this thread meanwhile.
void AwaitReply(ThreadQueue& q, const std::shared_ptr<SentMessage>& sm) {
  for (;;) {
    // Handling sent messages while waiting prevents a deadlock: if A sends to B and B's procedure
    // sends back to A, A answers here and B can go on to finish the first message.
    ProcessSent(q);
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      // Tested under the lock that ReplyTo is called with. A reply that comes just after this test
      // sets `wake`, so the wait below ends at once instead of missing it.
      if (sm->done) return;
      q.waitMode = ThreadQueue::WaitMode::SentOnly;
    }
    WaitOnQueue(q, INFINITE);
  }
}

bool MakeFilter(HWND hwnd, UINT min, UINT max, UINT removeFlags, Filter* filter) {
  filter->min = min;
  filter->max = max;
  // The high word of the remove flags selects kinds of message by QS_ bits: PM_QS_PAINT is
  // QS_PAINT << 16, which becomes 0x20 here. Zero means every kind.
  filter->types = removeFlags >> 16;
  // A handle of -1 asks only for messages that belong to no window, such as those from
  // PostThreadMessageA. A null handle leaves the window list empty, which accepts all windows.
  if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
    filter->threadOnly = true;
    return true;
  }
  if (!hwnd) return true;
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  filter->windows.push_back(hwnd);
  CollectDescendants(*w, filter->windows);
  return true;
}

// Milliseconds until the next timer that the filter accepts is due.
DWORD TimeToNextTimer(const ThreadQueue& q, const Filter& f) {
  if ((f.types && !(f.types & QS_TIMER)) || !f.AcceptsMessage(WM_TIMER)) return INFINITE;
  const ULONGLONG now = PfClockNow();
  ULONGLONG best = PF_CLOCK_NO_DEADLINE;
  for (const Timer& t : q.timers) {
    if (!f.AcceptsWindow(t.hwnd)) continue;
    best = std::min(best, t.due);
  }
  if (best == PF_CLOCK_NO_DEADLINE) return INFINITE;
  if (best <= now) return 0;
  return static_cast<DWORD>(std::min<ULONGLONG>(best - now, 0x7FFFFFFF));
}

// One look at the queue in Windows' order. Returns true with the message.
bool Retrieve(ThreadQueue& q, const Filter& f, bool remove, MSG* out, LPARAM* extra) {
  // The order is sent messages, posted messages, input, quit, paint, timers. The loop starts over
  // only when a hook swallowed an input message, since the hook may have changed any of the lists.
  for (;;) {
    ProcessSent(q);
    // Only this thread moves its focus: read before the queue's lock (the
    // registry's lock comes first).
    HWND focus = nullptr;
    {
      Lock lock(Registry().mutex);
      if (FindLocked(q.focus)) focus = q.focus;
    }
    std::unique_lock<std::mutex> kl(PfKernelLock());
    // From here on newBits counts only what arrives after this look, so a later wait by mask is
    // not woken by messages the thread has already had a chance to see.
    q.newBits = 0;
    *extra = 0;
    if (!f.types || (f.types & QS_POSTMESSAGE)) {
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!f.AcceptsWindow(it->msg.hwnd) || !f.AcceptsMessage(it->msg.message)) continue;
        *out = it->msg;
        *extra = it->extraInfo;
        if (remove) q.posted.erase(it);
        return true;
      }
    }
    bool swallowed = false;
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
      if (f.types && !(f.types & InputBits(it->msg.message))) continue;
      QueuedMessage copy = *it;
      // Keys are aimed when they are taken, not when they were posted: if handling an earlier
      // click moved the focus from A to B, a key already waiting for A goes to B.
      if (copy.toFocus && focus) copy.msg.hwnd = focus;
      if (!f.AcceptsWindow(copy.msg.hwnd) || !f.AcceptsMessage(copy.msg.message)) continue;
      // Hooks run without the kernel lock because they may call functions that take it. The list
      // can change meanwhile, which is why the work is done on a copy and `it` is not used again.
      kl.unlock();
      swallowed = RunInputHooks(copy.msg, remove, copy.extraInfo);
      kl.lock();
      if (remove || swallowed) {
        // Finds the entry by its sequence number, since the iterator may no longer be valid; a
        // nested retrieval inside the hook may already have removed it.
        auto found = std::find_if(q.input.begin(), q.input.end(),
                                  [&](const QueuedMessage& m) { return m.sequence == copy.sequence; });
        if (found != q.input.end()) q.input.erase(found);
      }
      if (swallowed) break;
      kl.unlock();
      if (remove) {
        // The thread's key state moves on only when the message is really removed, so it matches
        // what the thread has processed and a mere peek doesn't alter it.
        UpdateKeyStateOnRetrieve(q, copy.msg);
        if (IsMouseMessage(copy.msg.message)) SendSetCursor(copy.msg);
      }
      *out = copy.msg;
      *extra = copy.extraInfo;
      return true;
    }
    if (swallowed) continue;
    // Quit comes after matching posted messages and input, so work queued before PostQuitMessage
    // is still delivered. The window and message range are not consulted: a loop filtering for one
    // window also gets WM_QUIT.
    if (q.quit && (!f.types || (f.types & QS_POSTMESSAGE))) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), POINT{0, 0}};
      if (remove) q.quit = false;
      return true;
    }
    // The window stays in the list even with `remove` set. WM_PAINT comes again on each call until
    // RefreshPaintState finds that the window has nothing left to paint.
    if ((!f.types || (f.types & QS_PAINT)) && f.AcceptsMessage(WM_PAINT)) {
      for (HWND hwnd : q.paintWindows) {
        if (!f.AcceptsWindow(hwnd)) continue;
        *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), POINT{0, 0}};
        return true;
      }
    }
    // Timers are touched only by their own thread, so the lock is not needed for the rest.
    kl.unlock();
    if ((!f.types || (f.types & QS_TIMER)) && f.AcceptsMessage(WM_TIMER)) {
      const ULONGLONG now = PfClockNow();
      Timer* best = nullptr;
      for (Timer& t : q.timers) {
        if (t.due > now || !f.AcceptsWindow(t.hwnd)) continue;
        // The timer longest overdue wins; with equal due times, the one set first in the list
        // does.
        if (!best || t.due < best->due) best = &t;
      }
      if (best) {
        const QPoint pt = CursorPos();
        *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
                   static_cast<DWORD>(now), POINT{pt.x(), pt.y()}};
        // Counts from now, not from the old due time, so missed periods merge. A 100 ms timer due
        // at 1000 but fetched at 1350 gives one message and is next due at 1450.
        if (remove) best->due = now + best->elapse;
        return true;
      }
    }
    return false;
  }
}

// The caller holds the kernel lock. Timers have no bit here; a wait that asks for QS_TIMER checks
// them through TimerDue.
UINT CurrentBitsLocked(const ThreadQueue& q) {
  UINT bits = 0;
  if (!q.posted.empty() || q.quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (const QueuedMessage& m : q.input) bits |= InputBits(m.msg.message);
  if (!q.paintWindows.empty()) bits |= QS_PAINT;
  if (!q.sent.empty()) bits |= QS_SENDMESSAGE;
  return bits;
}

bool TimerDue(const ThreadQueue& q) {
  const ULONGLONG now = PfClockNow();
  for (const Timer& t : q.timers) {
    if (t.due <= now) return true;
  }
  return false;
}

ULONGLONG NextTimerDue(const ThreadQueue& q) {
  ULONGLONG best = PF_CLOCK_NO_DEADLINE;
  for (const Timer& t : q.timers) best = std::min(best, t.due);
  return best;
}

}  // namespace

bool Filter::AcceptsWindow(HWND hwnd) const {
  // A filter for thread messages refuses every real window, whereas an empty list accepts
  // everything, including messages with no window.
  if (threadOnly) return hwnd == nullptr;
  if (windows.empty()) return true;
  return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

bool Filter::AcceptsMessage(UINT message) const {
  // 0 and 0 means no range at all, not just message 0.
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

// Tells a waiting GetMessageA whether waking is worthwhile. Timers are left out because that wait
// is already limited by TimeToNextTimer.
bool ThreadQueue::AnyMatchLocked(const Filter& f) const {
  if (!f.types || (f.types & QS_POSTMESSAGE)) {
    for (const QueuedMessage& m : posted) {
      if (f.AcceptsWindow(m.msg.hwnd) && f.AcceptsMessage(m.msg.message)) return true;
    }
    if (quit) return true;
  }
  for (const QueuedMessage& m : input) {
    if (f.types && !(f.types & InputBits(m.msg.message))) continue;
    if (f.AcceptsWindow(m.msg.hwnd) && f.AcceptsMessage(m.msg.message)) return true;
  }
  if ((!f.types || (f.types & QS_PAINT)) && f.AcceptsMessage(WM_PAINT)) {
    for (HWND hwnd : paintWindows) {
      if (f.AcceptsWindow(hwnd)) return true;
    }
  }
  return false;
}

bool ThreadQueue::Signalled() const {
  // Sent messages and replies end a wait in every mode, so a thread waiting for something else can
  // still answer its senders.
  if (!sent.empty() || wake) return true;
  switch (waitMode) {
    case WaitMode::Filter: return AnyMatchLocked(waitFilter);
    case WaitMode::Mask:
      // Normally only what arrived since the last Retrieve counts. With inputAvailable set,
      // messages already seen but left in the queue count as well.
      if (newBits & wakeMask) return true;
      return inputAvailable && (CurrentBitsLocked(*this) & wakeMask) != 0;
    default: return false;
  }
}

// Creates the queue on a thread's first use. The reference stays valid until that thread ends, so
// it must not be handed to another thread; CurrentQueuePtr and QueueOfThread give shared ownership
// for that.
ThreadQueue& CurrentQueue() {
  if (!t_holder.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    q->waitable = std::make_shared<QueueWaitable>(q.get());
    {
      std::lock_guard<std::mutex> guard(ThreadsMutex());
      Threads()[q->threadId] = q;
    }
    t_holder.queue = std::move(q);
  }
  return *t_holder.queue;
}

std::shared_ptr<ThreadQueue> CurrentQueuePtr() {
  CurrentQueue();
  return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> guard(ThreadsMutex());
  auto it = Threads().find(threadId);
  return it == Threads().end() ? nullptr : it->second.lock();
}

void SetGuiQueue() {
  // Must run on the GUI thread, and before the lock is taken: CurrentQueue may lock the same mutex
  // itself to register a new queue.
  ThreadQueue& q = CurrentQueue();
  q.isGui = true;
  std::lock_guard<std::mutex> guard(ThreadsMutex());
  GuiSlot() = t_holder.queue;
}

std::shared_ptr<ThreadQueue> GuiQueue() {
  std::lock_guard<std::mutex> guard(ThreadsMutex());
  return GuiSlot().lock();
}

namespace {

// Hands a sent message or task to a queue; false when its thread is gone.
bool Enqueue(const std::shared_ptr<ThreadQueue>& queue, const std::shared_ptr<SentMessage>& sm) {
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (!queue->alive) return false;
  queue->sent.push_back(sm);
  queue->newBits |= QS_SENDMESSAGE;
  queue->waitable->Signal();
  return true;
}

// The procedure of a window and, for a window of another thread, its queue.
bool Target(HWND window, WNDPROC* proc, std::shared_ptr<ThreadQueue>* queue, bool* otherThread) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *proc = w->proc;
  *otherThread = w->threadId != GetCurrentThreadId();
  if (*otherThread) *queue = w->queue.lock();
  return true;
}

// The windows a broadcast reaches: top-level windows without an owner.
std::vector<HWND> BroadcastTargets() {
  std::vector<HWND> tops;
  Lock lock(Registry().mutex);
  for (HWND top : Registry().topLevels) {
    auto t = FindLocked(top);
    if (t && !t->messageOnly && !t->owner) tops.push_back(top);
  }
  return tops;
}

std::shared_ptr<SentMessage> NewSent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = window;
  sm->message = message;
  sm->wParam = wParam;
  sm->lParam = lParam;
  return sm;
}

}  // namespace

// Without `wait` no sender is recorded, so completion wakes nobody. Waiting on the calling
// thread's own queue also works, because AwaitReply runs the task itself through ProcessSent.
bool PostTask(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> task, bool wait) {
  if (!queue) return false;
  auto sm = std::make_shared<SentMessage>();
  sm->task = std::move(task);
  // Must come before t_holder.queue is read below, since this call creates the queue if the thread
  // has none.
  ThreadQueue& self = CurrentQueue();
  if (wait) sm->sender = t_holder.queue;
  if (!Enqueue(queue, sm)) return false;
  if (wait) AwaitReply(self, sm);
  return true;
}

bool ProcessSent(ThreadQueue& q) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      if (q.sent.empty()) break;
      sm = q.sent.front();
      // Taken off before it is handled, so a procedure that sends or waits, and so enters
      // ProcessSent again, goes on to the next message and doesn't repeat this one.
      q.sent.pop_front();
    }
    any = true;
    LRESULT result = 0;
    if (sm->task) {
      sm->task();
    } else {
      WNDPROC proc = nullptr;
      bool ours = false;
      {
        Lock lock(Registry().mutex);
        auto w = FindLocked(sm->hwnd);
        // The window may have gone since the message was sent. The procedure is then skipped, but
        // the reply below is still made, with 0, so that the sender is released.
        if (w && w->threadId == q.threadId) {
          proc = w->proc;
          ours = true;
        }
      }
      if (ours) result = CallProc(sm->hwnd, proc, sm->message, sm->wParam, sm->lParam);
    }
    std::lock_guard<std::mutex> guard(PfKernelLock());
    ReplyTo(sm, result);
  }
  return any;
}

// Returns false if the window is unknown or its thread has ended. The registry lock is released
// before the kernel lock is taken, and the cursor is read in between.
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo, bool toFocus) {
  std::shared_ptr<ThreadQueue> q;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return false;
    q = w->queue.lock();
  }
  if (!q) return false;
  const QPoint pt = CursorPos();
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (!q->alive) return false;
  if (!q->input.empty()) {
    QueuedMessage& last = q->input.back();
    // A newer mouse move replaces one that is still waiting.
    if (message == WM_MOUSEMOVE && last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == hwnd &&
        last.msg.wParam == wParam) {
      // Only the very last entry is considered, and wParam must match, so a click between two
      // moves keeps its place and a change of held buttons stays visible. Moves to (10,10) and
      // then (12,11) leave just the second.
      last.msg.lParam = lParam;
      last.msg.time = GetTickCount();
      last.msg.pt = POINT{pt.x(), pt.y()};
      last.extraInfo = extraInfo;
      q->newBits |= QS_MOUSEMOVE;
      q->waitable->Signal();
      return true;
    }
    // An auto-repeated key adds to the repeat count of the one waiting.
    const bool repeat = (lParam & 0x40000000) != 0;
    // Bit 30 of lParam marks a key that was already down. Both messages need it, so the first
    // press stays a message of its own; differing key text also keeps them apart.
    if (repeat && (last.msg.lParam & 0x40000000) && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
        last.msg.message == message &&
        last.msg.hwnd == hwnd && last.msg.wParam == wParam && (last.msg.lParam & 0xFFFF) < 0xFFFF &&
        KeyText(last.extraInfo) == KeyText(extraInfo)) {
      // The low word is the repeat count and the other bits are kept: a waiting count of 3 plus a
      // new 1 gives 4. An incoming count of 0 is taken as 1.
      last.msg.lParam = (last.msg.lParam & ~static_cast<LPARAM>(0xFFFF)) |
                        (((last.msg.lParam & 0xFFFF) + std::max<LPARAM>(lParam & 0xFFFF, 1)) & 0xFFFF);
      q->newBits |= QS_KEY;
      q->waitable->Signal();
      return true;
    }
  }
  QueuedMessage m;
  m.msg = MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{pt.x(), pt.y()}};
  m.extraInfo = extraInfo;
  m.sequence = Sequence()++;
  m.toFocus = toFocus;
  q->input.push_back(m);
  q->newBits |= InputBits(message);
  q->waitable->Signal();
  return true;
}

// needsPaint mirrors whether the window is in paintWindows, so it is listed at most once and an
// unchanged state wakes nobody. The caller holds the registry lock, which comes before the kernel
// lock.
void RefreshPaintState(Window& w) {
  const bool want = !w.destroyed && IsVisibleLocked(w) && (!w.update.isEmpty() || w.framePending);
  auto q = w.queue.lock();
  if (!q) return;
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (want == w.needsPaint) return;
  w.needsPaint = want;
  auto& list = q->paintWindows;
  if (want) {
    list.push_back(w.hwnd);
    q->newBits |= QS_PAINT;
    q->waitable->Signal();
  } else {
    list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
  }
}

// Recurses through the children, so one call brings a whole subtree up to date; child handles that
// no longer resolve are passed over.
void RefreshPaintStateTree(Window& w) {
  RefreshPaintState(w);
  for (HWND child : w.children) {
    if (auto c = FindLocked(child)) RefreshPaintStateTree(*c);
  }
}

void ForgetWindowInQueue(Window& w) {
  auto q = w.queue.lock();
  if (!q) return;
  // Timers have no lock, so they are removed only when the call comes from the thread that owns
  // them. Messages already queued for the window stay; DispatchMessageA rejects them once the
  // window is gone.
  if (q->threadId == GetCurrentThreadId()) {
    auto& timers = q->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == w.hwnd; }),
                 timers.end());
  }
  std::lock_guard<std::mutex> guard(PfKernelLock());
  auto& list = q->paintWindows;
  list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
  w.needsPaint = false;
}

}  // namespace pf_ui

using namespace pf_ui;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Each window is sent to in turn and its answer awaited, so one slow thread delays the rest.
    // The individual results are dropped.
    for (HWND top : BroadcastTargets()) SendMessageA(top, message, wParam, lParam);
    return 0;
  }
  WNDPROC proc;
  std::shared_ptr<ThreadQueue> target;
  bool otherThread;
  if (!Target(window, &proc, &target, &otherThread)) return 0;
  // Within one thread the procedure is called directly, ahead of anything waiting in the queue.
  if (!otherThread) return CallProc(window, proc, message, wParam, lParam);
  if (!target) return 0;  // its thread has ended
  ThreadQueue& self = CurrentQueue();
  auto sm = NewSent(window, message, wParam, lParam);
  sm->sender = CurrentQueuePtr();
  if (!Enqueue(target, sm)) return 0;
  AwaitReply(self, sm);
  // The result was stored together with `done` under the kernel lock, and AwaitReply saw `done`
  // under that lock, so the value is complete here.
  return sm->result;
}

namespace {

BOOL PostTo(const std::shared_ptr<ThreadQueue>& q, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const QPoint pt = CursorPos();
  std::lock_guard<std::mutex> guard(PfKernelLock());
  if (!q || !q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  QueuedMessage m;
  m.msg = MSG{window, message, wParam, lParam, GetTickCount(), POINT{pt.x(), pt.y()}};
  m.sequence = Sequence()++;
  q->posted.push_back(m);
  q->newBits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  q->waitable->Signal();
  return TRUE;
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread itself, whose queue is created if need
  // be.
  if (!window) return PostTo(CurrentQueuePtr(), nullptr, message, wParam, lParam);
  if (window == HWND_BROADCAST) {
    for (HWND top : BroadcastTargets()) PostMessageA(top, message, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<ThreadQueue> q;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue.lock();
  }
  return PostTo(q, window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // A thread has a queue only once it has called something that uses CurrentQueue; until then
  // posting to it fails with ERROR_INVALID_THREAD_ID.
  auto q = QueueOfThread(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(q, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> guard(PfKernelLock());
  // Quit is a flag, not an entry in the list: several calls before it is fetched give a single
  // WM_QUIT with the last exit code.
  q.quit = true;
  q.quitCode = exitCode;
  q.newBits |= QS_POSTMESSAGE;
  q.waitable->Signal();
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // The error value -1 is not FALSE, so a loop that only tests for nonzero would carry on; FALSE
    // is returned for WM_QUIT alone.
    return -1;
  }
  ThreadQueue& q = CurrentQueue();
  Filter filter;
  if (!MakeFilter(window, filterMin, filterMax, 0, &filter)) return -1;
  for (;;) {
    PumpGui();
    LPARAM extra = 0;
    if (Retrieve(q, filter, true, msg, &extra)) {
      // Kept before the hooks run, since they receive the caller's message and may change it.
      // TranslateMessage compares against this copy to find the key's text.
      q.lastMessage = *msg;
      q.lastExtraInfo = extra;
      RunGetMessageHooks(msg, true);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    SnapshotWindowsOnIdle(q);
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      // Signalled() examines the queue's contents under this mode, so a message that arrived after
      // Retrieve gave up still ends the wait.
      q.waitMode = ThreadQueue::WaitMode::Filter;
      q.waitFilter = filter;
    }
    WaitOnQueue(q, TimeToNextTimer(q, filter));
  }
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  ThreadQueue& q = CurrentQueue();
  Filter filter;
  if (!MakeFilter(window, filterMin, filterMax, removeFlags, &filter)) return FALSE;
  PumpGui();
  LPARAM extra = 0;
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (!Retrieve(q, filter, remove, msg, &extra)) return FALSE;
  // A message left in the queue isn't recorded as the last one, so GetMessageTime keeps referring
  // to the message last removed.
  if (remove) {
    q.lastMessage = *msg;
    q.lastExtraInfo = extra;
  }
  RunGetMessageHooks(msg, remove);
  return TRUE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  // The queue's own waitable takes one slot after the caller's handles, so at most
  // MAXIMUM_WAIT_OBJECTS - 1 are accepted. `count` is then the index that means the queue has
  // something.
  if (count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  ThreadQueue& q = CurrentQueue();
  std::vector<std::shared_ptr<PfWaitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = PfLookupHandleAs<PfWaitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  objects.push_back(q.waitable);
  const BOOL waitAll = (flags & MWMO_WAITALL) ? TRUE : FALSE;
  const ULONGLONG deadline = PfClockDeadline(milliseconds);
  for (;;) {
    PumpGui();
    // Sent messages are handled even when the mask leaves them out, because their senders are
    // blocked; the call returns for them only if QS_SENDMESSAGE was asked for.
    if (ProcessSent(q) && (wakeMask & QS_SENDMESSAGE)) return WAIT_OBJECT_0 + count;
    if ((wakeMask & QS_TIMER) && TimerDue(q)) return WAIT_OBJECT_0 + count;
    ULONGLONG wakeAt = deadline;
    if (wakeMask & QS_TIMER) wakeAt = std::min(wakeAt, NextTimerDue(q));
    const ULONGLONG now = PfClockNow();
    DWORD timeout = INFINITE;
    // Sleeps until the deadline or the next timer, whichever is first: deadline 5000, timer 1300,
    // now 1000 gives 300.
    if (wakeAt != PF_CLOCK_NO_DEADLINE) timeout = wakeAt > now ? static_cast<DWORD>(std::min<ULONGLONG>(wakeAt - now, 0x7FFFFFFF)) : 0;
    if (q.isGui && NeedsQtPolling()) timeout = std::min<DWORD>(timeout, 10);
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      q.waitMode = ThreadQueue::WaitMode::Mask;
      q.wakeMask = wakeMask;
      q.inputAvailable = (flags & MWMO_INPUTAVAILABLE) != 0;
    }
    const DWORD result = PfWaitForObjects(objects, waitAll, timeout);
    bool sentPending, inputArrived;
    {
      std::lock_guard<std::mutex> guard(PfKernelLock());
      q.waitMode = ThreadQueue::WaitMode::None;
      q.wake = false;
      sentPending = !q.sent.empty();
      // Sent messages are masked out of the second test because sentPending covers them and they
      // are handled by going round the loop.
      inputArrived = (q.newBits & wakeMask) != 0 ||
                     (q.inputAvailable && (CurrentBitsLocked(q) & wakeMask & ~QS_SENDMESSAGE) != 0);
    }
    if (result == WAIT_FAILED) return WAIT_FAILED;
    if (result == WAIT_OBJECT_0 + count || result == WAIT_TIMEOUT) {
      if (inputArrived) return WAIT_OBJECT_0 + count;
      if (sentPending) continue;  // handled at the top of the loop
      if (result == WAIT_TIMEOUT) {
        if ((wakeMask & QS_TIMER) && TimerDue(q)) return WAIT_OBJECT_0 + count;
        // A timeout may only mean that a timer's time or the 10 ms polling limit was reached, so
        // the caller's real deadline is checked before WAIT_TIMEOUT is reported.
        if (deadline != PF_CLOCK_NO_DEADLINE && PfClockNow() >= deadline) return WAIT_TIMEOUT;
      }
      continue;
    }
    return result;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

DWORD GetMessageTime() { return CurrentQueue().lastMessage.time; }

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex mutex;
  static std::map<std::string, UINT> messages;
  static UINT next = 0xC000;
  std::lock_guard<std::mutex> guard(mutex);
  // Names are compared in LowerName's form, and `next` advances only for a new one: the first name
  // gets 0xC000, a repeat gets 0xC000 again, and a second name gets 0xC001.
  auto [it, fresh] = messages.emplace(LowerName(name), next);
  if (fresh) ++next;
  return it->second;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  const UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return (m == WM_KEYUP || m == WM_SYSKEYUP) ? TRUE : FALSE;
  ThreadQueue& q = CurrentQueue();
  std::string text;
  const MSG& last = q.lastMessage;
  // The remembered key text belongs to the message last removed by this thread, so it is used only
  // if all these fields agree. Otherwise the text is worked out from the key code.
  if (last.hwnd == msg->hwnd && last.message == m && last.wParam == msg->wParam && last.lParam == msg->lParam &&
      last.time == msg->time) {
    text = KeyText(q.lastExtraInfo);
  }
  if (text.empty()) {
    const int vk = static_cast<int>(msg->wParam);
    // In keyState, bit 0x80 means held down and bit 0x01 means toggled on, as for Caps Lock.
    const bool shift = (q.keyState[VK_SHIFT] & 0x80) != 0;
    const bool ctrl = (q.keyState[VK_CONTROL] & 0x80) != 0;
    const bool caps = (q.keyState[VK_CAPITAL] & 0x01) != 0;
    char c = 0;
    if (vk >= 'A' && vk <= 'Z') {
      if (ctrl) {
        // Ctrl with a letter gives a control character: for C, 67 - 65 + 1 = 3.
        c = static_cast<char>(vk - 'A' + 1);
      } else {
        // Shift and Caps Lock cancel out, so both together give a small letter. For B with
        // neither, 66 - 65 + 97 = 98, which is 'b'.
        c = static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
      }
    } else if (vk >= '0' && vk <= '9') {
      static const char kShifted[] = ")!@#$%^&*(";
      // The string is indexed by the digit, in the US layout: Shift+2 gives '@'. The punctuation
      // keys below follow the same layout.
      c = shift ? kShifted[vk - '0'] : static_cast<char>(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
      c = static_cast<char>('0' + vk - VK_NUMPAD0);
    } else {
      switch (vk) {
        case VK_SPACE: c = ' '; break;
        case VK_RETURN: c = '\r'; break;
        case VK_BACK: c = '\b'; break;
        case VK_TAB: c = '\t'; break;
        case VK_ESCAPE: c = 0x1B; break;
        case VK_MULTIPLY: c = '*'; break;
        case VK_ADD: c = '+'; break;
        case VK_SUBTRACT: c = '-'; break;
        case VK_DECIMAL: c = '.'; break;
        case VK_DIVIDE: c = '/'; break;
        case VK_OEM_1: c = shift ? ':' : ';'; break;
        case VK_OEM_PLUS: c = shift ? '+' : '='; break;
        case VK_OEM_COMMA: c = shift ? '<' : ','; break;
        case VK_OEM_MINUS: c = shift ? '_' : '-'; break;
        case VK_OEM_PERIOD: c = shift ? '>' : '.'; break;
        case VK_OEM_2: c = shift ? '?' : '/'; break;
        case VK_OEM_3: c = shift ? '~' : '`'; break;
        case VK_OEM_4: c = shift ? '{' : '['; break;
        case VK_OEM_5: c = shift ? '|' : '\\'; break;
        case VK_OEM_6: c = shift ? '}' : ']'; break;
        case VK_OEM_7: c = shift ? '"' : '\''; break;
        default: break;
      }
    }
    if (c) text.assign(1, c);
  }
  const UINT charMessage = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Posts one message per byte, so a character that takes two bytes in UTF-8 arrives as two.
  // Because Retrieve takes posted messages before input, they come ahead of the next key. The
  // unsigned type keeps bytes above 0x7F from turning negative.
  for (unsigned char c : text) PostMessageA(msg->hwnd, charMessage, c, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a timer procedure this thread set is called.
    ThreadQueue& q = CurrentQueue();
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    bool known = false;
    for (const Timer& t : q.timers) {
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) known = true;
    }
    // The timer may have been killed or given another procedure since the message was fetched; the
    // pointer is then not called.
    if (!known) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(msg->hwnd);
    // A window's procedure runs only on its own thread, so a message for another thread's window
    // is refused.
    if (!w || w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  return CallProc(msg->hwnd, proc, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  ThreadQueue& q = CurrentQueue();
  if (window) {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w || w->threadId != q.threadId) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  elapse = std::min<UINT>(elapse, 0x7FFFFFFF);
  const ULONGLONG due = PfClockNow() + elapse;
  for (Timer& t : q.timers) {
    // Setting an existing timer again restarts it with the new values. Without a window, id 0
    // never matches and makes a new timer each time.
    if (t.hwnd == window && t.id == id && (window || id != 0)) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      // 0 would mean failure, so a window timer with id 0 reports 1, though it is stored, and must
      // be killed, under 0.
      return window ? (id ? id : 1) : id;
    }
  }
  if (!window) {
    // A thread timer gets an id of its own.
    static std::atomic<UINT_PTR> next{0x7F00};
    // Replaces the id the caller passed, so a timer without a window can be reset or killed only
    // by the returned value.
    id = next++;
  }
  q.timers.push_back(Timer{window, id, elapse, proc, due});
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  ThreadQueue& q = CurrentQueue();
  auto& timers = q.timers;
  // Looks only among the calling thread's timers. WM_TIMER is made on demand in Retrieve and never
  // queued, so none is left waiting after the timer is erased.
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
