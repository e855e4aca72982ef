// The tests' control module: a framework-style control with two properties (ClientEdge with
// a change notification and persistence, Counter through get/put
// functions), a method that fires events on the calling thread or from a
// worker thread, the stock AboutBox, one property page, and the four entry
// points; and ATL-style classes: a control with a page and a second control,
// served by the same entry points. PF_TESTCTL_FAIL=typelib makes registering
// the type library fail, PF_TESTCTL_FAIL=class registering the class.
#include <cstdlib>
#include <cstring>
#include <thread>

#include "pf/afxctl.h"
#include "pf/atlctl.h"
#include "test_controls_ids.h"

namespace {

// The environment is read anew on each call. An unset variable gives null and means no failure.
// Otherwise the whole text must match, so "class" leaves the type library alone.
bool FailWanted(const char* what) {
  const char* value = std::getenv("PF_TESTCTL_FAIL");
  return value && std::strcmp(value, what) == 0;
}

class TestControlModule : public COleControlModule {};
TestControlModule theModule;

// Unregistering is handled before the wanted failure is looked up, so the type library can still
// be removed while PF_TESTCTL_FAIL=typelib is set.
BOOL RegisterTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_PfTestControls);
  if (FailWanted("typelib")) return FALSE;
  return AfxOleRegisterTypeLib(instance, LIBID_PfTestControls);
}

// The comma expression stores the function and then yields true. The constant exists so that the
// assignment runs during static initialization, when the module is loaded.
const bool typeLibNamed = (PfThisOleModule().typeLib = &RegisterTypeLib, true);

}  // namespace

class TestControl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new TestControl; }

  // No DISPID is passed here. The order of the four named members matches the ids 1 to 4 in
  // test_controls_ids.h, so moving one means checking those constants. AboutCount has a null
  // setter and can only be read.
  TestControl() {
    SetEventIID(DIID_PfTestControlEvents);
    DispPropertyNotify("ClientEdge", VT_BOOL, &TestControl::m_edge, &TestControl::OnClientEdgeChanged);
    DispPropertyEx("Counter", VT_I4, &TestControl::GetCounter, &TestControl::SetCounter);
    DispFunction("Fire", VT_BOOL, {VT_I4, VT_BOOL}, &TestControl::Fire);
    DispPropertyEx<TestControl>("AboutCount", VT_I4, &TestControl::GetAboutCount, nullptr);
    DispStockAboutBox();
  }

  // The version is 1.0: MAKELONG puts the minor number 0 in the low word and the major number 1 in
  // the high word. The last arguments are the defaults, so Counter becomes 7 when it is loaded
  // from a state that lacks it, although the field itself starts at 0.
  void DoPropExchange(CPropExchange* px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    PX_Bool(px, "ClientEdge", m_edge, FALSE);
    PX_Long(px, "Counter", m_counter, 7);
  }
  void OnResetState() override { SetClientEdge(m_edge); }
  // The property is bound straight to m_edge, with no setter of its own, so this notification is
  // what carries a new value over to the window's edge.
  void OnClientEdgeChanged() { SetClientEdge(m_edge); }

  HRESULT GetCounter(PfDispCall& call) {
    call.ReturnI4(m_counter);
    return S_OK;
  }
  // A put marks the control modified and repaints it even when the value is the one it had
  // already. No range is checked.
  HRESULT SetCounter(PfDispCall& call) {
    m_counter = call.I4(0);
    SetModifiedFlag();
    InvalidateControl();
    return S_OK;
  }
  HRESULT GetAboutCount(PfDispCall& call) {
    call.ReturnI4(m_about);
    return S_OK;
  }

  // Fires Tick(1..count) on this thread, or from a worker thread (joined
  // before returning), then Ask on this thread; returns what the sinks
  // answered to Ask.
  HRESULT Fire(PfDispCall& call) {
    const LONG count = call.I4(0);
    if (call.Bool(1)) {
      // The join puts the worker's ticks before Ask and keeps the captured control in use no
      // longer than this call. A count of 0 or less fires no tick on either path, but Ask still
      // follows.
      std::thread worker([this, count] {
        for (LONG i = 1; i <= count; ++i) FireEvent(kEventTick, EVENT_PARAM(VTS_I4), i);
      });
      worker.join();
    } else {
      for (LONG i = 1; i <= count; ++i) FireEvent(kEventTick, EVENT_PARAM(VTS_I4), i);
    }
    // Sinks write their answer through this pointer, so the call returns FALSE when there is no
    // sink or none writes to it. With several sinks the last one to write decides.
    VARIANT_BOOL answer = VARIANT_FALSE;
    FireEvent(kEventAsk, EVENT_PARAM(VTS_PBOOL), &answer);
    call.ReturnBool(answer != VARIANT_FALSE);
    return S_OK;
  }

  // Counting instead of opening a dialog lets a test call AboutBox without a modal loop and then
  // read AboutCount.
  void AboutBox() override { ++m_about; }
  void GetPropPageIDs(std::vector<CLSID>& pages) override { pages = {CLSID_PfTestControlPage}; }

  void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
    // Blue stands for ClientEdge set and green for not set, so the property can be told from the
    // painted pixels.
    CBrush brush(m_edge ? RGB(0, 0, 255) : RGB(0, 255, 0));
    dc->FillRect(&bounds, &brush);
  }

 private:
  BOOL m_edge = FALSE;
  LONG m_counter = 0;
  LONG m_about = 0;
};

namespace {
class TestControlFactory : public COleObjectFactory {
 public:
  using COleObjectFactory::COleObjectFactory;
  // The wanted failure returns before the base class runs, so the base writes nothing for this
  // class. It applies to registering alone; unregistering goes to the base as usual.
  BOOL UpdateRegistry(BOOL registering, HINSTANCE instance) override {
    if (registering && FailWanted("class")) return FALSE;
    return COleObjectFactory::UpdateRegistry(registering, instance);
  }
};
// This must stay above controlFactory, which is given its address. Statics of one file are
// initialized in order, so the record is filled before the factory's constructor runs.
const PfClassRegistration kRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_PfTestControl;
  r.progId = kPfTestControlProgID;
  r.typeName = "Test Control";
  r.control = true;
  r.miscStatus = 0x20191;
  r.toolboxBitmapId = 1;
  r.typeLib = LIBID_PfTestControls;
  return r;
}();
TestControlFactory controlFactory(CLSID_PfTestControl, &TestControl::PfCreateObject, &kRegistration);
}  // namespace

class TestControlPage : public COlePropertyPage {
 public:
  DECLARE_OLECREATE_EX(TestControlPage)
  TestControlPage() : COlePropertyPage(kPageTemplate) {}
  // DDP_Check has to come before DDX_Check: when the page loads, the property must reach m_edge
  // before m_edge is shown in the check box.
  void DoDataExchange(CDataExchange* dx) override {
    DDP_Check(dx, kPageClientEdge, m_edge, "ClientEdge");
    DDX_Check(dx, kPageClientEdge, m_edge);
  }
  int m_edge = 0;
};
IMPLEMENT_OLECREATE_PAGE(TestControlPage, CLSID_PfTestControlPage);

// ---------------------------------------------------------------------------
// ATL-style classes

// Bars: 1 to 100, S_FALSE for anything else; Fire(count): Tick(1..count) to
// every sink, answering the number of sinks (S_FALSE with none).
class TestAtlControl : public CPfAtlControl {
 public:
  static CCmdTarget* PfCreateObject() { return new TestAtlControl; }

  TestAtlControl() : CPfAtlControl(kPfTestAtlControlClass) {
    SetEventIID(DIID_PfTestAtlEvents);
    DispPropertyEx("Bars", VT_I4, &TestAtlControl::GetBars, &TestAtlControl::PutBars);
    DispFunction("Fire", VT_I4, {VT_I4}, &TestAtlControl::Fire);
    DispStockWindow();
  }

  HRESULT GetBars(PfDispCall& call) {
    call.ReturnI4(m_bars);
    return S_OK;
  }
  // The range is checked before anything changes: 1 and 100 are stored, 0 and 101 are not. S_FALSE
  // is a success code, so a caller that tests with SUCCEEDED does not notice the refusal and must
  // compare with S_OK.
  HRESULT PutBars(PfDispCall& call) {
    const LONG bars = call.I4(0);
    if (bars < 1 || bars > 100) return S_FALSE;
    m_bars = bars;
    InvalidateControl();
    return S_OK;
  }
  // The sinks are counted after the ticks, so the answer reflects sinks that came or went while
  // the events ran. The return value is set in both cases, so the caller gets 0 along with
  // S_FALSE.
  HRESULT Fire(PfDispCall& call) {
    const LONG count = call.I4(0);
    for (LONG i = 1; i <= count; ++i) FireEvent(kEventTick, EVENT_PARAM(VTS_I4), i);
    const UINT sinks = EventSinkCount();
    call.ReturnI4(static_cast<LONG>(sinks));
    return sinks ? S_OK : S_FALSE;
  }

  void GetPropPageIDs(std::vector<CLSID>& pages) override { pages = {CLSID_PfTestAtlPage}; }

 private:
  // Starts at the lowest value PutBars accepts, and PutBars is its one writer here, so GetBars
  // stays within 1 to 100.
  LONG m_bars = 1;
};

class TestAtlPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new TestAtlPage; }
  TestAtlPage() : COlePropertyPage(kAtlPageTemplate) {}
  // As on the other page, the property is exchanged before the edit field. The page does not check
  // the range itself; that is left to PutBars.
  void DoDataExchange(CDataExchange* dx) override {
    DDP_Text(dx, kAtlPageBars, m_bars, "Bars");
    DDX_Text(dx, kAtlPageBars, m_bars);
  }
  int m_bars = 0;
};

class TestAtlGraph : public CPfAtlControl {
 public:
  static CCmdTarget* PfCreateObject() { return new TestAtlGraph; }
  TestAtlGraph() : CPfAtlControl(kPfTestAtlGraphClass) { DispStockWindow(); }
};

namespace {
// The class id is not set here, because kAtlClasses holds it beside the pointer to the record.
PfClassRegistration AtlControlRegistration(const char* progId, const char* typeName, bool insertable,
                                           DWORD miscStatus, UINT bitmap) {
  PfClassRegistration r;
  r.progId = progId;
  r.typeName = typeName;
  r.control = true;
  r.insertable = insertable;
  r.miscStatus = miscStatus;
  r.toolboxBitmapId = bitmap;
  r.typeLib = LIBID_PfTestControls;
  return r;
}
const PfClassRegistration kAtlControlRegistration =
    AtlControlRegistration(kPfTestAtlControlProgID, "PfTestAtlControl Class", true, 0x20191, 114);
const PfClassRegistration kAtlGraphRegistration =
    AtlControlRegistration(kPfTestAtlGraphProgID, "PfTestAtlGraph Class", false, 0xA0191, 116);
// The page is marked programmable and leaves the control flag, the status and the type library at
// their defaults.
const PfClassRegistration kAtlPageRegistration = [] {
  PfClassRegistration r;
  r.progId = kPfTestAtlPageProgID;
  r.typeName = "PfTestAtlPage Class";
  r.programmable = true;
  return r;
}();

// The entries point to the records above, so those must have static lifetime and be defined first.
// A new ATL-style class needs a record and a row here.
const PfAtlClassEntry kAtlClasses[] = {
    {CLSID_PfTestAtlControl, &TestAtlControl::PfCreateObject, &kAtlControlRegistration},
    {CLSID_PfTestAtlPage, &TestAtlPage::PfCreateObject, &kAtlPageRegistration},
    {CLSID_PfTestAtlGraph, &TestAtlGraph::PfCreateObject, &kAtlGraphRegistration},
};
}  // namespace

PF_IMPLEMENT_CONTROL_MODULE_WITH_ATL(kAtlClasses)
