// The module from load to unload, as a host meets it: the control made in a
// host window, started as a host starts it (settings root, the emulated
// scanner found, activated), deactivated and freed, then let go, and the
// module unloaded with nothing of it left behind (the leak check at the end
// of the process).
#include <cstring>

#include "scan_ctrl_test_support.h"

using namespace scan_ctrl_test;

namespace {

class ScanModuleUnload : public ScanCtrlTest {};

}  // namespace

TEST_F(ScanModuleUnload, TheControlStartsAndStopsAndTheModuleUnloadsWithNothingLeft) {
  InstallScanners({3});
  ExpectUnloadsAfterUse(SCAN_MODULE, {kProgIdScanCtrl}, [](const char*, IDispatch* control, HWND window) {
    using namespace scan_dispid;
    Arg key;
    VariantInit(&key.v);
    key.v.vt = VT_BSTR;
    key.v.bstrVal = SysAllocStringByteLen(kSettingsKey, static_cast<UINT>(std::strlen(kSettingsKey)));
    LONG answer = 0;
    EXPECT_EQ(Call(control, kBxlSetMainRegKey, DISPATCH_METHOD, {key}, &answer), S_OK);
    SysFreeString(key.v.bstrVal);
    EXPECT_EQ(Call(control, kRescanScsiBus, DISPATCH_METHOD, {Arg::I4(0)}, &answer), S_OK);
    EXPECT_EQ(answer, 1) << "the emulated scanner is not found";
    EXPECT_EQ(Call(control, kBxlActivate, DISPATCH_METHOD, {Arg::I4(0)}, &answer), S_OK);
    ::UpdateWindow(window);
    for (const DISPID step : {kBxlDeActivate, kBxlFree}) {
      EXPECT_EQ(Call(control, step, DISPATCH_METHOD, {Arg::I4(0)}), S_OK) << step;
    }
  });
}
