/*
 * Wraps the shared control helpers for this test module, checks that a server lock alone keeps it
 * loaded, and records the events its controls fire.
 */
#include "olectl_test_support.h"

#include "pf/thread.h"

CommandResult RunRegcontrol(const std::string& args, const char* fail) {
  return control_test::RunRegcontrol(args, fail ? std::string("PF_TESTCTL_FAIL=") + fail : std::string());
}

void ExpectServerLockKeepsTheModule(REFCLSID clsid, PfComPtr<IClassFactory>& factory,
                                    PfComPtr<IDispatch>& control) {
  ASSERT_TRUE(factory);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // Both holders go before the libraries are freed, so that only the lock can explain a module
  // that stays loaded.
  factory.Reset();
  control.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE)) << "unloaded under a server lock";

  ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE)) << "kept after the last unlock";
}

// The handlers capture nothing and get the sink back through `self`.
RecordingSink::RecordingSink() {
  table_.Method("Tick", VT_EMPTY, {VT_I4}, [](void* self, PfDispCall& call) {
    auto* sink = static_cast<RecordingSink*>(self);
    sink->ticks.push_back(call.I4(0));
    sink->threads.push_back(GetCurrentThreadId());
    return S_OK;
  });
  table_.Method("Ask", VT_EMPTY, {static_cast<VARTYPE>(VT_BYREF | VT_BOOL)}, [](void* self, PfDispCall& call) {
    auto* sink = static_cast<RecordingSink*>(self);
    ++sink->asks;
    if (sink->answer) *call.BoolRef(0) = VARIANT_TRUE;
    return S_OK;
  });
}

void RegisteredControlTest::TearDown() {
  // The control must go first: the base then frees unused libraries, and a living control would
  // keep the module loaded.
  control.Reset();
  RegisteredModuleTest::TearDown();
}

void RegisteredControlTest::CreateByProgId(const char* progId, HWND parent, UINT id) {
  control_test::CreateControl(progId, &control);
  // A failed ASSERT in CreateControl leaves only that function, so the pointer is checked here.
  if (!control) return;
  if (parent) control_test::CreateControlWindow(control.Get(), parent, RECT{0, 0, 80, 40}, id, &window);
}
