/*
 * Blocks the caller until its worker thread has ended, so the thread may use `work` by reference.
 */
#include "draw_worker.h"

#include "pf/kernel.h"

namespace draw_worker {

bool WaitCursorWanted(bool known, std::int32_t total, std::int32_t done) {
  if (!known) return true;
  // Multiplied in 64 bits against overflow: 299 of 1000 rows gives 29 and shows the cursor, 300
  // gives 30 and does not.
  return total != 0 && static_cast<std::int64_t>(done) * 100 / total < kWaitCursorPercent;
}

bool RunAndWait(const std::function<void()>& work, const std::function<void()>& onSlow) {
  HANDLE worker = ::PfCreateThread(
      [&work]() -> DWORD {
        work();
        return 0;
      },
      0, nullptr);
  if (!worker) return false;
  if (::WaitForSingleObject(worker, kPatienceMs) == WAIT_TIMEOUT) {
    if (onSlow) onSlow();
    ::WaitForSingleObject(worker, INFINITE);
  }
  ::CloseHandle(worker);
  return true;
}

}  // namespace draw_worker
