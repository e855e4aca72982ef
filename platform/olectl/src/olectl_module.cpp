// Control modules: saved properties (CPropExchange and the PX_ functions),
// the framework's class factories, and the module's entry points.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "olectl_objects.h"
#include "pf/afxctl.h"
#include "pf/module.h"

// ---------------------------------------------------------------------------
// Saved properties

BOOL CPropExchange::ExchangeText(const char* name, std::string& text) {
  if (!m_bag) return FALSE;
  // When loading, a missing entry leaves text untouched and returns FALSE, which the callers take
  // as the sign to use a default. Saving replaces an entry of the same name.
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
    // A bag without a version keeps the default. Text is read as decimal, so "65536" gives
    // 0x00010000, and text that does not begin with a number gives 0.
    if (ExchangeText("_Version", text)) version = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
  } else {
    text = std::to_string(version);
    ExchangeText("_Version", text);
  }
  m_version = version;
  return TRUE;
}

namespace {

// The shared path of the PX_ functions for numbers and flags. On loading, value is set in every
// case: a missing entry gives the default and TRUE, an unreadable one the default and FALSE.
// Saving writes the value even when it equals the default.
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
  // The text must be used up to its end: "12" is accepted, while "12x" stops at the x and is
  // refused, as is empty text.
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
        // The range is checked before the cast, so a stored "40000" falls back to the default
        // instead of wrapping round to -25536.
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
        // strtoll clamps a number too long for it to the limits of long long, so such text also
        // fails this range test and yields the default.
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
        // The input string is freed before the result is tested, so both outcomes release it. The
        // output is a plain double and needs no clearing.
        VariantClear(&in);
        if (FAILED(hr)) return false;
        *v = out.dblVal;
        return true;
      },
      [](double v) {
        char buffer[64];
        // Seventeen significant digits are enough to bring back exactly the same double: 0.1 is
        // saved as "0.10000000000000001".
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return std::string(buffer);
      });
}

BOOL PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue) {
  std::string text;
  if (px->IsLoading()) {
    // Any stored text is a valid string, so loading cannot fail here; a null default counts as an
    // empty string.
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
  // The list holds plain pointers and does not own the factories. Each factory enters itself here
  // and takes itself out in its destructor, so no dead pointer stays behind.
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
  // A class marked as a page, or one without registration data, goes the shorter way of a property
  // page, under its type name or a general one.
  if (m_page || !m_registration)
    return SUCCEEDED(PfRegisterPropertyPage(m_clsid, m_registration ? m_registration->typeName : "Property Page",
                                            path.c_str()))
               ? TRUE
               : FALSE;
  // The shared registration is const, so a copy takes this factory's class id and the module's
  // path. The copy points into the local path string, which must live until PfRegisterClass
  // returns.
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
  // This temporary reference carries the new control through the query. On success the caller's
  // interface reference remains after the Release; on failure the Release drops the last one and
  // the control is destroyed with its object.
  IUnknown* unknown = control->GetControllingUnknown();
  const HRESULT hr = unknown->QueryInterface(riid, object);
  unknown->Release();
  return hr;
}

COlePropertyPage* PfOleTakeNewPage(CCmdTarget* target) {
  if (auto* page = dynamic_cast<COlePropertyPage*>(target)) return page;
  if (auto* control = dynamic_cast<COleControl*>(target)) {
    // Taking and dropping one reference lets the object delete the control; deleting the control
    // directly would leave the object behind.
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
  // Without a creator the target is null, and the caller gets E_OUTOFMEMORY just as when a creator
  // fails.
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
    // The creator must run in the state of the module that defines the class, not in that of
    // whoever called the factory.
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
    // As in CreatePropertyPage, a later entry with the same class id wins over an earlier one.
    for (COleObjectFactory* f : module.factories)
      if (f->GetClassID() == clsid) found = f;
  }
  if (!found) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new ModuleFactory(found, instance);
  // The reference is held across the query, so that a refused interface destroys the new factory
  // at the Release and its lock on the module goes with it.
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

HRESULT PfOleCanUnloadNow(PfOleModuleData& module, HINSTANCE instance) {
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  // Both counts must be zero. A class factory in a caller's hands counts as a lock, so it keeps
  // the module loaded even with no control alive.
  return module.objects.load() == 0 && module.locks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT PfOleRegisterServer(PfOleModuleData& module, HINSTANCE instance, BOOL registering) {
  AFX_MANAGE_STATE(PfAfxModuleStateOf(instance));
  std::vector<COleObjectFactory*> factories;
  {
    std::lock_guard<std::mutex> hold(module.lock);
    // Working on a copy lets the registry calls run without holding the module's lock.
    factories = module.factories;
  }
  if (registering) {
    // The type library comes first, so a failure here leaves no class keys to take back.
    if (module.typeLib && !module.typeLib(instance, TRUE)) return SELFREG_E_TYPELIB;
    for (COleObjectFactory* f : factories)
      if (!f->UpdateRegistry(TRUE, instance)) {
        // One failure undoes the whole registration. All classes are unregistered, including those
        // not reached yet, and the results are ignored because the first error is the one
        // reported.
        for (COleObjectFactory* g : factories) g->UpdateRegistry(FALSE, instance);
        if (module.typeLib) module.typeLib(instance, FALSE);
        return SELFREG_E_CLASS;
      }
    return S_OK;
  }
  HRESULT result = S_OK;
  // Unregistering goes on after a failure so that as much as possible is removed.
  for (COleObjectFactory* f : factories)
    if (!f->UpdateRegistry(FALSE, instance)) result = SELFREG_E_CLASS;
  // The type library is removed even when a class failed, but its own error is reported only if
  // the classes succeeded.
  if (module.typeLib && !module.typeLib(instance, FALSE) && SUCCEEDED(result)) result = SELFREG_E_TYPELIB;
  return result;
}

BOOL COleControlModule::InitInstance() { return TRUE; }
int COleControlModule::ExitInstance() { return 0; }

