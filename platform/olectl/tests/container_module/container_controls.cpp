// The container tests' control module: one control whose members take and
// give every type the container passes, fire events the container's sink
// maps hear (with a stop flag, a signed I2, a re-entry into the control, an
// event nobody maps, events from a worker thread), one member that throws,
// and a member that takes and drops the application lock.
#include <stdexcept>
#include <thread>

#include "container_controls_ids.h"
#include "pf/afxdisp.h"

namespace {

class HostedControlModule : public COleControlModule {};
HostedControlModule theModule;

BOOL RegisterTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_PfHostedControls);
  return AfxOleRegisterTypeLib(instance, LIBID_PfHostedControls);
}
// The comma expression stores the callback and then yields true. The bool exists only so that the
// assignment runs during static initialization, after theModule has been constructed above it.
const bool typeLibNamed = (PfThisOleModule().typeLib = &RegisterTypeLib, true);

}  // namespace

class HostedControl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new HostedControl; }

  // The calls pass no DISPID, but their order matches the numbers in container_controls_ids.h,
  // from 1 for Value to 12 for Ticks. Add new members at the end, or later ones no longer match
  // their constants.
  HostedControl() {
    SetEventIID(DIID_PfHostedControlEvents);
    DispPropertyNotify<HostedControl>("Value", VT_I4, &HostedControl::m_value, nullptr);
    DispFunction("Echo", VT_BSTR, {VT_BSTR}, &HostedControl::Echo);
    DispFunction("Sum", VT_R8, {VT_I2, VT_I4, VT_R8, VT_BOOL}, &HostedControl::Sum);
    DispFunction("Broken", VT_I4, {}, &HostedControl::Broken);
    DispFunction("Fill", VT_I4, {VT_BYREF | VT_I4, VT_I4}, &HostedControl::Fill);
    DispFunction("Run", VT_I4, {VT_I4}, &HostedControl::Run);
    DispFunction("Signal", VT_EMPTY, {VT_I2}, &HostedControl::Signal);
    DispPropertyNotify<HostedControl>("Handle", VT_I4, &HostedControl::m_handle, nullptr);
    DispFunction("Lock", VT_EMPTY, {VT_BOOL}, &HostedControl::Lock);
    DispFunction("Poke", VT_I4, {}, &HostedControl::Poke);
    DispFunction("Unheard", VT_EMPTY, {}, &HostedControl::Unheard);
    DispFunction("Ticks", VT_EMPTY, {VT_I4}, &HostedControl::Ticks);
  }

  void DoPropExchange(CPropExchange* px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    // The default of 42 replaces the member's initial 0 when a control is created without stored
    // state, and the tests read it back.
    PX_Long(px, "Value", m_value, 42);
  }

  HRESULT Echo(PfDispCall& call) {
    call.ReturnStr((std::string("echo:") + call.Str(0)).c_str());
    return S_OK;
  }
  HRESULT Sum(PfDispCall& call) {
    call.ReturnR8(call.I2(0) + call.I4(1) + call.R8(2) + (call.Bool(3) ? 1000 : 0));
    return S_OK;
  }
  HRESULT Broken(PfDispCall&) { throw std::runtime_error("the member broke"); }
  HRESULT Fill(PfDispCall& call) {
    // The elements are written straight into the caller's memory, so the array must hold at least
    // count of them. A count of zero writes nothing.
    LONG* array = call.I4Ref(0);
    const LONG count = call.I4(1);
    for (LONG i = 0; i < count; ++i) array[i] = (i + 1) * 10;
    call.ReturnI4(count);
    return S_OK;
  }
  // Returns the step at which the handler set the flag, or steps if none did: 10 steps with a stop
  // at 3 return 3.
  HRESULT Run(PfDispCall& call) {
    const LONG steps = call.I4(0);
    for (LONG step = 1; step <= steps; ++step) {
      VARIANT_BOOL stop = VARIANT_FALSE;
      FireEvent(kHostedProgress, EVENT_PARAM(VTS_I4 VTS_PBOOL), step, &stop);
      // Tested against VARIANT_FALSE because true has two spellings here: VARIANT_TRUE is -1 and
      // the BOOL TRUE is 1.
      if (stop != VARIANT_FALSE) {
        call.ReturnI4(step);
        return S_OK;
      }
    }
    call.ReturnI4(steps);
    return S_OK;
  }
  HRESULT Signal(PfDispCall& call) {
    FireEvent(kHostedSigned, EVENT_PARAM(VTS_I2), static_cast<int>(call.I2(0)));
    return S_OK;
  }
  HRESULT Lock(PfDispCall& call) {
    if (call.Bool(0))
      AfxOleLockApp();
    else
      AfxOleUnlockApp();
    return S_OK;
  }
  HRESULT Poke(PfDispCall& call) {
    FireEvent(kHostedPoked, VTS_NONE);
    // Read after the event has returned, so a value the handler set by calling back in is the one
    // returned.
    call.ReturnI4(m_value);
    return S_OK;
  }
  HRESULT Unheard(PfDispCall&) {
    FireEvent(kHostedUnheard, EVENT_PARAM(VTS_I4), 5);
    return S_OK;
  }
  HRESULT Ticks(PfDispCall& call) {
    const LONG count = call.I4(0);
    // The join keeps this control alive for the worker, but it also blocks the calling thread.
    // FireEvent must therefore not wait for that thread to run the handler, or neither would go
    // on.
    std::thread worker([this, count] {
      for (LONG i = 1; i <= count; ++i) FireEvent(kHostedTick, EVENT_PARAM(VTS_I4), i);
    });
    worker.join();
    return S_OK;
  }

  void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
    CBrush back(RGB(255, 255, 255));
    dc->FillRect(&bounds, &back);
    CRect bar = bounds;
    bar.DeflateRect(4, 4);
    // The remainder serves as a percentage: a value of 42 in a bar 92 pixels wide fills 92 * 42 /
    // 100 = 38 pixels, and 101 starts again at 0.
    bar.right = bar.left + (bar.Width() * (m_value % 101)) / 100;
    CBrush fill(RGB(30, 90, 200));
    dc->FillRect(&bar, &fill);
  }

 private:
  LONG m_value = 0;
  LONG m_handle = 0;
};

namespace {
// Defined ahead of controlFactory, which takes its address, so that the record is filled in before
// the factory's constructor runs.
const PfClassRegistration kRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_PfHostedControl;
  r.progId = kPfHostedProgID;
  r.typeName = "Hosted Test Control";
  r.control = true;
  r.miscStatus = 0x20191;
  r.typeLib = LIBID_PfHostedControls;
  return r;
}();
COleObjectFactory controlFactory(CLSID_PfHostedControl, &HostedControl::PfCreateObject, &kRegistration);
}  // namespace

PF_IMPLEMENT_CONTROL_MODULE()
