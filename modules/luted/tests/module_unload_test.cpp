// The module from load to unload, as a host meets it: each control made in a
// host window, the three views given a LUT to show, then let go, and the
// module unloaded with nothing of it left behind (the leak check at the end
// of the process).
#include <string>

#include "control_test_support.h"
#include "lut_edit_test_support.h"
#include "luted_ids.h"

using namespace control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

class LutedModuleUnload : public RegisteredModuleTest {
 protected:
  LutedModuleUnload() : RegisteredModuleTest(LUTED_MODULE) {}
};

// The member that takes a LUT by its id on the view of `progId`; 0 for the
// LUT control, which takes none.
DISPID SetLutHandleOf(const std::string& progId) {
  if (progId == kProgIdHistogramCtrl) return histogram_dispid::kSetLutHandle;
  if (progId == kProgIdCubeCtrl) return cube_dispid::kSetLutHandle;
  if (progId == kProgIdPyramidCtrl) return pyramid_dispid::kSetLutHandle;
  return 0;
}

}  // namespace

TEST_F(LutedModuleUnload, EachViewShowsALutAndTheModuleUnloadsWithNothingLeft) {
  const HistPtr lut = MakeLut({{200, 30, 30, 40}, {30, 200, 30, 25}, {30, 30, 200, 10}});
  ExpectUnloadsAfterUse(LUTED_MODULE, {kProgIdLutCtrl, kProgIdHistogramCtrl, kProgIdCubeCtrl, kProgIdPyramidCtrl},
                        [&](const char* progId, IDispatch* control, HWND window) {
                          const DISPID setLut = SetLutHandleOf(progId);
                          if (setLut != 0) {
                            EXPECT_EQ(Call(control, setLut, DISPATCH_METHOD,
                                           {Arg::I4(static_cast<LONG>(ColorHistGetId(lut.get()))), Arg::Bool(true)}),
                                      S_OK);
                          }
                          ::UpdateWindow(window);
                        });
}
