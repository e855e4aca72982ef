// A loadable module with one class, for the creation tests. Its object offers
// a dispatch table: Value (I4 property), Add(I4) -> I4, Objects() -> I4,
// Describe() -> BSTR.
#include "pf/com_all.h"
#include "pf/module.h"

#include <atomic>
#include <string>

namespace {

// {6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31}
constexpr CLSID kClsid = {0x6A1D0C52, 0x3B7E, 0x4F19, {0x9A, 0x64, 0x2E, 0x5C, 0x8B, 0x0D, 0x7F, 0x31}};

// Live objects and LockServer calls are counted for the whole module. DllCanUnloadNow reads both,
// so an unbalanced count would either pin the module or let it go while in use.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class Counter final : public PfDispatchObject {
 public:
  Counter() { ++g_objects; }

 protected:
  ~Counter() override { --g_objects; }
  const PfDispTable& DispTable() const override {
    static const PfDispTable table = PfDispTable()
        .Property("Value", VT_I4,
                  [](void* self, PfDispCall& c) {
                    c.ReturnI4(static_cast<Counter*>(static_cast<PfDispatchObject*>(self))->value_);
                    return S_OK;
                  },
                  [](void* self, PfDispCall& c) {
                    static_cast<Counter*>(static_cast<PfDispatchObject*>(self))->value_ = c.I4(0);
                    return S_OK;
                  })
        .Method("Add", VT_I4, {VT_I4},
                [](void* self, PfDispCall& c) {
                  auto* me = static_cast<Counter*>(static_cast<PfDispatchObject*>(self));
                  me->value_ += c.I4(0);
                  c.ReturnI4(me->value_);
                  return S_OK;
                })
        .Method("Objects", VT_I4, {},
                [](void*, PfDispCall& c) {
                  // Ignores `self` and answers for the module: with two counters alive, either one
                  // returns 2.
                  c.ReturnI4(static_cast<LONG>(g_objects.load()));
                  return S_OK;
                })
        .Method("Describe", VT_BSTR, {}, [](void* self, PfDispCall& c) {
          const std::string text = "value " + std::to_string(static_cast<Counter*>(static_cast<PfDispatchObject*>(self))->value_);
          // The local text ends with this handler, while the result is a BSTR that the caller may
          // keep even after the module is unloaded.
          c.ReturnStr(text.c_str());
          return S_OK;
        });
    return table;
  }

 private:
  LONG value_ = 0;
};

HRESULT CreateCounter(REFIID riid, void** object) {
  auto* counter = new Counter;
  // Holds the object during the query. On success the caller's reference remains after Release; on
  // failure Release drops the last one and the object destroys itself, so g_objects falls back.
  counter->AddRef();
  const HRESULT hr = counter->QueryInterface(riid, object);
  counter->Release();
  return hr;
}

// Handed to the class factory, so a lock is counted in the module and lasts longer than the
// factory it was made through.
void LockModule(bool lock) {
  if (lock)
    ++g_locks;
  else
    --g_locks;
}

}  // namespace

PF_COM_MODULE_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The module makes one class. Another CLSID registered to the same path ends here, with the out
  // pointer already null.
  if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new PfClassFactory(&CreateCounter, &LockModule);
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

// S_OK needs both counts at zero: a lock keeps the module loaded without objects, and an object
// does so without locks.
PF_COM_MODULE_ENTRY HRESULT DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

PF_COM_MODULE_ENTRY HRESULT DllRegisterServer() {
  // The module registers the path it was itself loaded from. The string must stay alive until
  // PfRegisterClass returns, because `reg` holds just a pointer into it.
  const std::string path = PfModulePath(PfThisModule());
  PfClassRegistration reg;
  reg.clsid = kClsid;
  reg.progId = "PfComTest.Counter.1";
  reg.typeName = "Counter of the component tests";
  reg.modulePath = path.c_str();
  return PfRegisterClass(reg);
}

PF_COM_MODULE_ENTRY HRESULT DllUnregisterServer() { return PfUnregisterClass(kClsid, "PfComTest.Counter.1"); }
