// Helpers of the control layer's tests over the shared ones of
// control_test_support.h: regcontrol with the test module's failures, the
// module's server lock, a fixture that registers the test module and
// creates its controls, and an event sink that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test_support.h"
#include "gui_test_support.h"
#include "pf/afxctl.h"
#include "test_controls_ids.h"

using control_test::ClassesDump;
using control_test::ClassesValue;
using control_test::ClsidKey;
using control_test::CommandResult;
using control_test::ControlHost;
using control_test::PumpUntil;
using control_test::RunSelf;

// Runs regcontrol with `args` (and PF_TESTCTL_FAIL=`fail` when not null).
CommandResult RunRegcontrol(const std::string& args, const char* fail = nullptr);

// The module's server lock: with `factory` (of a class of the test module)
// locked through LockServer, the module stays loaded after `factory` and
// `control`, its other holders, are let go and CoFreeUnusedLibraries runs;
// once a new factory of `clsid` unlocks it, CoFreeUnusedLibraries unloads it.
void ExpectServerLockKeepsTheModule(REFCLSID clsid, PfComPtr<IClassFactory>& factory,
                                    PfComPtr<IDispatch>& control);

// Registers the test control module with regcontrol before each test; after
// it, lets the created control go and unloads the modules no longer in use.
class RegisteredControlTest : public control_test::RegisteredModuleTest {
 protected:
  RegisteredControlTest() : RegisteredModuleTest(PF_OLECTL_TEST_MODULE) {}
  void TearDown() override;
  // Creates a control of the test module by its ProgID into `control` and,
  // with a parent, makes its window (child id `id`) there into `window`.
  void CreateByProgId(const char* progId, HWND parent, UINT id);

  PfComPtr<IDispatch> control;
  HWND window = nullptr;
};

// A sink of the control's events: Tick(I4) and Ask(BOOL*), recording the
// ticks and the thread each ran on, answering Ask with `answer`.
class RecordingSink : public PfDispatchObject {
 public:
  RecordingSink();
  std::vector<LONG> ticks;
  std::vector<DWORD> threads;
  bool answer = true;
  int asks = 0;

 protected:
  const PfDispTable& DispTable() const override { return table_; }

 private:
  PfDispTable table_;
};
