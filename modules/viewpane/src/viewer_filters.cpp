// The viewer's filter switches (grey tone, colour inversion, stretch), the
// stretch's black and white points, the grey-level histogram of the image as
// shown, and the filter progress that the image dialogs report through the
// viewer.
#include <algorithm>

#include "histogram_job.h"
#include "method_vocabulary.h"
#include "vengine_filters.h"
#include "viewer_ctrl.h"
#include "viewer_events.h"

namespace {
// The window thread looks at a running count this often.
constexpr DWORD kHistogramStepMs = 250;
// The points a stretch without a filter reads as.
constexpr std::int32_t kStretchBlack = 0;
constexpr std::int32_t kStretchWhite = 255;
}  // namespace

// Switches the stock filter `stockName` and the active bit of `methodId`:
// on appends it (a filter already on stays as it is) and marks the image
// modified; off destroys it and leaves the modified flag alone.
BOOL CBxlViewerCtrl::SwitchFilter(const char* stockName, std::int32_t methodId, BOOL enable) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  InvalidateAll(false);
  OCHANDLE filter = FindFilter(stockName);
  if (!enable) {
    if (filter) ocDestroy(filter);
    MethodActivated(methodId, 0);
    return TRUE;
  }
  if (!filter) {
    filter = ocMethodAs<OcViewCreateStockFilterFn>(m_engine, "mCreateStockFilter")(m_engine, stockName);
    if (!filter) {
      MethodActivated(methodId, 0);
      return FALSE;
    }
    ocMethodAs<OcViewObjectFn>(m_engine, "mAddFilter")(m_engine, filter);
  }
  MethodActivated(methodId, 1);
  SetModified(TRUE);
  return TRUE;
}

bool CBxlViewerCtrl::EnableGraytone(bool enable) { return SwitchFilter(OC_STOCK_GRAYTONE, kViewGraytone, enable); }

bool CBxlViewerCtrl::EnableInvertColor(bool enable) {
  return SwitchFilter(OC_STOCK_INVERT_COLOR, kColorInvert, enable);
}

bool CBxlViewerCtrl::EnableStretch(bool enable) { return SwitchFilter(OC_STOCK_STRETCH, kViewStretch, enable); }

bool CBxlViewerCtrl::SetStretch(std::int32_t black, std::int32_t white) {
  OCHANDLE filter = FindFilter(OC_STOCK_STRETCH);
  if (!filter) return FALSE;
  ocMethodAs<OcFilterSetParam2Fn>(filter, "mSetParam")(filter, black, white);
  InvalidateAll(false);
  return TRUE;
}

bool CBxlViewerCtrl::GetStretch(std::int32_t* black, std::int32_t* white) {
  if (black) *black = kStretchBlack;
  if (white) *white = kStretchWhite;
  OCHANDLE filter = FindFilter(OC_STOCK_STRETCH);
  if (!filter) return FALSE;
  ocMethodAs<OcFilterGetParam2Fn>(filter, "mGetParam")(filter, black, white);
  return TRUE;
}

BOOL CBxlViewerCtrl::FireFilterProgress(std::int32_t current, std::int32_t end, BOOL stop) {
  FireEvent(viewer_event::kFilterInProgress, viewer_event_params::kFilterInProgress, current, end, &stop);
  return stop;
}

bool CBxlViewerCtrl::SendFilterProgress(std::int32_t current, std::int32_t end) {
  return FireFilterProgress(current, end, FALSE);
}

// The worker counts while this thread reports its progress every 250 ms and
// lets the host stop it. The caller's array is written here, after the
// worker has ended, with the counts as far as they went.
bool CBxlViewerCtrl::GetHistogram(std::int32_t* histogram) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  HistogramJob::Area area;
  if (MethodActivated(kToolsSelect)) {
    const ToolIntExtent extent = m_selection.GetExtentInt();
    area.x = extent.left;
    area.y = extent.top;
    area.width = extent.right - extent.left;
    area.height = extent.bottom - extent.top;
  }
  HistogramJob job(m_engine, area);
  if (!job.Start()) return FALSE;
  BOOL stop = FALSE;
  while (!job.WaitForEnd(kHistogramStepMs)) {
    ShowWaitCursor(FALSE);
    if (const std::int32_t total = job.TotalRows()) stop = FireFilterProgress(total - job.RowsLeft(), total, FALSE);
    if (stop) break;
  }
  stop = TRUE;
  job.StopAndJoin();
  if (const std::int32_t total = job.TotalRows()) FireFilterProgress(total - job.RowsLeft(), total, stop);
  ShowWaitCursor(TRUE);
  if (histogram && job.Counted()) std::copy(job.Counts().begin(), job.Counts().end(), histogram);
  return TRUE;
}
