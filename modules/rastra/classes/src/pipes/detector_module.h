// The hand-over of a process-wide detection module of the core (edge,
// skew) between detectors: the detector made or cleared last holds it; the
// one it takes it from computes its results first, so that they stay, and
// from then on refuses lines; deleting a detector frees the module only
// while it holds it.
#pragma once

#include <atomic>

namespace detector_module {

// Makes `self` the holder and empties the module. `keepResults` is called
// with the former holder (another detector) before the module is emptied.
template <class Detector, class KeepResults, class FreeModule, class ClearModule>
void Take(std::atomic<Detector*>& holder, Detector* self, KeepResults keepResults, FreeModule freeModule,
          ClearModule clearModule) {
  Detector* former = holder.exchange(self);
  if (former && former != self) keepResults(former);
  freeModule();
  clearModule();
}

// Frees the module when `self` still holds it.
template <class Detector, class FreeModule>
void Release(std::atomic<Detector*>& holder, Detector* self, FreeModule freeModule) {
  Detector* expected = self;
  if (holder.compare_exchange_strong(expected, nullptr)) freeModule();
}

}  // namespace detector_module
