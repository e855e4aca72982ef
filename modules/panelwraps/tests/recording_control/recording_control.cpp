// The wrappers' recording control: one object class made for any of the
// three panelhost class ids, with a plain child window, no events and an
// IDispatch that records each call instead of running it.
#include "recording_control.h"

#include <atomic>
#include <mutex>

#include "panelhost_ids.h"
#include "pf/com.h"
#include "pf/ui.h"

namespace {

// Raised by the constructor and lowered by the destructor of RecordingControl; DllCanUnloadNow
// answers S_OK only while it is 0.
std::atomic<long> g_liveObjects{0};
constexpr const char* kWindowClass = "PanelwrapsRecordingControl";

// The class outlives the module: a module loaded again finds it registered.
bool RegisterWindowClass() {
  WNDCLASSA windowClass{};
  if (GetClassInfoA(nullptr, kWindowClass, &windowClass)) return true;
  // DefWindowProcA lies outside this module, so the class left registered after an unload holds no
  // pointer into unloaded code.
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

class RecordingControl final : public IDispatch, public IPfOleControl, public IRecordingControl, public PfRefCounted {
 public:
  explicit RecordingControl(REFCLSID clsid) : m_clsid(clsid) { ++g_liveObjects; }

  // IUnknown, one identity for all three interfaces.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Each interface is a separate base with its own address, hence the casts. IUnknown is always
    // given out through IDispatch, so two IUnknown pointers to one object compare equal.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else if (riid == IID_IPfOleControl) {
      *object = static_cast<IPfOleControl*>(this);
    } else if (riid == IID_IRecordingControl) {
      *object = static_cast<IRecordingControl*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    InternalAddRef();
    return S_OK;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

  // IDispatch: every call is recorded and answered with the set answer.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // No name resolves to a DISPID, so a caller has to know the number and go straight to Invoke.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    std::lock_guard<std::mutex> guard(m_lock);
    RecordedCall call;
    call.dispid = id;
    call.flags = flags;
    call.wantsResult = result != nullptr;
    const UINT count = params ? params->cArgs : 0;
    for (UINT i = 0; i < count; ++i) {
      // With three arguments, i = 0 reads rgvarg[2], so the record lists them in the order the
      // caller wrote them.
      VARIANT& arg = params->rgvarg[count - 1 - i];  // the last argument comes first
      // `types` and `values` get an entry for every argument, `pointers` and `referenced` only for
      // by-reference LONGs: a call with (I4, PI4) records two values but one pointer.
      call.types.push_back(arg.vt);
      if (arg.vt == (VT_BYREF | VT_I4)) {
        std::vector<LONG> elements;
        // Reads m_referenceLength elements whatever the caller's array holds, so a test must not
        // set a length beyond it. A null pointer records an empty list and the value 0.
        for (int k = 0; arg.plVal && k < m_referenceLength; ++k) elements.push_back(arg.plVal[k]);
        call.values.push_back(elements.empty() ? 0 : elements.front());
        call.pointers.push_back(arg.plVal);
        call.referenced.push_back(elements);
        // Filling comes after recording, so the record keeps what the caller sent. With length 1,
        // GetRange(bar, &min, &max) gets 1002 in min and 1003 in max.
        for (int k = 0; arg.plVal && m_fill && k < m_referenceLength; ++k) {
          arg.plVal[k] = 1000 + static_cast<LONG>(i + 1) + k;
        }
      } else if (arg.vt == VT_BOOL) {
        call.values.push_back(arg.boolVal != VARIANT_FALSE ? 1 : 0);
      } else if (arg.vt == VT_I2) {
        call.values.push_back(arg.iVal);
      } else {
        call.values.push_back(arg.lVal);
      }
    }
    m_calls.push_back(call);
    // VariantCopy clears its destination first, so `result` must be an initialised VARIANT. The
    // same answer serves every call until SetAnswer changes it.
    if (result) VariantCopy(result, &m_answer);
    return S_OK;
  }

  // IPfOleControl: a plain child window; no properties, verbs or events.
  HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, HWND* window) override {
    // The window is created without WS_VISIBLE and so starts hidden; for a child window the HMENU
    // parameter carries its id.
    if (!window || !RegisterWindowClass()) return E_FAIL;
    *window = CreateWindowExA(0, kWindowClass, "", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              nullptr, nullptr);
    m_window = *window;
    return *window ? S_OK : E_FAIL;
  }
  HRESULT DoVerb(LONG, HWND) override { return E_NOTIMPL; }
  HRESULT GetVerbText(LONG, BSTR*) override { return E_INVALIDARG; }
  HRESULT InitNew() override { return S_OK; }
  HRESULT Load(const PfPropertyBag*) override { return S_OK; }
  HRESULT Save(PfPropertyBag*) override { return S_OK; }
  HRESULT Close() override {
    // The parent may already have destroyed its child, which leaves a stale handle; the IsWindow
    // test and the reset below also let Close be called twice.
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
    m_window = nullptr;
    return S_OK;
  }

  // IRecordingControl.
  CLSID CreatedAs() override { return m_clsid; }
  std::vector<RecordedCall> Calls() override {
    // The list is copied under the lock, so the caller can read it while further calls are
    // recorded.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
  }
  void ClearCalls() override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
  }
  void SetAnswer(const VARIANT& answer) override {
    std::lock_guard<std::mutex> guard(m_lock);
    VariantClear(&m_answer);
    VariantCopy(&m_answer, &answer);
  }
  // One length holds for every by-reference argument of a call; 0 or less reads and fills nothing.
  void SetReferenceLength(int length, bool fill) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_referenceLength = length;
    m_fill = fill;
  }

 private:
  // Private, so that the object cannot live on the stack or be deleted from outside; its life ends
  // through the reference count.
  ~RecordingControl() override {
    VariantClear(&m_answer);
    --g_liveObjects;
  }

  CLSID m_clsid;
  HWND m_window = nullptr;
  // Guards the calls, the answer and the reference settings, but not m_window.
  std::mutex m_lock;
  std::vector<RecordedCall> m_calls;
  // Zeroed means VT_EMPTY, which is the result callers get until SetAnswer is called.
  VARIANT m_answer{};
  int m_referenceLength = 1;
  bool m_fill = false;
};

// The factory's callback receives only an interface id and an output pointer, so the class id is
// bound in as a template argument, giving one function per control.
template <const CLSID& kClsid>
HRESULT CreateRecordingControl(REFIID riid, void** object) {
  auto* control = new RecordingControl(kClsid);
  // Keeps the object alive through QueryInterface, which takes the caller's own reference on
  // success; the release below gives up only this one.
  control->InternalAddRef();
  const HRESULT hr = control->QueryInterface(riid, object);
  control->InternalRelease();
  return hr;
}

}  // namespace

PF_COM_MODULE_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  PfClassFactory::Create create = nullptr;
  if (clsid == CLSID_BxlGraph) create = &CreateRecordingControl<CLSID_BxlGraph>;
  if (clsid == CLSID_BxlGtHistogram) create = &CreateRecordingControl<CLSID_BxlGtHistogram>;
  if (clsid == CLSID_BxlMiniScroll) create = &CreateRecordingControl<CLSID_BxlMiniScroll>;
  // Any other class id leaves `create` null and ends here, with *object already null.
  if (!create) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new PfClassFactory(create);
  factory->InternalAddRef();
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->InternalRelease();
  return hr;
}

PF_COM_MODULE_ENTRY HRESULT DllCanUnloadNow() { return g_liveObjects == 0 ? S_OK : S_FALSE; }
