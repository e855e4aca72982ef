// Components: GUIDs, HRESULT codes, IUnknown and the class factory, the
// apartment, and creation of objects from modules found in the registry.
//
// One apartment, on the thread that called AfxOleInit (the main thread).
// Objects of the layer refuse calls from any other thread with
// RPC_E_WRONG_THREAD (0x8001010E); before AfxOleInit every thread is accepted.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "pf/win_types.h"
#include "pf_com_export.h"

// ---- GUID ------------------------------------------------------------------

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// ---- HRESULT ---------------------------------------------------------------

using HRESULT = std::int32_t;
using SCODE = HRESULT;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT PF_HR(std::uint32_t code) { return static_cast<HRESULT>(code); }
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error) {
  return error == 0 ? 0 : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = PF_HR(0x80004001u);
constexpr HRESULT E_NOINTERFACE = PF_HR(0x80004002u);
constexpr HRESULT E_POINTER = PF_HR(0x80004003u);
constexpr HRESULT E_ABORT = PF_HR(0x80004004u);
constexpr HRESULT E_FAIL = PF_HR(0x80004005u);
constexpr HRESULT E_UNEXPECTED = PF_HR(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = PF_HR(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = PF_HR(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = PF_HR(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = PF_HR(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = PF_HR(0x80040111u);
constexpr HRESULT REGDB_E_READREGDB = PF_HR(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = PF_HR(0x80040151u);
constexpr HRESULT REGDB_E_CLASSNOTREG = PF_HR(0x80040154u);
constexpr HRESULT SELFREG_E_TYPELIB = PF_HR(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = PF_HR(0x80040201u);
constexpr HRESULT CO_E_NOTINITIALIZED = PF_HR(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = PF_HR(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = PF_HR(0x8004018Au);
constexpr HRESULT CONNECT_E_NOCONNECTION = PF_HR(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = PF_HR(0x80040202u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = PF_HR(0x80040201u);
constexpr HRESULT RPC_E_WRONG_THREAD = PF_HR(0x8001010Eu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = PF_HR(0x8002801Du);

// ---- interfaces ------------------------------------------------------------

#define STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT
// Marks the four module entry points (DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer): C symbols the module exports.
#define PF_COM_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Signatures of the module entry points.
using PfDllGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using PfDllCanUnloadNow = HRESULT (*)();
using PfDllRegisterServer = HRESULT (*)();
using PfDllUnregisterServer = HRESULT (*)();

// ---- GUID text -------------------------------------------------------------

// Braced text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (either case of hex) to
// a GUID; CO_E_CLASSSTRING for anything else. A null text gives CLSID_NULL.
PF_COM_API HRESULT PfGuidFromString(const char* text, GUID* guid);
// Upper-case braced text of 38 characters.
PF_COM_API std::string PfGuidToString(REFGUID guid);

// ---- apartment and creation -------------------------------------------------

// Makes the calling thread the apartment's thread. TRUE on the first call and
// on later calls from that same thread; FALSE from another thread.
PF_COM_API BOOL AfxOleInit();
PF_COM_API HRESULT CoInitialize(void* reserved);
PF_COM_API void CoUninitialize();
// S_OK on the apartment's thread (or before AfxOleInit), RPC_E_WRONG_THREAD
// elsewhere. Objects of the layer call it on entry from outside.
PF_COM_API HRESULT PfComCheckThread();
// Test hook: forgets the apartment's thread, as before AfxOleInit.
PF_COM_API void PfComResetApartment();

// Class contexts; only in-process servers exist.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_SERVER = 0x15;
constexpr DWORD CLSCTX_ALL = 0x17;

// The CLSID registered for a ProgID (HKEY_CLASSES_ROOT\<progid>\CLSID), going
// through CurVer when the ProgID is version-independent. REGDB_E_CLASSNOTREG
// when nothing is registered, CO_E_CLASSSTRING for an empty name.
PF_COM_API HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid);
// A braced CLSID, or else a ProgID.
PF_COM_API HRESULT CLSIDFromString(const char* text, LPCLSID clsid);
// Writes the braced text with its terminating zero; the count of characters
// written with the zero, 0 when the buffer (in characters) is too small.
PF_COM_API int StringFromGUID2(REFGUID guid, char* buffer, int size);

// Loads the module registered under CLSID\{clsid}\InprocServer32 with dlopen
// by its absolute path (never searched), asks its DllGetClassObject for the
// class factory and has it make the object. REGDB_E_CLASSNOTREG when the class
// or its InprocServer32 is missing or the path is not absolute;
// CLASS_E_CLASSNOTAVAILABLE when the module cannot be loaded or lacks its
// entry point or has no factory for the class. The module stays loaded until
// CoFreeUnusedLibraries finds its DllCanUnloadNow answering S_OK.
PF_COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
PF_COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object);
// Unloads every module loaded by CoCreateInstance whose DllCanUnloadNow says S_OK.
PF_COM_API void CoFreeUnusedLibraries();
// Test hook: how many modules CoCreateInstance has loaded and not yet unloaded.
PF_COM_API int PfComLoadedModuleCount();
// Test hook: whether the module at that path is loaded by the layer.
PF_COM_API BOOL PfComIsModuleLoaded(const char* path);

// Task memory (used for arrays handed from callee to caller).
PF_COM_API void* CoTaskMemAlloc(SIZE_T size);
PF_COM_API void CoTaskMemFree(void* memory);

// ---- reference-counted objects ---------------------------------------------

// A base for objects of one or more interfaces: a thread-safe reference count
// starting at 0 and deletion at the last Release. Derived classes answer
// QueryInterface through PfQueryInterfaceHelper or their own.
class PF_COM_API PfRefCounted {
 public:
  PfRefCounted() = default;
  PfRefCounted(const PfRefCounted&) = delete;
  PfRefCounted& operator=(const PfRefCounted&) = delete;
  ULONG InternalAddRef() { return ++refs_; }
  ULONG InternalRelease() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG RefCount() const { return refs_.load(); }

 protected:
  // Abstract: an object is always of a derived class, so the deletion in
  // InternalRelease always goes through the derived destructor.
  virtual ~PfRefCounted() = 0;

 private:
  std::atomic<ULONG> refs_{0};
};

inline PfRefCounted::~PfRefCounted() = default;

// The IUnknown of a class factory: answers IID_IUnknown and IID_IClassFactory
// (E_POINTER for a null slot, E_NOINTERFACE otherwise) and counts references
// as PfRefCounted. Derived factories give CreateInstance and LockServer.
class PF_COM_API PfClassFactoryBase : public IClassFactory, public PfRefCounted {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

 protected:
  ~PfClassFactoryBase() override = default;
};

// A class factory that makes objects through a function. The function gets the
// asked interface and returns S_OK with *object set (one reference) or an error.
// LockServer and the factory's life call the module's lock function (optional).
class PF_COM_API PfClassFactory final : public PfClassFactoryBase {
 public:
  using Create = HRESULT (*)(REFIID riid, void** object);
  using Lock = void (*)(bool lock);
  PfClassFactory(Create create, Lock lock = nullptr);
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  ~PfClassFactory() override;
  Create create_;
  Lock lock_;
};

// A smart pointer holding one reference.
template <class T>
class PfComPtr {
 public:
  PfComPtr() = default;
  PfComPtr(T* p) : p_(p) {  // NOLINT: adopts by AddRef, as callers expect
    if (p_) p_->AddRef();
  }
  PfComPtr(const PfComPtr& o) : PfComPtr(o.p_) {}
  PfComPtr(PfComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  PfComPtr& operator=(PfComPtr o) noexcept {
    T* t = p_;
    p_ = o.p_;
    o.p_ = t;
    return *this;
  }
  ~PfComPtr() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // For out-parameters: releases what is held and gives the slot.
  T** operator&() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* Detach() {
    T* t = p_;
    p_ = nullptr;
    return t;
  }

 private:
  T* p_ = nullptr;
};
