// Rendering one rectangle off the window thread: the work runs in a worker
// thread while the window thread waits for it. When it has not ended after
// half a second, the caller is asked once whether the wait cursor should
// show (little of the work done), then the wait goes on without limit, so
// the engine is never used by two threads at once.
#pragma once

#include <cstdint>
#include <functional>

namespace draw_worker {

// How long the window thread waits before it looks at the progress.
constexpr std::uint32_t kPatienceMs = 500;
// Below this share of the rows drawn at that moment, the wait cursor shows.
constexpr int kWaitCursorPercent = 30;

// Whether a rendering that was still running after kPatienceMs shows the
// wait cursor: when the engine could not tell its progress, or when fewer
// than 30 % of its `total` rows are `done` (integer percent).
bool WaitCursorWanted(bool known, std::int32_t total, std::int32_t done);

// Runs `work` in a new thread and waits until it ends; `onSlow` is called
// once on the calling thread when it is still running after kPatienceMs.
// False (and `work` not run) when no thread could be started.
bool RunAndWait(const std::function<void()>& work, const std::function<void()>& onSlow);

}  // namespace draw_worker
