// The module from load to unload, as a host meets it: each control made in a
// host window and given data to draw, then let go, and the module unloaded
// with nothing of it left behind (the leak check at the end of the process).
#include <string>
#include <vector>

#include "panelhost_test_support.h"

using namespace panelhost_test;

namespace {

class ModuleUnload : public ModuleTest {};

// Samples of a histogram or a graph curve.
std::vector<LONG> Samples() {
  std::vector<LONG> samples(256);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<LONG>((i * 37) % 200);
  return samples;
}

// Gives the control of `progId` something to draw and draws it.
void Use(const std::string& progId, IDispatch* control, HWND window) {
  std::vector<LONG> samples = Samples();
  const LONG count = static_cast<LONG>(samples.size());
  if (progId == kProgIdGraph) {
    // The graph answers S_FALSE to SetRange and keeps the range.
    EXPECT_EQ(Call(control, graph_dispid::kSetRange, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(255)}), S_FALSE);
    EXPECT_EQ(Call(control, graph_dispid::kAddData, DISPATCH_METHOD, {Arg::I4(count), Arg::I4Ref(samples.data())}),
              S_OK);
    EXPECT_EQ(Call(control, graph_dispid::kAddGuides, DISPATCH_METHOD, {Arg::I4(128), Arg::I4(1)}), S_OK);
  } else if (progId == kProgIdGtHistogram) {
    EXPECT_EQ(
        Call(control, gt_histogram_dispid::kInsertData, DISPATCH_METHOD, {Arg::I4(count), Arg::I4Ref(samples.data())}),
        S_OK);
    EXPECT_EQ(Call(control, gt_histogram_dispid::kSetPositions, DISPATCH_METHOD, {Arg::I4(200), Arg::I4(20)}), S_OK);
  } else {
    EXPECT_EQ(Call(control, mini_scroll_dispid::kSetRange, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(0), Arg::I4(100)}),
              S_OK);
  }
  ::UpdateWindow(window);
}

}  // namespace

TEST_F(ModuleUnload, EachControlDrawsItsDataAndTheModuleUnloadsWithNothingLeft) {
  ExpectUnloadsAfterUse(PANELHOST_MODULE, {kProgIdGraph, kProgIdGtHistogram, kProgIdMiniScroll},
                        [](const char* progId, IDispatch* control, HWND window) { Use(progId, control, window); });
}
