// The option pages' despeckle settings reach the read pipe's speckle filter
// (when the pipe has one). The read thread uses the filter while lines
// flow, so a running thread is paused for the change and resumed after it.
#include <algorithm>

#include "rastra_cfspecklefilter.h"
#include "scan_ctrl.h"
#include "scan_ctrl_road.h"

namespace {

// Runs `change` on the filter with the read thread parked; nothing without
// a filter.
template <class Change>
void ChangeSpeckleFilter(CScanCtrlRoad* road, Change change) {
  if (!road) return;
  CFSpeckleFilter* filter = road->Road().Pipe().GetSpeckleFilter();
  if (!filter) return;
  const bool running = road->Road().Thread().GetCommand() == kReadRun;
  if (running && !road->Pause()) return;
  change(*filter);
  if (running) road->Resume();
}

}  // namespace

LRESULT CScanCtrl::OnSpeckleSize(WPARAM size) {
  ChangeSpeckleFilter(m_pRoad.get(),
                      [size](CFSpeckleFilter& f) { f.SetSpeckleSize(static_cast<unsigned char>(std::min<WPARAM>(size, 255))); });
  return 0;
}

LRESULT CScanCtrl::OnSpeckleMode(WPARAM holeFilling, LPARAM despeckling) {
  ChangeSpeckleFilter(m_pRoad.get(), [holeFilling, despeckling](CFSpeckleFilter& f) {
    f.EnableHoleFilling(holeFilling != 0 ? 1 : 0);
    f.EnableDespeckling(despeckling != 0 ? 1 : 0);
  });
  return 0;
}
