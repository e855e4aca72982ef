// While an image of bilevel input (run-length or one bit) is written, a
// threshold filter at the head of its engine's chain turns what the view
// renders back into bilevel lines. The guard installs it and takes it out
// again when it goes; other input types get none.
#pragma once

#include "vengine_core.h"

class ThresholdGuard {
 public:
  explicit ThresholdGuard(OCHANDLE engine);
  ~ThresholdGuard() { Remove(); }
  ThresholdGuard(const ThresholdGuard&) = delete;
  ThresholdGuard& operator=(const ThresholdGuard&) = delete;

  // Takes the filter out of the engine now (nothing when there is none).
  void Remove();

 private:
  OCHANDLE m_filter = nullptr;
};
