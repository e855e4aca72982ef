// Controls: the module's factories and entry points, the control's COM
// identity, its events (posted across threads), properties, drawing, verbs
// and pages.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "olectl_objects.h"
#include "pf/afxctl.h"
#include "pf/module.h"
#include "pf/thread.h"
#include "pf/ui.h"

// ---------------------------------------------------------------------------
// Saved properties

BOOL CPropExchange::ExchangeText(const char* name, std::string& text) {
  if (!m_bag) return FALSE;
  if (m_loading) {
    const auto it = m_bag->find(name);
    if (it == m_bag->end()) return FALSE;
    text = it->second;
    return TRUE;
  }
  (*m_bag)[name] = text;
  return TRUE;
}

BOOL CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL) {
  std::string text;
  if (m_loading) {
    version = defaultVersion;
    if (ExchangeText("_Version", text)) version = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
  } else {
    text = std::to_string(version);
    ExchangeText("_Version", text);
  }
  m_version = version;
  return TRUE;
}

namespace {

template <class T, class Parse, class Format>
BOOL Exchange(CPropExchange* px, const char* name, T& value, T defaultValue, Parse parse, Format format) {
  std::string text;
  if (px->IsLoading()) {
    if (!px->ExchangeText(name, text)) {
      value = defaultValue;
      return TRUE;
    }
    return parse(text, &value) ? TRUE : (value = defaultValue, FALSE);
  }
  text = format(value);
  return px->ExchangeText(name, text);
}

bool ParseLong(const std::string& text, long long* out) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end) return false;
  *out = v;
  return true;
}

}  // namespace

BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue) {
  return Exchange(
      px, name, value, defaultValue,
      [](const std::string& t, BOOL* v) {
        long long n = 0;
        if (!ParseLong(t, &n)) return false;
        *v = n != 0 ? TRUE : FALSE;
        return true;
      },
      [](BOOL v) { return std::string(v ? "1" : "0"); });
}

BOOL PX_Short(CPropExchange* px, const char* name, short& value, short defaultValue) {
  return Exchange(
      px, name, value, defaultValue,
      [](const std::string& t, short* v) {
        long long n = 0;
        if (!ParseLong(t, &n) || n < -32768 || n > 32767) return false;
        *v = static_cast<short>(n);
        return true;
      },
      [](short v) { return std::to_string(v); });
}

BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue) {
  return Exchange(
      px, name, value, defaultValue,
      [](const std::string& t, LONG* v) {
        long long n = 0;
        if (!ParseLong(t, &n) || n < INT32_MIN || n > INT32_MAX) return false;
        *v = static_cast<LONG>(n);
        return true;
      },
      [](LONG v) { return std::to_string(v); });
}

BOOL PX_Double(CPropExchange* px, const char* name, double& value, double defaultValue) {
  return Exchange(
      px, name, value, defaultValue,
      [](const std::string& t, double* v) {
        VARIANT in;
        VariantInit(&in);
        in.vt = VT_BSTR;
        in.bstrVal = SysAllocString(t.c_str());
        VARIANT out;
        VariantInit(&out);
        const HRESULT hr = VariantChangeType(&out, &in, 0, VT_R8);
        VariantClear(&in);
        if (FAILED(hr)) return false;
        *v = out.dblVal;
        return true;
      },
      [](double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return std::string(buffer);
      });
}

BOOL PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue) {
  std::string text;
  if (px->IsLoading()) {
    value = px->ExchangeText(name, text) ? CString(text.c_str()) : CString(defaultValue ? defaultValue : "");
    return TRUE;
  }
  text = static_cast<const char*>(value);
  return px->ExchangeText(name, text);
}

// ---------------------------------------------------------------------------
// Factories and the module

COleObjectFactory::COleObjectFactory(REFCLSID clsid, Creator creator, const PfClassRegistration* registration,
                                     bool page, PfOleModuleData& module)
    : m_clsid(clsid), m_creator(creator), m_registration(registration), m_page(page), m_module(module) {
  std::lock_guard<std::mutex> hold(m_module.lock);
  m_module.factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  std::lock_guard<std::mutex> hold(m_module.lock);
  auto& list = m_module.factories;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == this) {
      list.erase(it);
      break;
    }
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registering, HINSTANCE instance) {
  if (!registering) return SUCCEEDED(PfUnregisterClass(m_clsid, ProgID())) ? TRUE : FALSE;
  const std::string path = PfModulePath(instance);
  if (m_page || !m_registration)
    return SUCCEEDED(PfRegisterPropertyPage(m_clsid, m_registration ? m_registration->typeName : "Property Page",
                                            path.c_str()))
               ? TRUE
               : FALSE;
  PfClassRegistration reg = *m_registration;
  reg.clsid = m_clsid;
  reg.modulePath = path.c_str();
  return SUCCEEDED(PfRegisterClass(reg)) ? TRUE : FALSE;
}

HRESULT PfOleQueryNewControl(CCmdTarget* target, REFIID riid, void** object) {
  if (!target) return E_OUTOFMEMORY;
  auto* control = dynamic_cast<COleControl*>(target);
  if (!control) {  // a page: handed out through the module, not by COM
    delete target;
    return E_NOINTERFACE;
  }
  IUnknown* unknown = control->GetControllingUnknown();
  const HRESULT hr = unknown->QueryInterface(riid, object);
  unknown->Release();
  return hr;
}

COlePropertyPage* PfOleTakeNewPage(CCmdTarget* target) {
  if (auto* page = dynamic_cast<COlePropertyPage*>(target)) return page;
  if (auto* control = dynamic_cast<COleControl*>(target)) {
    control->ExternalAddRef();  // its COM identity owns it
    control->ExternalRelease();
  } else {
    delete target;
  }
  return nullptr;
}

HRESULT COleObjectFactory::CreateInstance(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return PfOleQueryNewControl(m_creator ? m_creator() : nullptr, riid, object);
}

namespace {

// The class factory handed to callers: the module's count of locks follows
// LockServer, and each factory object holds the module too.
class ModuleFactory final : public PfClassFactoryBase {
 public:
  ModuleFactory(COleObjectFactory* factory, HINSTANCE instance) : m_factory(factory), m_instance(instance) {
    ++m_factory->Module().locks;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object) *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    AFX_MANAGE_STATE(PfAfxModuleStateOf(m_instance));
    return m_factory->CreateInstance(riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      ++m_factory->Module().locks;
    else
      --m_factory->Module().locks;
    return S_OK;
  }

 private:
  ~ModuleFactory() override { --m_factory->Module().locks; }
  COleObjectFactory* m_factory;
  HINSTANCE m_instance;
};

}  // namespace

HRESULT PfOleGetClassObject(PfOleModuleData& module, HINSTANCE instance, REFCLSID clsid, REFIID riid,
                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  COleObjectFactory* found = nullptr;
  {
    std::lock_guard<std::mutex> hold(module.lock);
    for (COleObjectFactory* f : module.factories)
      if (f->GetClassID() == clsid) found = f;
  }
  if (!found) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new ModuleFactory(found, instance);
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

HRESULT PfOleCanUnloadNow(PfOleModuleData& module, HINSTANCE instance) {
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  return module.objects.load() == 0 && module.locks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT PfOleRegisterServer(PfOleModuleData& module, HINSTANCE instance, BOOL registering) {
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  std::vector<COleObjectFactory*> factories;
  {
    std::lock_guard<std::mutex> hold(module.lock);
    factories = module.factories;
  }
  if (registering) {
    if (module.typeLib && !module.typeLib(instance, TRUE)) return SELFREG_E_TYPELIB;
    for (COleObjectFactory* f : factories)
      if (!f->UpdateRegistry(TRUE, instance)) {
        for (COleObjectFactory* g : factories) g->UpdateRegistry(FALSE, instance);
        if (module.typeLib) module.typeLib(instance, FALSE);
        return SELFREG_E_CLASS;
      }
    return S_OK;
  }
  HRESULT result = S_OK;
  for (COleObjectFactory* f : factories)
    if (!f->UpdateRegistry(FALSE, instance)) result = SELFREG_E_CLASS;
  if (module.typeLib && !module.typeLib(instance, FALSE) && SUCCEEDED(result)) result = SELFREG_E_TYPELIB;
  return result;
}

BOOL COleControlModule::InitInstance() { return TRUE; }
int COleControlModule::ExitInstance() { return 0; }

// ---------------------------------------------------------------------------
// The control's COM identity

namespace {
// Posted to a control's window: fire the events other threads queued.
UINT FireMessage() {
  static const UINT message = RegisterWindowMessageA("PfOleControlFireEvent");
  return message;
}
}  // namespace

class PfOleControlObject final : public PfDispatchBase,
                                 public IConnectionPointContainer,
                                 public ISpecifyPropertyPages,
                                 public IPfOleControl {
 public:
  explicit PfOleControlObject(COleControl* control) : m_control(control) {
    m_point = new PfConnectionPoint(this, IID_IDispatch);
    m_point->AddRef();
    if (control->m_objectCount) ++*control->m_objectCount;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_primary)
      *object = static_cast<IDispatch*>(this);
    else if (riid == IID_IConnectionPointContainer)
      *object = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_ISpecifyPropertyPages)
      *object = static_cast<ISpecifyPropertyPages*>(this);
    else if (riid == IID_IPfOleControl)
      *object = static_cast<IPfOleControl*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

  // IDispatch: the control's table, in its module's state, on the
  // apartment's thread only.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    const HRESULT thread = PfComCheckThread();
    if (FAILED(thread)) return thread;
    return m_control->m_dispatch.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    const HRESULT thread = PfComCheckThread();
    if (FAILED(thread)) return thread;
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    try {
      return m_control->m_dispatch.Invoke(m_control, id, flags, params, result, excep, argErr);
    } catch (...) {
      return DISP_E_EXCEPTION;
    }
  }

  // IConnectionPointContainer: the one event interface.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (riid != m_point->EventIID() && riid != IID_IDispatch) return CONNECT_E_NOCONNECTION;
    *point = m_point;
    m_point->AddRef();
    return S_OK;
  }

  // ISpecifyPropertyPages.
  HRESULT GetPages(CAUUID* pages) override {
    if (!pages) return E_POINTER;
    std::vector<CLSID> ids;
    m_control->GetPropPageIDs(ids);
    pages->cElems = static_cast<ULONG>(ids.size());
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * (ids.empty() ? 1 : ids.size())));
    for (size_t i = 0; i < ids.size(); ++i) pages->pElems[i] = ids[i];
    return S_OK;
  }

  // IPfOleControl.
  HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, HWND* window) override {
    if (window) *window = nullptr;
    const HRESULT thread = PfComCheckThread();
    if (FAILED(thread)) return thread;
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    if (!m_control->m_hWnd) {
      if (!m_initialized) InitNew();
      CWnd* parentWnd = CWnd::FromHandle(parent);
      DWORD exStyle = m_control->m_clientEdge ? WS_EX_CLIENTEDGE : 0;
      if (!m_control->CreateEx(exStyle, m_control->ControlWindowClass(), "", WS_CHILD | WS_VISIBLE, rect, parentWnd,
                               id))
        return E_FAIL;
      m_control->m_windowThread = GetWindowThreadProcessId(m_control->m_hWnd, nullptr);
      m_control->OnActivated();
    }
    if (window) *window = m_control->m_hWnd;
    return S_OK;
  }
  HRESULT DoVerb(LONG verb, HWND parent) override {
    const HRESULT thread = PfComCheckThread();
    if (FAILED(thread)) return thread;
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    if (verb == OLEIVERB_PROPERTIES) {
      m_control->OnProperties(parent);
      return S_OK;
    }
    if (verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW) {
      if (m_control->m_hWnd) m_control->ShowWindow(SW_SHOW);
      return S_OK;
    }
    return E_NOTIMPL;
  }
  HRESULT GetVerbText(LONG verb, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (verb != OLEIVERB_PROPERTIES) return E_INVALIDARG;
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    CString s;
    if (!PfAfxLoadString(AFX_IDS_PROPERTIES_VERB, &s, PfThisModule())) return E_FAIL;
    *text = SysAllocString(s);
    return S_OK;
  }
  HRESULT InitNew() override { return Load(nullptr); }
  HRESULT Load(const PfPropertyBag* bag) override {
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    PfPropertyBag empty;
    CPropExchange px(const_cast<PfPropertyBag*>(bag ? bag : &empty), TRUE);
    m_control->DoPropExchange(&px);
    m_control->OnResetState();
    m_control->SetModifiedFlag(FALSE);
    m_initialized = true;
    return S_OK;
  }
  HRESULT Save(PfPropertyBag* bag) override {
    if (!bag) return E_POINTER;
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    CPropExchange px(bag, FALSE);
    m_control->DoPropExchange(&px);
    m_control->SetModifiedFlag(FALSE);
    return S_OK;
  }
  HRESULT Close() override {
    AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
    if (m_control->m_hWnd) m_control->DestroyWindow();
    m_point->Detach();
    m_point->Release();
    m_point = new PfConnectionPoint(this, m_primaryEvents);
    m_point->AddRef();
    return S_OK;
  }

  void SetEventIID(REFIID iid) {
    m_primaryEvents = iid;
    m_point->Detach();
    m_point->Release();
    m_point = new PfConnectionPoint(this, iid);
    m_point->AddRef();
  }
  PfConnectionPoint* Point() const { return m_point; }

 private:
  ~PfOleControlObject() override {
    std::atomic<long>* objectCount = m_control->m_objectCount;
    {
      AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
      m_control->m_object = nullptr;
      if (m_control->m_hWnd) m_control->DestroyWindow();
      delete m_control;
    }
    m_point->Detach();
    m_point->Release();
    if (objectCount) --*objectCount;
  }

  COleControl* m_control;
  PfConnectionPoint* m_point = nullptr;
  IID m_primary = IID_IDispatch;
  IID m_primaryEvents = IID_IDispatch;
  bool m_initialized = false;
};

// ---------------------------------------------------------------------------
// COleControl

void COleControl::Construct(AFX_MODULE_STATE* state, PfOleModuleData* module, std::atomic<long>* objectCount) {
  m_pModuleStateOwner = state;
  m_module = module;
  m_objectCount = objectCount;
  m_object = new PfOleControlObject(this);
}

COleControl::~COleControl() {
  for (PostedEvent& e : m_posted)
    for (VARIANT& v : e.args) VariantClear(&v);
}

IUnknown* COleControl::GetControllingUnknown() {
  m_object->AddRef();
  return static_cast<IDispatch*>(m_object);
}
ULONG COleControl::ExternalAddRef() { return m_object->AddRef(); }
ULONG COleControl::ExternalRelease() { return m_object->Release(); }
HRESULT COleControl::ExternalQueryInterface(REFIID riid, void** object) {
  return m_object->QueryInterface(riid, object);
}

void COleControl::SetEventIID(REFIID iid) { m_object->SetEventIID(iid); }
UINT COleControl::EventSinkCount() const { return m_object->Point()->SinkCount(); }

void COleControl::FireEvent(DISPID id, const BYTE* types, ...) {
  va_list args;
  va_start(args, types);
  FireEventV(id, types, args);
  va_end(args);
}

void COleControl::FireEventV(DISPID id, const BYTE* types, va_list list) {
  std::vector<VARIANT> args;
  bool byReference = false;
  for (const BYTE* t = types; t && *t; ++t) {
    VARIANT v;
    VariantInit(&v);
    const BYTE code = *t;
    if (code > 0x40) {
      byReference = true;
      v.vt = static_cast<VARTYPE>(VT_BYREF | (code - 0x40));
      v.byref = va_arg(list, void*);
    } else {
      v.vt = code;
      switch (code) {
        case VT_I2: v.iVal = static_cast<SHORT>(va_arg(list, int)); break;
        case VT_I4: v.lVal = static_cast<LONG>(va_arg(list, int)); break;
        case VT_UI1: v.bVal = static_cast<BYTE>(va_arg(list, int)); break;
        case VT_R8: v.dblVal = va_arg(list, double); break;
        case VT_BOOL: v.boolVal = va_arg(list, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_BSTR: v.bstrVal = SysAllocString(va_arg(list, const char*)); break;
        default: v.vt = VT_EMPTY; break;
      }
    }
    args.push_back(v);
  }
  const DWORD windowThread = m_windowThread.load();
  if (m_hWnd && windowThread != 0 && windowThread != GetCurrentThreadId()) {
    // Another thread: the event waits for the window's thread. Storage a
    // by-reference argument points to would be gone by then.
    if (byReference) {
      for (VARIANT& v : args) VariantClear(&v);
      return;
    }
    {
      std::lock_guard<std::mutex> hold(m_postLock);
      m_posted.push_back({id, std::move(args)});
    }
    ::PostMessageA(m_hWnd, FireMessage(), 0, 0);
    return;
  }
  AFX_MANAGE_STATE(m_pModuleStateOwner);
  PfConnectionPoint* point = m_object->Point();
  point->AddRef();
  point->Fire(id, args.data(), static_cast<UINT>(args.size()));
  point->Release();
  for (VARIANT& v : args) VariantClear(&v);
}

void COleControl::DrainPostedEvents() {
  std::vector<PostedEvent> events;
  {
    std::lock_guard<std::mutex> hold(m_postLock);
    events.swap(m_posted);
  }
  PfConnectionPoint* point = m_object->Point();
  point->AddRef();
  for (PostedEvent& e : events) {
    point->Fire(e.id, e.args.data(), static_cast<UINT>(e.args.size()));
    for (VARIANT& v : e.args) VariantClear(&v);
  }
  point->Release();
}

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(m_pModuleStateOwner);
  if (message == FireMessage()) {
    DrainPostedEvents();
    return 0;
  }
  if (message == WM_PRINT || message == WM_PRINTCLIENT) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    CRect bounds;
    GetClientRect(&bounds);
    if (dc) OnDraw(dc, bounds, bounds);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect bounds;
  GetClientRect(&bounds);
  OnDraw(&dc, bounds, bounds);
}

void COleControl::PostNcDestroy() {
  // The object owns the control; the window going away leaves it alive.
  m_windowThread = 0;
}

void COleControl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

void COleControl::ExchangeVersion(CPropExchange* px, DWORD version, BOOL convert) {
  DWORD v = version;
  px->ExchangeVersion(v, version, convert);
}

void COleControl::InvalidateControl(const RECT* rect) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, rect, TRUE);
}

void COleControl::OnResetState() {}

void COleControl::SetClientEdge(BOOL edge) {
  m_clientEdge = edge;
  if (m_hWnd) {
    LONG ex = ::GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    ex = edge ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG>(WS_EX_CLIENTEDGE));
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ex);
    InvalidateControl();
  }
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}
void COleControl::AboutBox() {}

void COleControl::DispStockAboutBox() {
  m_dispatch.Method(
      "AboutBox", VT_EMPTY, {},
      [](void* self, PfDispCall&) {
        static_cast<COleControl*>(self)->AboutBox();
        return S_OK;
      },
      DISPID_ABOUTBOX);
}

void COleControl::GetPropPageIDs(std::vector<CLSID>& pages) { pages.clear(); }

COlePropertyPage* COleControl::CreatePropertyPage(REFCLSID clsid) {
  COleObjectFactory::Creator creator = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_module->lock);
    for (COleObjectFactory* f : m_module->factories)
      if (f->GetClassID() == clsid && f->GetCreator()) creator = f->GetCreator();
  }
  if (!creator) return nullptr;
  return PfOleTakeNewPage(creator());
}

BOOL COleControl::OnProperties(HWND parent) {
  std::vector<CLSID> ids;
  GetPropPageIDs(ids);
  std::vector<COlePropertyPage*> pages;
  for (const CLSID& id : ids)
    if (COlePropertyPage* page = CreatePropertyPage(id)) pages.push_back(page);
  if (pages.empty()) return FALSE;
  CString caption;
  PfAfxLoadString(AFX_IDS_PROPFRAME, &caption, PfThisModule());
  CPropertySheet sheet(caption, CWnd::FromHandle(parent));
  IDispatch* self = static_cast<IDispatch*>(m_object);
  for (COlePropertyPage* page : pages) {
    page->SetObjects({self});
    sheet.AddPage(page);
  }
  const INT_PTR result = sheet.DoModal();
  for (COlePropertyPage* page : pages) delete page;
  return result == IDOK;
}

// ---------------------------------------------------------------------------
// Property pages

COlePropertyPage::~COlePropertyPage() { SetObjects({}); }

void COlePropertyPage::SetObjects(const std::vector<IDispatch*>& objects) {
  for (IDispatch* d : objects) d->AddRef();
  for (IDispatch* d : m_objects) d->Release();
  m_objects = objects;
}

BOOL COlePropertyPage::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

BOOL COlePropertyPage::OnApply() { return ApplyNow() && CPropertyPage::OnApply(); }

BOOL COlePropertyPage::ApplyNow() {
  if (!m_hWnd) return TRUE;
  m_pending.clear();
  m_collecting = true;
  const BOOL ok = UpdateData(TRUE);
  m_collecting = false;
  if (!ok) return FALSE;
  BOOL result = TRUE;
  for (Pending& p : m_pending) {
    VARIANT value;
    VariantInit(&value);
    p.value(&value);
    for (IDispatch* d : m_objects) {
      DISPID id = DISPID_UNKNOWN;
      if (FAILED(PfDispIdOfName(d, p.name.c_str(), &id)) ||
          FAILED(PfDispInvoke(d, id, DISPATCH_PROPERTYPUT, &value, 1, nullptr)))
        result = FALSE;
    }
    VariantClear(&value);
  }
  m_pending.clear();
  return result;
}

BOOL COlePropertyPage::ReadProperty(const char* name, VARTYPE type, VARIANT* value) {
  VariantInit(value);
  if (m_objects.empty()) return FALSE;
  DISPID id = DISPID_UNKNOWN;
  VARIANT raw;
  VariantInit(&raw);
  if (FAILED(PfDispIdOfName(m_objects[0], name, &id)) ||
      FAILED(PfDispInvoke(m_objects[0], id, DISPATCH_PROPERTYGET, nullptr, 0, &raw)))
    return FALSE;
  const HRESULT hr = VariantChangeType(value, &raw, 0, type);
  VariantClear(&raw);
  return SUCCEEDED(hr);
}

void COlePropertyPage::NoteProperty(const char* name, std::function<void(VARIANT*)> value) {
  if (m_collecting) m_pending.push_back({name, std::move(value)});
}

namespace {
COlePropertyPage* PageOf(CDataExchange* dx) { return dynamic_cast<COlePropertyPage*>(dx->m_pDlgWnd); }
}  // namespace

void DDP_Check(CDataExchange* dx, int, int& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_BOOL, &v)) member = v.boolVal ? 1 : 0;
    return;
  }
  int* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_BOOL;
    v->boolVal = *where ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

void DDP_Text(CDataExchange* dx, int, int& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_I4, &v)) member = v.lVal;
    return;
  }
  int* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_I4;
    v->lVal = *where;
  });
}

void DDP_Text(CDataExchange* dx, int, CString& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_BSTR, &v)) {
      member = v.bstrVal ? v.bstrVal : "";
      VariantClear(&v);
    }
    return;
  }
  CString* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(static_cast<const char*>(*where));
  });
}
