// ATL-style controls: the class list's factories, the module's lock count,
// registration of the list, the entry points over both kinds of class, and
// the control's window class and pages.
#include "pf/atlctl.h"

#include <string>

#include "olectl_objects.h"
#include "pf/idtable.h"
#include "pf/module.h"
#include "pf/ui.h"

namespace {

// The factory of one listed class, kept by the module until Term. It does
// not lock the module by existing (the module holds it); LockServer does.
class AtlClassFactory final : public PfClassFactoryBase {
 public:
  AtlClassFactory(CPfAtlModule& module, const PfAtlClassEntry& entry, HINSTANCE instance)
      : m_module(module), m_entry(entry), m_instance(instance) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    AFX_MANAGE_STATE(PfAfxModuleStateOf(m_instance));
    // A page is made for the control's properties verb, not by COM.
    return PfOleQueryNewControl(m_entry.create ? m_entry.create() : nullptr, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      m_module.Lock();
    else
      m_module.Unlock();
    return S_OK;
  }

 private:
  ~AtlClassFactory() override = default;
  CPfAtlModule& m_module;
  const PfAtlClassEntry& m_entry;
  HINSTANCE m_instance;
};

}  // namespace

// ---------------------------------------------------------------------------
// The module

CPfAtlModule::~CPfAtlModule() { Term(); }

void CPfAtlModule::Init(const PfAtlClassEntry* entries, std::size_t count) {
  Term();
  std::lock_guard<std::mutex> hold(m_lock);
  m_entries = entries;
  m_count = count;
  m_factories.assign(count, nullptr);
  m_made = 0;
}

void CPfAtlModule::Term() {
  std::vector<IClassFactory*> factories;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    factories.swap(m_factories);
    m_factories.assign(m_count, nullptr);
  }
  for (IClassFactory* f : factories)
    if (f) f->Release();
}

const PfAtlClassEntry* CPfAtlModule::Find(REFCLSID clsid, std::size_t* index) const {
  for (std::size_t i = 0; i < m_count; ++i)
    if (m_entries[i].clsid == clsid) {
      if (index) *index = i;
      return &m_entries[i];
    }
  return nullptr;
}

HRESULT CPfAtlModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object, HINSTANCE instance) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  {
    // Made and looked up under one lock, so that two threads asking for a
    // class at once make its factory once.
    std::lock_guard<std::mutex> hold(m_lock);
    std::size_t index = 0;
    const PfAtlClassEntry* entry = Find(clsid, &index);
    if (!entry) return CLASS_E_CLASSNOTAVAILABLE;
    if (!m_factories[index]) {
      if (m_hook) m_hook();
      auto* made = new AtlClassFactory(*this, *entry, instance);
      made->AddRef();
      m_factories[index] = made;
      ++m_made;
    }
    factory = m_factories[index];
    factory->AddRef();
  }
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

HRESULT CPfAtlModule::RegisterServer(HINSTANCE instance) {
  const std::string path = PfModulePath(instance);
  for (std::size_t i = 0; i < m_count; ++i) {
    if (!m_entries[i].registration) continue;
    PfClassRegistration reg = *m_entries[i].registration;
    reg.clsid = m_entries[i].clsid;
    reg.modulePath = path.c_str();
    const HRESULT hr = PfRegisterClass(reg);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CPfAtlModule::UnregisterServer() {
  HRESULT result = S_OK;
  for (std::size_t i = 0; i < m_count; ++i) {
    if (!m_entries[i].registration) continue;
    const HRESULT hr = PfUnregisterClass(m_entries[i].clsid, m_entries[i].registration->progId);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

COlePropertyPage* CPfAtlModule::CreatePage(REFCLSID clsid) {
  const PfAtlClassEntry* entry = Find(clsid, nullptr);
  if (!entry || !entry->create) return nullptr;
  return PfOleTakeNewPage(entry->create());
}

// ---------------------------------------------------------------------------
// Entry points over both kinds of class

HRESULT PfAtlGetClassObject(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance, REFCLSID clsid,
                            REFIID riid, void** object) {
  if (!object) return E_POINTER;
  const HRESULT framework = PfOleGetClassObject(module, instance, clsid, riid, object);
  if (framework != CLASS_E_CLASSNOTAVAILABLE) return framework;
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  return atl.GetClassObject(clsid, riid, object, instance);
}

HRESULT PfAtlCanUnloadNow(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance) {
  if (PfOleCanUnloadNow(module, instance) != S_OK) return S_FALSE;
  return atl.GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT PfAtlRegisterServer(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance, BOOL registering) {
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  if (registering) {
    HRESULT hr = PfOleRegisterServer(module, instance, TRUE);
    if (FAILED(hr)) return hr;
    hr = atl.RegisterServer(instance);
    if (FAILED(hr)) return hr;
    if (module.typeLib && !module.typeLib(instance, TRUE)) return SELFREG_E_TYPELIB;
    return S_OK;
  }
  const HRESULT framework = PfOleRegisterServer(module, instance, FALSE);
  atl.UnregisterServer();
  return FAILED(framework) ? framework : S_OK;
}

// ---------------------------------------------------------------------------
// The control

LPCSTR CPfAtlControl::ControlWindowClass() {
  if (!m_windowClass) return nullptr;
  WNDCLASSA existing{};
  if (!::GetClassInfoA(nullptr, m_windowClass, &existing)) {
    // The framework's class procedure (the creating object takes the window
    // over at its first message) under the control's own class name. A
    // second registration of the name (another object at the same time)
    // fails harmlessly.
    WNDCLASSA framework{};
    if (!::GetClassInfoA(nullptr, AfxRegisterWndClass(CS_DBLCLKS), &framework)) return nullptr;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = framework.lpfnWndProc;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = m_windowClass;
    ::RegisterClassA(&wc);
  }
  return m_windowClass;
}

COlePropertyPage* CPfAtlControl::CreatePropertyPage(REFCLSID clsid) {
  if (COlePropertyPage* page = m_atlModule.CreatePage(clsid)) return page;
  return COleControl::CreatePropertyPage(clsid);
}

void CPfAtlControl::DispStockWindow() {
  DispatchTable().Property(
      "Window", VT_I4,
      [](void* self, PfDispCall& call) {
        auto* control = static_cast<CPfAtlControl*>(static_cast<COleControl*>(self));
        if (control->m_hWnd && !control->m_windowId) control->m_windowId = PfIdAdd(PF_ID_WINDOW, control->m_hWnd);
        call.ReturnI4(static_cast<LONG>(control->m_windowId));
        return S_OK;
      },
      PfDispFn(), DISPID_HWND);
}

LRESULT CPfAtlControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's id names nothing once the window is gone.
  if (message == WM_NCDESTROY) ReleaseWindowId();
  return COleControl::WindowProc(message, wParam, lParam);
}

void CPfAtlControl::ReleaseWindowId() {
  if (m_windowId) PfIdRelease(PF_ID_WINDOW, m_windowId);
  m_windowId = 0;
}
