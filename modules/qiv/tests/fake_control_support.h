// The tests' side of the fake controls (fake_controls/fake_controls.h): a
// fixture that registers the fake module, hosts controls in a window and
// records every call the wrappers make.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control_test_support.h"
#include "fake_controls.h"
#include "pf/afxwin.h"

namespace qiv_test {

// Registers the fake controls in the test's registry (the component layer
// started, controls allowed in windows): the views that host controls find
// fakes that answer 1 to everything.
void RegisterFakeControls();

// One recorded call, with its arguments' types and values as text.
struct RecordedCall {
  std::string control;
  std::string member;
  DISPID dispid = 0;
  WORD flags = 0;
  std::vector<VARTYPE> types;
  std::vector<std::string> values;
  // "Member(v1,v2)"
  std::string Text() const;
};

// The fake module's functions, found in the loaded module.
struct FakeControls {
  FakeControls();
  ~FakeControls();
  void* module = nullptr;
  FakeControlsResetFn reset = nullptr;
  FakeControlsSetHookFn setHook = nullptr;
  FakeControlsAnswerFn answer = nullptr;
  FakeControlsMethodIdFn methodId = nullptr;
  FakeControlsThrowFn fail = nullptr;
  FakeControlsFireFn fire = nullptr;
  FakeControlsLiveFn live = nullptr;

  void AnswerI4(const char* control, const char* member, LONG value);
  void AnswerText(const char* control, const char* member, const char* text);
};

// Records every call of the fakes while it is attached.
struct CallRecorder {
  // Forgets the fakes' script and records from now on.
  void Attach(FakeControls& fakes);
  // The recorded calls of `control` as texts ("BxlCreate(0)"), in order.
  std::vector<std::string> CallsOf(const std::string& control) const;
  // "Control.Member(args)" of every call, in order.
  std::vector<std::string> All() const;

  std::vector<RecordedCall> calls;
  // Runs on every call after it is recorded (the tests look at qiv's state
  // while the control works).
  std::function<void(const RecordedCall&)> onCall;
};

// A CCmdUI that records what an update handler said (-1: nothing).
struct RecordedUpdate : CCmdUI {
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  void SetRadio(BOOL on) override { checked = on ? 1 : 0; }
  BOOL enabled = -1;
  int checked = -1;
};

// Registers the fake module before each test and records the calls of
// every fake.
class FakeControlTest : public control_test::RegisteredModuleTest {
 protected:
  FakeControlTest() : RegisteredModuleTest(QIV_FAKE_CONTROLS) {}
  void SetUp() override;
  void TearDown() override;

  FakeControls fakes;
  CallRecorder recorder;
  std::vector<RecordedCall>& calls = recorder.calls;
};

}  // namespace qiv_test
