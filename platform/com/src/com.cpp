// GUID text, the apartment, the class factory helper, task memory and
// creation of objects from modules registered in HKEY_CLASSES_ROOT.
#include "pf/com.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pf/registry.h"

// ---- GUID text -------------------------------------------------------------

namespace {

// Gives -1 for anything but a hex digit, the terminating zero included, so ReadHex stops at the
// first character that does not belong.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds exactly the given number of digits into one value, high digit first: "1F" gives 1, then 1
// * 16 + 15 = 31. At most 16 digits fit the 64-bit value. On failure *value keeps what it held.
bool ReadHex(const char* text, int digits, std::uint64_t* value) {
  std::uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  *value = v;
  return true;
}

}  // namespace

// Checks the length and the fixed punctuation first, so the reads after that can use constant
// offsets. The result is built in a local GUID, so a malformed text leaves *guid as it was; a null
// text is no error and gives GUID_NULL.
HRESULT PfGuidFromString(const char* text, GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  if (text == nullptr) {
    *guid = GUID_NULL;
    return S_OK;
  }
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (std::strlen(text) != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return CO_E_CLASSSTRING;
  GUID g{};
  std::uint64_t v = 0;
  if (!ReadHex(text + 1, 8, &v)) return CO_E_CLASSSTRING;
  g.Data1 = static_cast<std::uint32_t>(v);
  if (!ReadHex(text + 10, 4, &v)) return CO_E_CLASSSTRING;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text + 15, 4, &v)) return CO_E_CLASSSTRING;
  g.Data3 = static_cast<std::uint16_t>(v);
  // Data4 is written as two bytes, a dash, then six bytes. Each byte takes two characters, and the
  // jump from 22 to 25 steps over the dash at 24.
  static const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text + offsets[i], 2, &v)) return CO_E_CLASSSTRING;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  *guid = g;
  return S_OK;
}

std::string PfGuidToString(REFGUID g) {
  // The text takes 38 characters and a zero, 39 bytes in all.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Returns the number of characters written with the ending zero, 39 for a GUID. A size of 38 is
// too small: the result is 0 and the buffer is left alone.
int StringFromGUID2(REFGUID guid, char* buffer, int size) {
  const std::string text = PfGuidToString(guid);
  if (buffer == nullptr || size < static_cast<int>(text.size()) + 1) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size()) + 1;
}

// ---- apartment -------------------------------------------------------------

namespace {

// Guards the two variables below; g_apartmentThread has a meaning only while g_apartmentSet is
// true.
std::mutex g_apartmentLock;
bool g_apartmentSet = false;
std::thread::id g_apartmentThread;

}  // namespace

// The first caller's thread becomes the apartment. Later calls from that thread give TRUE and
// calls from others FALSE, until PfComResetApartment drops the claim.
BOOL AfxOleInit() {
  std::lock_guard<std::mutex> guard(g_apartmentLock);
  if (!g_apartmentSet) {
    g_apartmentSet = true;
    g_apartmentThread = std::this_thread::get_id();
    return TRUE;
  }
  return g_apartmentThread == std::this_thread::get_id() ? TRUE : FALSE;
}

HRESULT CoInitialize(void*) { return AfxOleInit() ? S_OK : RPC_E_WRONG_THREAD; }

// Calls to CoInitialize are not counted, so the apartment stays claimed after this.
void CoUninitialize() {}

// Until a thread has claimed the apartment, every thread passes; after that only the claiming one
// does.
HRESULT PfComCheckThread() {
  std::lock_guard<std::mutex> guard(g_apartmentLock);
  if (!g_apartmentSet || g_apartmentThread == std::this_thread::get_id()) return S_OK;
  return RPC_E_WRONG_THREAD;
}

void PfComResetApartment() {
  std::lock_guard<std::mutex> guard(g_apartmentLock);
  g_apartmentSet = false;
}

// ---- task memory -----------------------------------------------------------

void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }
// The memory comes from malloc, so null is accepted and does nothing.
void CoTaskMemFree(void* memory) { std::free(memory); }

// ---- class factory ---------------------------------------------------------

PfClassFactory::PfClassFactory(Create create, Lock lock) : create_(create), lock_(lock) {
  // A living factory holds one lock through the callback and gives it back in the destructor. With
  // a null callback no lock is reported.
  if (lock_) lock_(true);
}

PfClassFactory::~PfClassFactory() {
  if (lock_) lock_(false);
}

HRESULT PfClassFactoryBase::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT PfClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // An exception must not leave through the COM call, so whatever create_ throws is reported as
  // E_OUTOFMEMORY.
  try {
    return create_(riid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Goes to the same callback as the factory's own lock, so a caller has to pair each TRUE with a
// FALSE.
HRESULT PfClassFactory::LockServer(BOOL lock) {
  if (lock_) lock_(lock != FALSE);
  return S_OK;
}

// ---- registry look-ups -----------------------------------------------------

namespace {

// The default value of HKEY_CLASSES_ROOT\<path>, or false.
bool ReadDefault(const std::string& path, std::string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  // This query asks only for type and size; a value that is not REG_SZ counts as missing.
  bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
  // One byte more than the stored size, all zero, so the text ends even if it was stored without
  // its zero.
  std::vector<char> buffer(size + 1, '\0');
  if (ok) ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
               ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return false;
  *value = std::string(buffer.data());
  return true;
}

}  // namespace

// After the null check *clsid is CLSID_NULL on every failure. A CLSID value that does not parse is
// reported like a missing one.
HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = CLSID_NULL;
  if (progId == nullptr || *progId == '\0') return CO_E_CLASSSTRING;
  std::string name = progId;
  // A version-independent ProgID names its current version in CurVer; follow it
  // (a bounded number of times, so a loop in the registry ends).
  for (int hop = 0; hop < 4; ++hop) {
    std::string curVer;
    if (!ReadDefault(name + "\\CurVer", &curVer) || curVer.empty() || curVer == name) break;
    std::string text;
    // The name moves on only if the new one has a CLSID value; a CurVer pointing at an
    // unregistered name leaves the earlier name in use.
    if (!ReadDefault(curVer + "\\CLSID", &text)) break;
    name = curVer;
  }
  std::string text;
  if (!ReadDefault(name + "\\CLSID", &text)) return REGDB_E_CLASSNOTREG;
  GUID g{};
  if (FAILED(PfGuidFromString(text.c_str(), &g))) return REGDB_E_CLASSNOTREG;
  *clsid = g;
  return S_OK;
}

// Text starting with a brace is parsed as a GUID, anything else is looked up as a ProgID. An
// unregistered ProgID becomes CO_E_CLASSSTRING, since here it means the text names no class.
HRESULT CLSIDFromString(const char* text, LPCLSID clsid) {
  if (clsid == nullptr) return E_POINTER;
  if (text != nullptr && text[0] == '{') {
    const HRESULT hr = PfGuidFromString(text, clsid);
    if (FAILED(hr)) *clsid = CLSID_NULL;
    return hr;
  }
  const HRESULT hr = CLSIDFromProgID(text, clsid);
  return hr == REGDB_E_CLASSNOTREG ? CO_E_CLASSSTRING : hr;
}

// ---- modules ---------------------------------------------------------------

namespace {

// canUnloadNow is null when the module does not export DllCanUnloadNow; CoFreeUnusedLibraries then
// keeps the module loaded.
struct LoadedModule {
  std::string path;
  void* handle;
  PfDllGetClassObject getClassObject;
  PfDllCanUnloadNow canUnloadNow;
};

std::mutex g_modulesLock;
std::vector<LoadedModule>& Modules() {
  // Allocated once and never deleted, so the list still exists while static objects are destroyed
  // at exit.
  static auto* modules = new std::vector<LoadedModule>;
  return *modules;
}

HRESULT LoadModule(const std::string& path, PfDllGetClassObject* entry) {
  // Held across the search and dlopen, so two threads asking for the same path cannot both add an
  // entry. Paths are compared as text.
  std::lock_guard<std::mutex> guard(g_modulesLock);
  for (const LoadedModule& m : Modules())
    if (m.path == path) {
      *entry = m.getClassObject;
      return S_OK;
    }
  // RTLD_LOCAL keeps the module's own symbols from binding other modules'.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  auto get = reinterpret_cast<PfDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
  auto can = reinterpret_cast<PfDllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
  if (get == nullptr) {
    dlclose(handle);
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  Modules().push_back(LoadedModule{path, handle, get, can});
  *entry = get;
  return S_OK;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Only in-process servers are supported; a context with neither in-process flag is answered as
  // if the class were not registered.
  if ((context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!ReadDefault("CLSID\\" + PfGuidToString(clsid) + "\\InprocServer32", &path)) return REGDB_E_CLASSNOTREG;
  // Only a registered absolute path is loaded: a bare or relative name would be
  // searched for along the library path.
  if (path.empty() || path[0] != '/') return REGDB_E_CLASSNOTREG;
  PfDllGetClassObject entry = nullptr;
  const HRESULT loaded = LoadModule(path, &entry);
  if (FAILED(loaded)) return loaded;
  HRESULT hr = E_FAIL;
  try {
    hr = entry(clsid, riid, object);
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  // E_NOINTERFACE passes through because the class exists but lacks the interface. Other failures,
  // a caught exception included, become CLASS_E_CLASSNOTAVAILABLE.
  if (FAILED(hr)) {
    *object = nullptr;
    return hr == E_NOINTERFACE ? E_NOINTERFACE : CLASS_E_CLASSNOTAVAILABLE;
  }
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  // The factory is needed only for this one call, so its reference goes back whether or not
  // creation succeeded.
  factory->Release();
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

// Works in two passes: idle modules leave the list under the lock, and their handles are closed
// after it is released, so code a module runs while unloading can call functions that take
// g_modulesLock.
void CoFreeUnusedLibraries() {
  std::vector<void*> unload;
  {
    std::lock_guard<std::mutex> guard(g_modulesLock);
    auto& modules = Modules();
    for (auto it = modules.begin(); it != modules.end();) {
      // Called with g_modulesLock held, which is not recursive: a module's DllCanUnloadNow must
      // not call back into functions that take it.
      if (it->canUnloadNow != nullptr && it->canUnloadNow() == S_OK) {
        unload.push_back(it->handle);
        it = modules.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (void* handle : unload) dlclose(handle);
}

int PfComLoadedModuleCount() {
  std::lock_guard<std::mutex> guard(g_modulesLock);
  return static_cast<int>(Modules().size());
}

// Matches the exact path text given to LoadModule, so another spelling of the same file gives
// FALSE.
BOOL PfComIsModuleLoaded(const char* path) {
  if (path == nullptr) return FALSE;
  std::lock_guard<std::mutex> guard(g_modulesLock);
  for (const LoadedModule& m : Modules())
    if (m.path == path) return TRUE;
  return FALSE;
}
