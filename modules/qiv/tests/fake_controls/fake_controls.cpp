// The fake controls of qiv's tests (fake_controls.h).
#include "fake_controls.h"

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_control_members.h"
#include "pf/afxdisp.h"

namespace {

// Stands in for the real controls in a host under test: it accepts their calls, reports them to
// the test and gives scripted replies. Each class factory near the end creates a FakeControl,
// whose constructor enters a member table into the dispatch table. Every call to an entered member
// lands in Answer, which reads the Script shared by all fakes. The exported functions fill that
// Script, and fire events on a fake found through its list of living controls.
inline constexpr GUID LIBID_QivFakeControls = {0x1E3F5A70, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x01}};

class FakeModule : public COleControlModule {};
FakeModule theFakeModule;

BOOL RegisterFakeTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_QivFakeControls);
  return AfxOleRegisterTypeLib(instance, LIBID_QivFakeControls);
}
// The comma expression performs the assignment while the module's statics are initialized; the
// bool exists only to give it a place to run.
const bool fakeTypeLibNamed = (PfThisOleModule().typeLib = &RegisterFakeTypeLib, true);

struct Script {
  FakeCallHook hook = nullptr;
  void* context = nullptr;
  // The map owns these copies, but erasing a VARIANT does not free its content, so VariantClear
  // has to run before an entry is dropped or overwritten.
  std::map<std::string, VARIANT> answers;  // "control.member"
  std::map<std::string, LONG> methodIds;
  std::map<std::string, bool> faults;
  // A multimap, since several fakes with one tag may live at once. Equal keys stay in insertion
  // order, so the newest fake is the last of its range.
  std::multimap<std::string, class FakeControl*> live;
};
// A function-local static is built on first use, so callers do not depend on the order in which
// globals are initialized.
Script& TheScript() {
  static Script script;
  return script;
}

std::string Key(const char* control, const char* member) { return std::string(control) + "." + member; }

class FakeControl : public COleControl {
 public:
  FakeControl(const char* tag, const std::vector<qiv_fake::FakeMember>& members, REFIID events) : tag_(tag) {
    SetEventIID(events);
    for (const qiv_fake::FakeMember& member : members) Enter(member);
    TheScript().live.emplace(tag_, this);
  }
  ~FakeControl() override {
    // Erasing by tag would also drop other living fakes of the same kind, so the entry is found by
    // pointer. The loop must stop after the erase, which invalidates the iterator.
    auto range = TheScript().live.equal_range(tag_);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == this) {
        TheScript().live.erase(it);
        break;
      }
  }

  // The text in types must match one of the lists exactly, spaces included; otherwise nothing is
  // fired and the result is -1. The array n needs one number for each listed parameter.
  LONG Fire(DISPID id, const std::string& types, const double* n) {
    // FireEvent takes its arguments by the VTS list, so integer and BOOL parameters must be passed
    // as int and R8 ones as double. The cast drops fractions: 2.9 becomes 2.
    auto i4 = [n](int k) { return static_cast<int>(n[k]); };
    if (types.empty()) {
      FireEvent(id, VTS_NONE);
    } else if (types == "I4") {
      FireEvent(id, EVENT_PARAM(VTS_I4), i4(0));
    } else if (types == "I2") {
      FireEvent(id, EVENT_PARAM(VTS_I2), i4(0));
    } else if (types == "R8") {
      FireEvent(id, EVENT_PARAM(VTS_R8), n[0]);
    } else if (types == "I4 BOOL") {
      FireEvent(id, EVENT_PARAM(VTS_I4 VTS_BOOL), i4(0), i4(1));
    } else if (types == "I4 I4") {
      FireEvent(id, EVENT_PARAM(VTS_I4 VTS_I4), i4(0), i4(1));
    } else if (types == "I4 I4 PBOOL") {
      // The third number is the flag's value before the handlers run. With numbers 3, 4, 1 and a
      // handler that writes VARIANT_FALSE the result is 0; if no handler writes, it is 1.
      VARIANT_BOOL flag = n[2] != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      FireEvent(id, EVENT_PARAM(VTS_I4 VTS_I4 VTS_PBOOL), i4(0), i4(1), &flag);
      // VARIANT_TRUE is -1, which would read as the failure result, so the flag is turned into 1
      // or 0.
      return flag != VARIANT_FALSE ? 1 : 0;
    } else if (types == "R8 R8 R8") {
      FireEvent(id, EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8), n[0], n[1], n[2]);
    } else if (types == "R8 R8 R8 R8 BOOL") {
      FireEvent(id, EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL), n[0], n[1], n[2], n[3], i4(4));
    } else if (types == "R8 R8 R8 R8 R8") {
      FireEvent(id, EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_R8), n[0], n[1], n[2], n[3], n[4]);
    } else if (types == "I4 I4 I4 I4") {
      FireEvent(id, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4 VTS_I4), i4(0), i4(1), i4(2), i4(3));
    } else if (types == "I4 I4 I4 I4 I4 I4") {
      FireEvent(id, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4), i4(0), i4(1), i4(2), i4(3), i4(4),
                i4(5));
    } else {
      return -1;
    }
    return 1;
  }

  void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
    CBrush back(RGB(224, 232, 240));
    dc->FillRect(&bounds, &back);
    const std::string label = "fake " + tag_;
    ::TextOutA(dc->GetSafeHdc(), 8, 8, label.c_str(), static_cast<int>(label.size()));
  }

 private:
  void Enter(const qiv_fake::FakeMember& member) {
    const char* name = member.name;
    // The lambda keeps the name as a bare pointer, so the text must outlive the control, while the
    // member record itself may go after construction.
    auto body = [this, name, dispid = member.dispid, result = member.result](void*, PfDispCall& call) -> HRESULT {
      return Answer(name, dispid, result, call);
    };
    PfDispTable& table = DispatchTable();
    if (member.kind != qiv_fake::FakeMemberKind::kMethod) {
      // One body serves both reading and writing; Answer tells them apart by the call's flags.
      // Kinds other than kProperty get an empty function in the second place.
      table.Property(name, VT_VARIANT, body,
                     member.kind == qiv_fake::FakeMemberKind::kProperty ? PfDispFn(body) : PfDispFn(), member.dispid);
      return;
    }
    // Only the length of params counts here: two characters enter two parameters, three or more
    // enter three. All are declared VT_VARIANT, so arguments of differing types fit.
    switch (std::strlen(member.params)) {
      case 0: table.Method(name, VT_VARIANT, {}, body, member.dispid); break;
      case 1: table.Method(name, VT_VARIANT, {VT_VARIANT}, body, member.dispid); break;
      case 2: table.Method(name, VT_VARIANT, {VT_VARIANT, VT_VARIANT}, body, member.dispid); break;
      default: table.Method(name, VT_VARIANT, {VT_VARIANT, VT_VARIANT, VT_VARIANT}, body, member.dispid); break;
    }
  }

  HRESULT Answer(const char* name, DISPID dispid, VARTYPE result, PfDispCall& call) {
    Script& script = TheScript();
    // The hook runs first, so calls that go on to throw and property writes are reported too. The
    // record only points at the arguments, so a hook must copy what it wants to keep.
    if (script.hook != nullptr) {
      const FakeCall record{tag_.c_str(), name, dispid, call.flags, call.count, call.args};
      script.hook(script.context, record);
    }
    const std::string key = Key(tag_.c_str(), name);
    if (script.faults.count(key) != 0) throw std::runtime_error("the fake member failed");
    // A written value is not stored: a later read still gives the scripted answer or the default.
    if (call.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return S_OK;
    // This comes before the lookup in answers, so a one-argument TranslateMethod call is served
    // from methodIds alone. An argument that is no string, or a null one, is looked up as the
    // empty name.
    if (std::strcmp(name, "TranslateMethod") == 0 && call.count == 1) {
      const char* method = call.args[0].vt == VT_BSTR && call.args[0].bstrVal ? call.args[0].bstrVal : "";
      auto it = script.methodIds.find(method);
      call.ReturnI4(it == script.methodIds.end() ? 0 : it->second);
      return S_OK;
    }
    auto answer = script.answers.find(key);
    if (answer == script.answers.end()) {
      // Unscripted members reply by their declared result: text gives an empty string, VT_EMPTY
      // leaves the result alone, and other types give 1.
      if (result == VT_BSTR)
        call.ReturnStr("");
      else if (result != VT_EMPTY)
        call.ReturnI4(1);
      return S_OK;
    }
    // The caller receives its own copy, so the script can give the same answer again.
    return VariantCopy(call.result, &answer->second);
  }

  std::string tag_;
};

// Each fake needs a class of its own because the factory takes a plain function without arguments;
// the tag, table and event id are therefore fixed in the constructor.
#define QIV_FAKE_CONTROL(Name, tag, table, eventsIid)                   \
  class Name : public FakeControl {                                      \
   public:                                                               \
    static CCmdTarget* PfCreateObject() { return new Name; }             \
    Name() : FakeControl(tag, table, eventsIid) {}                       \
  };

inline constexpr IID kViewerEvents = {0x1E3F5A71, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x02}};
inline constexpr IID kHistogramEvents = {0x1E3F5A72, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x03}};
inline constexpr IID kCubeEvents = {0x1E3F5A73, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x04}};
inline constexpr IID kPyramidEvents = {0x1E3F5A74, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x05}};
inline constexpr IID kScanEvents = {0x1E3F5A75, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x06}};
inline constexpr IID kTunerEvents = {0x1E3F5A76, 0x6B2C, 0x4D19, {0x8E, 0x07, 0x5A, 0x3C, 0x2D, 0x91, 0x00, 0x07}};

QIV_FAKE_CONTROL(FakeViewer, "Viewer", qiv_fake::Members(qiv_fake::kViewerMembers), kViewerEvents)
QIV_FAKE_CONTROL(FakeHistogram, "Histogram",
                 qiv_fake::LutViewMembers(qiv::kHistogramDispids, qiv_fake::kHistogramExtraMembers), kHistogramEvents)
QIV_FAKE_CONTROL(FakeCube, "Cube", qiv_fake::LutViewMembers(qiv::kCubeDispids, qiv_fake::kCubeExtraMembers),
                 kCubeEvents)
QIV_FAKE_CONTROL(FakePyramid, "Pyramid", qiv_fake::LutViewMembers(qiv::kPyramidDispids, qiv_fake::kPyramidExtraMembers),
                 kPyramidEvents)
QIV_FAKE_CONTROL(FakeScan, "Scan", qiv_fake::Members(qiv_fake::kScanMembers), kScanEvents)
QIV_FAKE_CONTROL(FakeTuner, "Tuner", qiv_fake::Members(qiv_fake::kTunerMembers), kTunerEvents)

PfClassRegistration FakeRegistration(REFCLSID clsid, const char* progId, const char* typeName) {
  PfClassRegistration r;
  r.clsid = clsid;
  r.progId = progId;
  r.typeName = typeName;
  r.control = true;
  r.miscStatus = 0x20191;
  r.typeLib = LIBID_QivFakeControls;
  return r;
}

const PfClassRegistration kViewerReg = FakeRegistration(CLSID_BxlViewer, kProgIdBxlViewer, "Fake Viewer");
const PfClassRegistration kHistogramReg = FakeRegistration(CLSID_HistogramCtrl, kProgIdHistogramCtrl, "Fake Histogram");
const PfClassRegistration kCubeReg = FakeRegistration(CLSID_CubeCtrl, kProgIdCubeCtrl, "Fake Cube");
const PfClassRegistration kPyramidReg = FakeRegistration(CLSID_PyramidCtrl, kProgIdPyramidCtrl, "Fake Pyramid");
const PfClassRegistration kScanReg = FakeRegistration(CLSID_Scan, kProgIdScanCtrl, "Fake Scan");
const PfClassRegistration kTunerReg = FakeRegistration(CLSID_Tuner, kProgIdTunerCtrl, "Fake Tuner");

// The factories take the addresses of the registrations above. Globals in one source file are
// initialized from top to bottom, so the registrations must stay ahead of them.
COleObjectFactory viewerFactory(CLSID_BxlViewer, &FakeViewer::PfCreateObject, &kViewerReg);
COleObjectFactory histogramFactory(CLSID_HistogramCtrl, &FakeHistogram::PfCreateObject, &kHistogramReg);
COleObjectFactory cubeFactory(CLSID_CubeCtrl, &FakeCube::PfCreateObject, &kCubeReg);
COleObjectFactory pyramidFactory(CLSID_PyramidCtrl, &FakePyramid::PfCreateObject, &kPyramidReg);
COleObjectFactory scanFactory(CLSID_Scan, &FakeScan::PfCreateObject, &kScanReg);
COleObjectFactory tunerFactory(CLSID_Tuner, &FakeTuner::PfCreateObject, &kTunerReg);

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FakeControlsReset() {
  Script& script = TheScript();
  script.hook = nullptr;
  script.context = nullptr;
  // Frees strings and other content held by the answers before the map forgets them. The live list
  // is left alone, as its entries belong to controls that still exist.
  for (auto& [key, value] : script.answers) VariantClear(&value);
  script.answers.clear();
  script.methodIds.clear();
  script.faults.clear();
}

__attribute__((visibility("default"))) void FakeControlsSetHook(FakeCallHook hook, void* context) {
  TheScript().hook = hook;
  TheScript().context = context;
}

__attribute__((visibility("default"))) void FakeControlsAnswer(const char* control, const char* member,
                                                                const VARIANT* value) {
  // A new slot starts zeroed, which is VT_EMPTY, so clearing it is harmless; on a second call for
  // the same member the clear frees the earlier answer.
  VARIANT& slot = TheScript().answers[Key(control, member)];
  VariantClear(&slot);
  VariantInit(&slot);
  VariantCopy(&slot, value);
}

// Ids are kept by method name alone, so all fakes share them.
__attribute__((visibility("default"))) void FakeControlsMethodId(const char* name, LONG id) {
  TheScript().methodIds[name] = id;
}

__attribute__((visibility("default"))) void FakeControlsThrow(const char* control, const char* member) {
  // Answer tests only whether the key is present, so the fault lasts until FakeControlsReset.
  TheScript().faults[Key(control, member)] = true;
}

__attribute__((visibility("default"))) LONG FakeControlsFire(const char* control, DISPID dispid, const char* types,
                                                              const double* numbers) {
  auto range = TheScript().live.equal_range(control);
  // An empty range must be turned away before std::prev, which would otherwise step to another
  // control's entry or before the start.
  if (range.first == range.second) return -1;
  FakeControl* target = std::prev(range.second)->second;
  // Null types count as the empty list, which fires without parameters and never reads numbers.
  return target->Fire(dispid, types ? types : "", numbers);
}

__attribute__((visibility("default"))) int FakeControlsLive(const char* control) {
  return static_cast<int>(TheScript().live.count(control));
}
}

PF_IMPLEMENT_CONTROL_MODULE()
