/*
 * Loads the fake control module, scripts its answers and turns the calls it receives into text
 * that tests can compare. FakeControls looks up the module's functions by name; the recorder then
 * installs Record as the hook, with itself as context. From there each reported call is converted,
 * appended to the recorder's list and passed to an optional callback. The module must be loaded
 * before a recorder is attached, and it is reset before it is unloaded.
 */
#include "fake_control_support.h"

#include <dlfcn.h>

#include <cstdio>

#include "pf/afxdisp.h"
#include "registration_cache.h"

namespace qiv_test {

namespace {

// A type without a case becomes "?" rather than a failure, a null string reads as "", and doubles
// keep six significant digits.
std::string ValueText(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_BOOL: return v.boolVal != VARIANT_FALSE ? "TRUE" : "FALSE";
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%g", v.dblVal); return buffer;
    case VT_BSTR: return std::string("\"") + (v.bstrVal ? v.bstrVal : "") + "\"";
    default: return "?";
  }
}

// A missing function is reported but leaves the pointer null and lets the remaining lookups go on.
template <class F>
void Find(void* module, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(module, name));
  if (*out == nullptr) ADD_FAILURE() << "the fake module lacks " << name;
}

void Record(void* context, const FakeCall& call) {
  auto* recorder = static_cast<CallRecorder*>(context);
  RecordedCall recorded;
  recorded.control = call.control;
  recorded.member = call.member;
  recorded.dispid = call.dispid;
  recorded.flags = call.flags;
  for (UINT i = 0; i < call.count; ++i) {
    recorded.types.push_back(call.args[i].vt);
    recorded.values.push_back(ValueText(call.args[i]));
  }
  recorder->calls.push_back(recorded);
  // The callback gets the local copy, so it may clear or extend the list without invalidating its
  // argument.
  if (recorder->onCall) recorder->onCall(recorded);
}

}  // namespace

void RegisterFakeControls() {
  AfxOleInit();
  AfxEnableControlContainer();
  const control_test::CommandResult r = control_test::RegisterWithRegcontrol(QIV_FAKE_CONTROLS);
  ASSERT_EQ(r.status, 0) << r.output;
}

std::string RecordedCall::Text() const {
  std::string text = member + "(";
  // Commas go before all values but the first: I4 3 and a true BOOL for SetFlag give
  // "SetFlag(3,TRUE)".
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
  return text + ")";
}

FakeControls::FakeControls() {
  module = dlopen(QIV_FAKE_CONTROLS, RTLD_NOW);
  if (module == nullptr) {
    ADD_FAILURE() << "cannot load the fake controls: " << dlerror();
    return;
  }
  Find(module, "FakeControlsReset", &reset);
  Find(module, "FakeControlsSetHook", &setHook);
  Find(module, "FakeControlsAnswer", &answer);
  Find(module, "FakeControlsMethodId", &methodId);
  Find(module, "FakeControlsThrow", &fail);
  Find(module, "FakeControlsFire", &fire);
  Find(module, "FakeControlsLive", &live);
}

FakeControls::~FakeControls() {
  // The reset must come first, because its code lies in the module that dlclose may unmap.
  if (reset) reset();
  if (module) dlclose(module);
}

void FakeControls::AnswerI4(const char* control, const char* member, LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  answer(control, member, &v);
}

void FakeControls::AnswerText(const char* control, const char* member, const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  answer(control, member, &v);
  VariantClear(&v);
}

void FakeControlTest::SetUp() {
  RegisteredModuleTest::SetUp();
  AfxEnableControlContainer();
  ASSERT_NE(fakes.reset, nullptr);
  recorder.Attach(fakes);
}

void FakeControlTest::TearDown() {
  fakes.reset();
  RegisteredModuleTest::TearDown();
}

void CallRecorder::Attach(FakeControls& fakes) {
  if (!fakes.reset) return;
  fakes.reset();
  calls.clear();
  // The module holds this recorder's address from here on, so the recorder must neither move nor
  // die while the hook is set.
  fakes.setHook(&Record, this);
}

std::vector<std::string> CallRecorder::All() const {
  std::vector<std::string> texts;
  for (const RecordedCall& call : calls) texts.push_back(call.control + "." + call.Text());
  return texts;
}

std::vector<std::string> CallRecorder::CallsOf(const std::string& control) const {
  std::vector<std::string> texts;
  for (const RecordedCall& call : calls)
    if (call.control == control) texts.push_back(call.Text());
  return texts;
}

}  // namespace qiv_test
