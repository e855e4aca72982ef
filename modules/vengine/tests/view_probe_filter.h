// A filter class for the view engine tests: the last filter of a chain that
// copies its line unchanged and calls the test's hooks when a pass starts,
// for each line and when the pass stops, so a test can act in the middle of
// a drawing pass (count again, read progress, watch two threads' passes).
#pragma once

#include <atomic>
#include <functional>

#include "vengine_core.h"

namespace vview_test {

struct ProbeHooks {
  std::function<void()> start;
  std::function<void()> line;
  std::function<void()> stop;
};

// The hooks of every probe filter (set while no pass runs).
ProbeHooks& Probe();

// A new unlinked probe filter, to be added with the engine's "mAddFilter".
OCHANDLE NewProbeFilter();

}  // namespace vview_test
