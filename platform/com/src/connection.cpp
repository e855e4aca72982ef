// Connection points: the sinks advised on one event interface of an object.
#include <vector>

#include "pf/ocidl.h"

// Keeps a list of sinks as counted IDispatch pointers and sends events to them. Advise adds an
// entry and hands out its cookie, Unadvise removes it by that cookie, and Fire works on a copy of
// the list. One mutex guards the list, the cookie counter and the owner pointer, and it is not
// held while sinks are called. The owner is held without a reference, so it must call Detach
// before it is destroyed.
PfConnectionPoint::PfConnectionPoint(IConnectionPointContainer* owner, REFIID eventIid)
    : owner_(owner), iid_(eventIid) {}

// Each remaining entry still owns the reference that Advise got from QueryInterface.
PfConnectionPoint::~PfConnectionPoint() {
  for (Sink& s : sinks_) s.dispatch->Release();
}

HRESULT PfConnectionPoint::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT PfConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT PfConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  // The lock is kept through AddRef, so Detach cannot clear the owner between the test and the
  // call.
  std::lock_guard<std::mutex> guard(lock_);
  *container = owner_;
  if (owner_ == nullptr) return E_UNEXPECTED;
  owner_->AddRef();
  return S_OK;
}

HRESULT PfConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  const HRESULT thread = PfComCheckThread();
  if (FAILED(thread)) return thread;
  // The sink is called through IDispatch; it may answer under the event
  // interface's own id (a dispinterface) or as IDispatch.
  IDispatch* dispatch = nullptr;
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&dispatch))) || dispatch == nullptr) {
    dispatch = nullptr;
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || dispatch == nullptr)
      return CONNECT_E_CANNOTCONNECT;
  }
  // Taken only after the QueryInterface calls, so the sink may call back into this object. A sink
  // advised twice gets two entries and two cookies, and each event reaches it twice.
  std::lock_guard<std::mutex> guard(lock_);
  *cookie = nextCookie_++;
  sinks_.push_back(Sink{*cookie, dispatch});
  return S_OK;
}

HRESULT PfConnectionPoint::Unadvise(DWORD cookie) {
  const HRESULT thread = PfComCheckThread();
  if (FAILED(thread)) return thread;
  IDispatch* released = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
      if (it->cookie == cookie) {
        released = it->dispatch;
        sinks_.erase(it);
        break;
      }
  }
  if (released == nullptr) return CONNECT_E_NOCONNECTION;
  released->Release();  // outside the lock: the sink's destructor may call back
  return S_OK;
}

HRESULT PfConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

HRESULT PfConnectionPoint::Fire(DISPID id, const VARIANT* args, UINT count) {
  // The extra reference keeps a sink alive if it is unadvised during the event, and calling
  // without the lock lets sinks use Advise and Unadvise.
  std::vector<IDispatch*> targets;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Sink& s : sinks_) {
      s.dispatch->AddRef();
      targets.push_back(s.dispatch);
    }
  }
  // Arguments a, b, c become c, b, a, as rgvarg wants them. The VARIANTs are copied plainly: texts
  // stay the caller's, and by-reference values point at the same storage for every sink.
  std::vector<VARIANT> reversed(count);
  for (UINT i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];
  HRESULT first = S_OK;
  for (IDispatch* d : targets) {
    // Each sink gets its own DISPPARAMS: a sink must not disturb the next one's arguments.
    std::vector<VARIANT> copy = reversed;
    DISPPARAMS params{copy.empty() ? nullptr : copy.data(), nullptr, count, 0};
    UINT argErr = 0;
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                 &argErr);
    // An event has no use for a sink's result, but whatever it owns must be freed.
    VariantClear(&result);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  for (IDispatch* d : targets) d->Release();
  return first;
}

UINT PfConnectionPoint::SinkCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<UINT>(sinks_.size());
}

void PfConnectionPoint::Detach() {
  std::lock_guard<std::mutex> guard(lock_);
  owner_ = nullptr;
}
