// The grey-level count of one GetHistogram call, run by a worker thread on
// the view engine while the window thread waits and reports progress.
//
// The worker counts into the job's own array, never into the caller's; the
// engine reports its total and remaining rows into two counters of the job
// with atomic stores, which the window thread reads with atomic loads. A
// stop reaches the running count through the engine's cross-thread stop
// request, which ends it between two bands of rows; Join returns only after
// the worker has ended, so the counts are complete or stopped, never being
// written.
#pragma once

#include <array>
#include <cstdint>

#include "pf/kernel.h"
#include "vengine_core.h"

class HistogramJob {
 public:
  // The rectangle to count in window pixels; all zero: the whole image.
  struct Area {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
  };

  HistogramJob(OCHANDLE engine, Area area) : m_engine(engine), m_area(area) {}
  // A worker still running is stopped and joined.
  ~HistogramJob();
  HistogramJob(const HistogramJob&) = delete;
  HistogramJob& operator=(const HistogramJob&) = delete;

  // Starts the worker; false when no thread could be made.
  bool Start();
  // Waits up to `milliseconds` on the layer's clock; true once the worker
  // has ended.
  bool WaitForEnd(DWORD milliseconds);
  // Asks the count to stop until the worker has ended, then joins it.
  void StopAndJoin();

  // The rows to count and the rows still to count, as last reported.
  std::int32_t TotalRows() const;
  std::int32_t RowsLeft() const;
  // After the worker ended: whether the engine counted, and its counts.
  bool Counted() const { return m_counted; }
  const std::array<std::int32_t, 256>& Counts() const { return m_counts; }

 private:
  void Count();

  OCHANDLE m_engine;
  Area m_area;
  mutable std::int32_t m_totalRows = 0;
  mutable std::int32_t m_rowsLeft = 0;
  std::array<std::int32_t, 256> m_counts{};
  bool m_counted = false;
  HANDLE m_thread = nullptr;
};
