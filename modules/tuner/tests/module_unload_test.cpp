// The module from load to unload, as a host meets it: the control made in a
// host window and taken through the host protocol (created, activated,
// given the unit, deactivated, freed), then let go, and the module unloaded
// with nothing of it left behind (the leak check at the end of the process).
#include "control_test_support.h"
#include "tuner_ids.h"

using namespace control_test;

namespace {

class TunerModuleUnload : public RegisteredModuleTest {
 protected:
  TunerModuleUnload() : RegisteredModuleTest(TUNER_MODULE) {}
};

}  // namespace

TEST_F(TunerModuleUnload, TheHostProtocolRunsAndTheModuleUnloadsWithNothingLeft) {
  ExpectUnloadsAfterUse(TUNER_MODULE, {kProgIdTunerCtrl}, [](const char*, IDispatch* control, HWND window) {
    using namespace tuner_dispid;
    for (const DISPID step : {kBxlCreate, kBxlActivate}) {
      EXPECT_EQ(Call(control, step, DISPATCH_METHOD, {Arg::I4(0)}), S_OK) << step;
    }
    EXPECT_EQ(Call(control, kBxlSetUnit, DISPATCH_METHOD, {Arg::I4(1)}), S_OK);
    ::UpdateWindow(window);
    for (const DISPID step : {kBxlDeActivate, kBxlFree}) {
      EXPECT_EQ(Call(control, step, DISPATCH_METHOD, {Arg::I4(0)}), S_OK) << step;
    }
  });
}
