#include "histogram_job.h"

#include <atomic>

#include "pf/thread.h"
#include "vengine_view.h"

namespace {
// How long the stopping thread waits for the worker between two stop
// requests: a request can come before the count has begun, when the engine
// has nothing to stop yet.
constexpr DWORD kStopRetryMs = 10;
}  // namespace

HistogramJob::~HistogramJob() { StopAndJoin(); }

bool HistogramJob::Start() {
  if (m_thread || !m_engine) return false;
  m_thread = ::PfCreateThread(
      [this]() -> DWORD {
        Count();
        return 0;
      },
      0, nullptr);
  return m_thread != nullptr;
}

void HistogramJob::Count() {
  auto count = ocMethodAs<OcViewGetHistogramExFn>(m_engine, "mGetHistogramEx");
  m_counted = count(m_engine, m_counts.data(), m_area.x, m_area.y, m_area.width, m_area.height, &m_totalRows,
                    &m_rowsLeft) != 0;
}

bool HistogramJob::WaitForEnd(DWORD milliseconds) {
  return !m_thread || ::WaitForSingleObject(m_thread, milliseconds) == WAIT_OBJECT_0;
}

void HistogramJob::StopAndJoin() {
  if (!m_thread) return;
  auto requestStop = ocMethodAs<OcViewRequestCountStopFn>(m_engine, "mRequestCountStop");
  while (::WaitForSingleObject(m_thread, 0) != WAIT_OBJECT_0) {
    requestStop(m_engine);
    if (::WaitForSingleObject(m_thread, kStopRetryMs) == WAIT_OBJECT_0) break;
  }
  ::CloseHandle(m_thread);
  m_thread = nullptr;
}

std::int32_t HistogramJob::TotalRows() const {
  return std::atomic_ref<std::int32_t>(m_totalRows).load(std::memory_order_relaxed);
}

std::int32_t HistogramJob::RowsLeft() const {
  return std::atomic_ref<std::int32_t>(m_rowsLeft).load(std::memory_order_relaxed);
}
