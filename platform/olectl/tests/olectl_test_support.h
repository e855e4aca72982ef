// Helpers of the control layer's tests: the registry under the test's own
// configuration folder, running regcontrol, pumping messages with a bound,
// a fixture that registers the test module and creates its controls, a host
// window, and an event sink that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"
#include "pf/afxctl.h"
#include "test_controls_ids.h"

// Runs regcontrol with `args` (and PF_TESTCTL_FAIL=`fail` when not null);
// its exit status and what it printed.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunRegcontrol(const std::string& args, const char* fail = nullptr);
// The test program again, running only `filter`, with `env` added.
CommandResult RunSelf(const std::string& filter, const std::string& env);

// The default value of HKEY_CLASSES_ROOT\<path>; "<missing>" when absent.
std::string ClassesValue(const std::string& path, const char* name = nullptr);
// Every key and value under HKEY_CLASSES_ROOT\<path>, as lines.
std::string ClassesDump(const std::string& path);

// Pumps the thread's messages until `done` holds or `ms` pass; fails the
// test naming `what` when it does not.
bool PumpUntil(const std::function<bool()>& done, const char* what, int ms = 5000);

// The module's server lock: with `factory` (of a class of the test module)
// locked through LockServer, the module stays loaded after `factory` and
// `control`, its other holders, are let go and CoFreeUnusedLibraries runs;
// once a new factory of `clsid` unlocks it, CoFreeUnusedLibraries unloads it.
void ExpectServerLockKeepsTheModule(REFCLSID clsid, PfComPtr<IClassFactory>& factory,
                                    PfComPtr<IDispatch>& control);

// Registers the test control module with regcontrol before each test; after
// it, lets the created control go and unloads the modules no longer in use.
class RegisteredControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates a control of the test module by its ProgID into `control` and,
  // with a parent, makes its window (child id `id`) there into `window`.
  void CreateByProgId(const char* progId, HWND parent, UINT id);

  PfComPtr<IDispatch> control;
  HWND window = nullptr;
};

// A top-level window of the framework's class to host a control.
struct ControlHost {
  ControlHost();
  ~ControlHost();
  CWnd frame;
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
