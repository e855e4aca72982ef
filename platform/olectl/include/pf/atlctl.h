// ATL-style controls on the control base: the module's class list with its
// class factories made on first use, its lock count, registration of the
// list's classes from tables, and the control class itself.
//
// A module may serve both kinds of class: framework controls through its
// COleObjectFactory objects and ATL-style classes through its class list.
// PF_IMPLEMENT_CONTROL_MODULE_WITH_ATL defines the four entry points over
// both: DllGetClassObject asks the framework's factories first, then the
// class list; DllCanUnloadNow answers S_OK only when the framework has no
// objects or locks and the ATL-style module's lock count is 0; registration
// does the framework's classes first, then the list's in its order.
//
// An ATL-style control differs from a framework control in what it counts
// and where it lives, not in how it is called: it has a window class of its
// own name, its members answer S_OK or S_FALSE (both success; S_FALSE says
// "refused" or "nothing done" and still carries the result), its events go
// to every sink advised on its connection point, and each live object holds
// one lock of its module.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "pf/afxctl.h"

// One class of the list: its id, how an object is made (an ATL-style
// control or a property page), and its registration (null: the class is not
// registered). The registration's modulePath is ignored: the module's own
// path is written.
struct PfAtlClassEntry {
  CLSID clsid;
  COleObjectFactory::Creator create;
  const PfClassRegistration* registration;
};

// What one module keeps of its ATL-style classes.
class PF_OLECTL_API CPfAtlModule {
 public:
  CPfAtlModule() = default;
  // Releases the class factories made (what unloading the module does).
  ~CPfAtlModule();
  CPfAtlModule(const CPfAtlModule&) = delete;
  CPfAtlModule& operator=(const CPfAtlModule&) = delete;

  // Names the class list; the entries must outlive the module object.
  void Init(const PfAtlClassEntry* entries, std::size_t count);
  // Releases every class factory made; the next request makes it again.
  void Term();

  // The lock count: live objects, LockServer locks and explicit locks.
  LONG Lock() { return ++m_lockCount; }
  LONG Unlock() { return --m_lockCount; }
  LONG GetLockCount() const { return m_lockCount.load(); }

  // The class factory of a listed class, made on its first request under
  // the module's lock (two threads asking at once get the same one), asked
  // for `riid`. E_POINTER for a null `object`; CLASS_E_CLASSNOTAVAILABLE for
  // a class not in the list. Objects are made in the module state of
  // `instance`.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object, HINSTANCE instance);

  // Writes the keys of every registered class of the list, in its order;
  // the first failure is returned at once (SELFREG_E_CLASS).
  HRESULT RegisterServer(HINSTANCE instance);
  // Removes every class of the list (its CLSID key whole, its ProgIDs).
  HRESULT UnregisterServer();

  // A new page object of a listed class; null when the class is not a page.
  COlePropertyPage* CreatePage(REFCLSID clsid);

  // Test hooks: how many class factories were made since Init, and a
  // function called while one is being made (under the module's lock).
  int FactoriesMade() const { return m_made.load(); }
  void SetFactoryHook(void (*hook)()) { m_hook = hook; }

 private:
  const PfAtlClassEntry* Find(REFCLSID clsid, std::size_t* index) const;

  std::mutex m_lock;
  const PfAtlClassEntry* m_entries = nullptr;
  std::size_t m_count = 0;
  std::vector<IClassFactory*> m_factories;  // per entry, null until asked
  std::atomic<LONG> m_lockCount{0};
  std::atomic<int> m_made{0};
  void (*m_hook)() = nullptr;
};

// The ATL-style module of the module whose code calls this.
__attribute__((visibility("hidden"))) inline CPfAtlModule& PfThisAtlModule() {
  static CPfAtlModule module;
  return module;
}

// An ATL-style control: a window of the class named at construction (made on
// activation, with the framework's procedure), the dispatch table, events
// and pages of the control base; the object holds one lock of its module's
// ATL-style lock count instead of counting among the framework's objects.
// Pages listed by GetPropPageIDs are made from the module's class list
// first, then from its framework factories.
class PF_OLECTL_API CPfAtlControl : public COleControl {
 public:
  // Inline so that the module whose code makes the control is the one whose
  // lock count it holds.
  explicit CPfAtlControl(LPCSTR windowClass, CPfAtlModule& module = PfThisAtlModule())
      : COleControl(&PfThisOleModule(), nullptr), m_atlModule(module), m_windowClass(windowClass) {
    m_atlModule.Lock();
  }
  ~CPfAtlControl() override {
    ReleaseWindowId();
    m_atlModule.Unlock();
  }

  CPfAtlModule& AtlModule() const { return m_atlModule; }
  // The stock Window property (-515): the window as an id of the
  // process-wide table, 0 before activation.
  void DispStockWindow();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  LPCSTR ControlWindowClass() override;
  COlePropertyPage* CreatePropertyPage(REFCLSID clsid) override;

 private:
  void ReleaseWindowId();

  CPfAtlModule& m_atlModule;
  LPCSTR m_windowClass;
  DWORD m_windowId = 0;  // the window's id in the process-wide table, made when asked
};

// The entry points' work over both kinds of class, with the module state of
// `instance` in effect.
PF_OLECTL_API HRESULT PfAtlGetClassObject(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance,
                                          REFCLSID clsid, REFIID riid, void** object);
PF_OLECTL_API HRESULT PfAtlCanUnloadNow(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance);
// Registering: the framework's type library and classes (their failure codes
// returned at once), then the list's classes (their failure returned at
// once), then the type library once more. Unregistering: the framework's
// classes and type library, then the list's classes; S_OK or the
// framework's failure code.
PF_OLECTL_API HRESULT PfAtlRegisterServer(PfOleModuleData& module, CPfAtlModule& atl, HINSTANCE instance,
                                          BOOL registering);

// The four entry points of a module serving framework and ATL-style classes,
// with `classList` (an array of PfAtlClassEntry) as its ATL-style class list.
// Use once, in one source of the module, after the list.
#define PF_IMPLEMENT_CONTROL_MODULE_WITH_ATL(classList)                                                      \
  namespace {                                                                                                \
  const bool pfAtlClassListNamed =                                                                           \
      (PfThisAtlModule().Init(classList, sizeof(classList) / sizeof((classList)[0])), true);                 \
  }                                                                                                          \
  PF_COM_MODULE_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {               \
    return PfAtlGetClassObject(PfThisOleModule(), PfThisAtlModule(), PfThisModule(), clsid, riid, object);   \
  }                                                                                                          \
  PF_COM_MODULE_ENTRY HRESULT DllCanUnloadNow() {                                                            \
    return PfAtlCanUnloadNow(PfThisOleModule(), PfThisAtlModule(), PfThisModule());                          \
  }                                                                                                          \
  PF_COM_MODULE_ENTRY HRESULT DllRegisterServer() {                                                          \
    return PfAtlRegisterServer(PfThisOleModule(), PfThisAtlModule(), PfThisModule(), TRUE);                  \
  }                                                                                                          \
  PF_COM_MODULE_ENTRY HRESULT DllUnregisterServer() {                                                        \
    return PfAtlRegisterServer(PfThisOleModule(), PfThisAtlModule(), PfThisModule(), FALSE);                 \
  }
