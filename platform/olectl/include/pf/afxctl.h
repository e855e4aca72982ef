// Controls: the module that serves them (COleControlModule, its class
// factories and the four entry points), the control object (COleControl:
// window, dispatch table, events, persistent properties, drawing, verbs) and
// its property pages (COlePropertyPage).
//
// A control module is a shared library loaded by CoCreateInstance. Each
// module keeps its own list of factories and its own counts of live objects
// and locks: the list is reached through an inline function of hidden
// visibility, so every module (and the program) has its own copy, while the
// code working on it lives in this library. PF_IMPLEMENT_CONTROL_MODULE in
// one source of the module defines the entry points from that list.
//
// Events: FireEvent on the window's thread calls every advised sink before
// it returns (a by-reference argument a sink sets is what the control reads
// after it). From any other thread it copies the arguments, posts the event
// to the window's thread and returns at once; posted events are fired there
// in the order they were posted. Only by-value arguments can be posted.
#pragma once

#include <atomic>
#include <cstdarg>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "pf/afxdlgs.h"
#include "pf/afxwin.h"
#include "pf/com_all.h"
#include "pf/dispatch_member.h"
#include "pf_olectl_export.h"

// ---------------------------------------------------------------------------
// Parameter type strings of FireEvent and of the framework's call helpers

using PfVts = const BYTE*;
#define VTS_NONE reinterpret_cast<const BYTE*>("")
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBOOL "\x4B"
// Parameter codes above 0x40 are by reference (VT_BYREF | code - 0x40).
#define EVENT_PARAM(types) reinterpret_cast<const BYTE*>(types)

// Verbs.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_PROPERTIES = -7;
// Text of the properties verb in this library's string table.
constexpr UINT AFX_IDS_PROPERTIES_VERB = 0xFE41;
// Caption of the property sheet the verb shows ("%1" is the control's name).
constexpr UINT AFX_IDS_PROPFRAME = 0xFE42;

// Status bits of a control class (the MiscStatus value).
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;
constexpr DWORD OLEMISC_IGNOREACTIVATEWHENVISIBLE = 0x80000;

// ---------------------------------------------------------------------------
// Saved properties

// Properties by name as text, the form a container keeps a control's
// persistent properties in (its "persistence" and "storage").
using PfPropertyBag = std::map<std::string, std::string>;

class PF_OLECTL_API CPropExchange {
 public:
  // Loading reads `bag` (a missing property takes its default); saving
  // writes it.
  CPropExchange(PfPropertyBag* bag, BOOL loading) : m_bag(bag), m_loading(loading) {}
  BOOL IsLoading() const { return m_loading; }
  DWORD GetVersion() const { return m_version; }
  // Exchanges the version number under "_Version" and keeps the loaded one.
  BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert = TRUE);
  // Text of one property; FALSE when loading finds none.
  BOOL ExchangeText(const char* name, std::string& text);

 private:
  PfPropertyBag* m_bag;
  BOOL m_loading;
  DWORD m_version = 0;
};

PF_OLECTL_API BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue);
PF_OLECTL_API BOOL PX_Short(CPropExchange* px, const char* name, short& value, short defaultValue);
PF_OLECTL_API BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue);
PF_OLECTL_API BOOL PX_Double(CPropExchange* px, const char* name, double& value, double defaultValue);
PF_OLECTL_API BOOL PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue);

// ---------------------------------------------------------------------------
// The module

// What one module keeps: its factories and its counts of live objects and
// locks (DllCanUnloadNow answers S_OK only when both are zero).
class COleObjectFactory;
struct PF_OLECTL_API PfOleModuleData {
  std::mutex lock;
  std::vector<COleObjectFactory*> factories;
  std::atomic<long> objects{0};
  std::atomic<long> locks{0};
  // Registers (or removes) the module's type library; null: none. FALSE
  // makes DllRegisterServer fail with SELFREG_E_TYPELIB before any class.
  BOOL (*typeLib)(HINSTANCE instance, BOOL registering) = nullptr;
};

// The data of the module whose code calls this.
__attribute__((visibility("hidden"))) inline PfOleModuleData& PfThisOleModule() {
  static PfOleModuleData data;
  return data;
}

// A class factory of a control (or page) class: the framework's kind, one
// static object per class. It joins the list of the module whose code
// constructs it.
class PF_OLECTL_API COleObjectFactory {
 public:
  using Creator = CCmdTarget* (*)();
  // `registration` describes the keys of the class (its module path is
  // filled in at registration); null for a class that is not registered
  // (a page registers as a page when `page`).
  COleObjectFactory(REFCLSID clsid, Creator creator, const PfClassRegistration* registration,
                    bool page = false, PfOleModuleData& module = PfThisOleModule());
  virtual ~COleObjectFactory();
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  // Writes (or removes) the class's keys; the path is that of `instance`.
  virtual BOOL UpdateRegistry(BOOL registering, HINSTANCE instance);
  // A new object of the class with the asked interface (one reference).
  HRESULT CreateInstance(REFIID riid, void** object);
  PfOleModuleData& Module() const { return m_module; }
  const char* ProgID() const { return m_registration ? m_registration->progId : nullptr; }
  Creator GetCreator() const { return m_creator; }

 private:
  CLSID m_clsid;
  Creator m_creator;
  const PfClassRegistration* m_registration;
  bool m_page;
  PfOleModuleData& m_module;
};

#define DECLARE_OLECREATE_EX(class_name) \
  static COleObjectFactory factory;      \
  static CCmdTarget* PfCreateObject() { return new class_name; }
#define IMPLEMENT_OLECREATE_EX(class_name, registration) \
  COleObjectFactory class_name::factory(registration.clsid, &class_name::PfCreateObject, &registration)
#define IMPLEMENT_OLECREATE_PAGE(class_name, clsid) \
  COleObjectFactory class_name::factory(clsid, &class_name::PfCreateObject, nullptr, true)

// The application object of a control module.
class PF_OLECTL_API COleControlModule : public CWinApp {
 public:
  explicit COleControlModule(LPCSTR appName = nullptr) : CWinApp(appName) {}
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// The entry points' work on one module's data, with the module state of
// `instance` in effect. DllRegisterServer: the type library first
// (SELFREG_E_TYPELIB on failure, and no class is registered), then every
// class (SELFREG_E_CLASS on the first failure).
PF_OLECTL_API HRESULT PfOleGetClassObject(PfOleModuleData& module, HINSTANCE instance, REFCLSID clsid,
                                          REFIID riid, void** object);
PF_OLECTL_API HRESULT PfOleCanUnloadNow(PfOleModuleData& module, HINSTANCE instance);
PF_OLECTL_API HRESULT PfOleRegisterServer(PfOleModuleData& module, HINSTANCE instance, BOOL registering);

// The four entry points of a module, from its list of factories. Use once,
// in one source of the module, after naming its type library.
#define PF_IMPLEMENT_CONTROL_MODULE()                                                                     \
  PF_COM_MODULE_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {            \
    return PfOleGetClassObject(PfThisOleModule(), PfThisModule(), clsid, riid, object);                  \
  }                                                                                                       \
  PF_COM_MODULE_ENTRY HRESULT DllCanUnloadNow() { return PfOleCanUnloadNow(PfThisOleModule(), PfThisModule()); } \
  PF_COM_MODULE_ENTRY HRESULT DllRegisterServer() {                                                       \
    return PfOleRegisterServer(PfThisOleModule(), PfThisModule(), TRUE);                                  \
  }                                                                                                       \
  PF_COM_MODULE_ENTRY HRESULT DllUnregisterServer() {                                                     \
    return PfOleRegisterServer(PfThisOleModule(), PfThisModule(), FALSE);                                 \
  }

// Locks of the calling module: it stays loaded while one is held.
inline void PfOleLockModule() { ++PfThisOleModule().locks; }
inline void PfOleUnlockModule() { --PfThisOleModule().locks; }

// ---------------------------------------------------------------------------
// The control object

// What a container asks of a control beyond dispatch.
struct IPfOleControl : IUnknown {
  // Makes the control's window as a child of `parent` with control id `id`
  // (its activation). The window is destroyed by Close or with its parent.
  virtual HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, HWND* window) = 0;
  // Runs a verb (OLEIVERB_PROPERTIES shows the property pages modally,
  // owned by `parent`).
  virtual HRESULT DoVerb(LONG verb, HWND parent) = 0;
  // The text of a verb for a menu (the properties verb's text, string
  // 0xFE41); E_INVALIDARG for another verb.
  virtual HRESULT GetVerbText(LONG verb, BSTR* text) = 0;
  // Persistent properties: defaults, loaded from a bag, saved to a bag.
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(const PfPropertyBag* bag) = 0;
  virtual HRESULT Save(PfPropertyBag* bag) = 0;
  // Destroys the window and drops every sink.
  virtual HRESULT Close() = 0;

 protected:
  ~IPfOleControl() = default;
};
inline constexpr IID IID_IPfOleControl = {0x5A1E0C01, 0x7A2B, 0x4C11, {0x9E, 0x30, 0x11, 0x0C, 0x7E, 0x01, 0xA0, 0x01}};

class COlePropertyPage;

// A control: a window of its own class made on activation, a dispatch table
// (the type information), one event interface of connection-point sinks, a
// property page list and persistent properties. Derived classes fill the
// table in their constructor (with the helpers below) and override OnDraw,
// DoPropExchange and the handlers they need.
class PF_OLECTL_API COleControl : public CWnd {
 public:
  // Inline so that the module whose code makes the control is the one whose
  // state every entry switches to.
  COleControl() { Construct(AfxGetStaticModuleState(), &PfThisOleModule(), &PfThisOleModule().objects); }
  ~COleControl() override;

  // The IUnknown of the object (one reference per caller).
  IUnknown* GetControllingUnknown();
  ULONG ExternalAddRef();
  ULONG ExternalRelease();
  HRESULT ExternalQueryInterface(REFIID riid, void** object);

  // Events.
  void FireEvent(DISPID id, const BYTE* types, ...);
  void FireEventV(DISPID id, const BYTE* types, va_list args);
  // Sinks advised on the event interface.
  UINT EventSinkCount() const;

  // Properties.
  virtual void DoPropExchange(CPropExchange* px);
  void ExchangeVersion(CPropExchange* px, DWORD version, BOOL convert = TRUE);
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL IsModified() const { return m_bModified; }
  // Draws the control again (its window's image).
  void InvalidateControl(const RECT* rect = nullptr);
  // The window style from the stock properties (WS_EX_CLIENTEDGE when the
  // derived class asks).
  virtual void OnResetState();

  // Drawing into the window's image: WM_PAINT and WM_PRINT both come here.
  virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);
  // How the control wants to be activated and drawn; a control adds its own
  // bits to the framework's (clipPaintDC).
  enum ControlFlags : DWORD {
    fastBeginPaint = 0x1,
    clipPaintDC = 0x2,
    pointerInactive = 0x4,
    noFlickerActivate = 0x8,
    windowlessActivate = 0x10,
    canOptimizeDraw = 0x20,
  };
  virtual DWORD GetControlFlags();
  // The about box (dispatch member -552).
  virtual void AboutBox();
  // Shows the property pages modally; TRUE when the user closed them with OK.
  virtual BOOL OnProperties(HWND parent);
  // The pages' class ids (their objects are made by the module's factories).
  virtual void GetPropPageIDs(std::vector<CLSID>& pages);
  // Adds the window's extended style; used by derived classes' ClientEdge.
  void SetClientEdge(BOOL edge);

  // The window's thread (0 before activation).
  DWORD WindowThreadId() const { return m_windowThread; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void PostNcDestroy() override;

 protected:
  // The dispatch table; fill it in the constructor.
  PfDispTable& DispatchTable() { return m_dispatch; }
  // The event interface's IID (sinks answer it or IDispatch).
  void SetEventIID(REFIID iid);
  // The IID of the control's own dispatch (or dual) interface, answered by
  // QueryInterface with the IDispatch.
  void SetDispatchIID(REFIID iid);
  // For controls counted elsewhere than among the module's framework
  // objects (`objectCount` null: not counted here).
  COleControl(PfOleModuleData* module, std::atomic<long>* objectCount) {
    Construct(AfxGetStaticModuleState(), module, objectCount);
  }
  // The window class made on activation; null for the framework's.
  virtual LPCSTR ControlWindowClass() { return nullptr; }
  // A new page object of class `clsid` for OnProperties (null: none), made
  // by the module's factories.
  virtual COlePropertyPage* CreatePropertyPage(REFCLSID clsid);
  // The window was made (after WM_CREATE).
  virtual void OnActivated() {}

  // Table helpers bound to this object's members. A property with a member
  // and a notification function calls it after every put.
  template <class T>
  void DispPropertyNotify(const char* name, VARTYPE type, LONG T::*member, void (T::*notify)(),
                          DISPID id = PF_DISPID_POSITION) {
    // BOOL and LONG are one type; VT_BOOL keeps TRUE/FALSE in the member.
    const bool boolean = type == VT_BOOL;
    m_dispatch.Property(
        name, type,
        [member, boolean](void* self, PfDispCall& call) {
          const LONG value = static_cast<T*>(self)->*member;
          if (boolean)
            call.ReturnBool(value != 0);
          else
            call.ReturnI4(value);
          return S_OK;
        },
        [member, notify, boolean](void* self, PfDispCall& call) {
          T* t = static_cast<T*>(self);
          t->*member = boolean ? (call.Bool(0) ? TRUE : FALSE) : call.I4(0);
          t->SetModifiedFlag();
          if (notify) (t->*notify)();
          return S_OK;
        },
        id);
  }
  // A method bound to member function `Member` of the derived class: the
  // member's parameter and result types give the entry's VARTYPEs and the
  // call (pf/dispatch_member.h), e.g. DispMethod<&CMyCtrl::DoScan>("DoScan", kDoScan).
  // A member the control inherits from a base other than COleControl names
  // the control's class too: DispMethod<&CMyCtrl::FromOtherBase, CMyCtrl>.
  template <auto Member, class Control = typename PfDispSignature<decltype(Member)>::Class>
  void DispMethod(const char* name, DISPID id = PF_DISPID_POSITION) {
    using Signature = PfDispParams<decltype(Member)>;
    m_dispatch.Method(name, Signature::kResultType, Signature::Types(), PfDispBody<Member, COleControl, Control>(),
                      id);
  }
  // A property read by `Get` (no parameters) and written by `Put` (one
  // parameter of the same dispatch type; nullptr: read-only). The type
  // follows from Get's result.
  template <auto Get, auto Put = nullptr>
  void DispProperty(const char* name, DISPID id = PF_DISPID_POSITION) {
    using GetSignature = PfDispParams<decltype(Get)>;
    static_assert(std::tuple_size_v<typename PfDispSignature<decltype(Get)>::Params> == 0,
                  "a property's get takes no parameters");
    PfDispFn put;
    if constexpr (!std::is_null_pointer_v<decltype(Put)>) {
      static_assert(std::tuple_size_v<typename PfDispSignature<decltype(Put)>::Params> == 1,
                    "a property's put takes its value alone");
      static_assert(PfDispPlain<std::tuple_element_t<0, typename PfDispSignature<decltype(Put)>::Params>>::kType ==
                        GetSignature::kResultType,
                    "a property's put takes the type its get answers");
      put = PfDispBody<Put, COleControl>();
    }
    m_dispatch.Property(name, GetSignature::kResultType, PfDispBody<Get, COleControl>(), std::move(put), id);
  }
  // A method that answers `value` whatever its arguments; signature F names
  // the parameter and result types, e.g. DispConstant<LONG(LONG)>("BxlFree", 1, kBxlFree).
  template <class F>
  void DispConstant(const char* name, typename PfDispParams<F>::Result value, DISPID id = PF_DISPID_POSITION) {
    using Signature = PfDispParams<F>;
    m_dispatch.Method(name, Signature::kResultType, Signature::Types(), PfDispConstantBody<F>(value), id);
  }
  // Raw forms, for a body that reads the call itself (its flags, or a
  // result together with S_FALSE).
  template <class T>
  void DispPropertyEx(const char* name, VARTYPE type, HRESULT (T::*get)(PfDispCall&), HRESULT (T::*put)(PfDispCall&),
                      DISPID id = PF_DISPID_POSITION) {
    m_dispatch.Property(name, type, get ? PfDispBind(get) : PfDispFn(), put ? PfDispBind(put) : PfDispFn(), id);
  }
  template <class T>
  void DispFunction(const char* name, VARTYPE result, std::vector<VARTYPE> params, HRESULT (T::*body)(PfDispCall&),
                    DISPID id = PF_DISPID_POSITION) {
    m_dispatch.Method(name, result, std::move(params), PfDispBind(body), id);
  }
  void DispGap() { m_dispatch.Gap(); }
  // The stock AboutBox member (-552).
  void DispStockAboutBox();

  BOOL m_bModified = FALSE;
  BOOL m_clientEdge = FALSE;
  AFX_MODULE_STATE* m_pModuleStateOwner = nullptr;

 private:
  friend class PfOleControlObject;
  friend class COleObjectFactory;
  void Construct(AFX_MODULE_STATE* state, PfOleModuleData* module, std::atomic<long>* objectCount);
  void DrainPostedEvents();

  PfDispTable m_dispatch;
  class PfOleControlObject* m_object = nullptr;  // the COM identity (owns this)
  PfOleModuleData* m_module = nullptr;
  std::atomic<long>* m_objectCount = nullptr;
  std::atomic<DWORD> m_windowThread{0};
  std::mutex m_postLock;
  struct PostedEvent {
    DISPID id;
    std::vector<VARIANT> args;
  };
  std::vector<PostedEvent> m_posted;
};

// ---------------------------------------------------------------------------
// Property pages

// A page of a control's properties: a dialog template whose controls are
// exchanged with the control's properties by name. The page reads the
// properties through dispatch when it is shown and writes those the user
// changed when OK or Apply is pressed.
class PF_OLECTL_API COlePropertyPage : public CPropertyPage {
 public:
  explicit COlePropertyPage(UINT templateId = 0, UINT captionId = 0) : CPropertyPage(templateId, captionId) {}
  ~COlePropertyPage() override;

  // The objects whose properties the page edits (one reference each).
  void SetObjects(const std::vector<IDispatch*>& objects);
  ULONG GetObjectCount() const { return static_cast<ULONG>(m_objects.size()); }
  IDispatch* GetObject(ULONG index) const { return m_objects[index]; }

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  // Writes the page's values to the objects (what OnApply does).
  BOOL ApplyNow();

 protected:
  friend PF_OLECTL_API void DDP_Check(CDataExchange*, int, int&, const char*);
  friend PF_OLECTL_API void DDP_Text(CDataExchange*, int, int&, const char*);
  friend PF_OLECTL_API void DDP_Text(CDataExchange*, int, CString&, const char*);
  // During the exchange: read a property of the first object, or note one to
  // write.
  BOOL ReadProperty(const char* name, VARTYPE type, VARIANT* value);
  void NoteProperty(const char* name, std::function<void(VARIANT*)> value);

 private:
  std::vector<IDispatch*> m_objects;
  // Saving: the properties to write and where their values will be once the
  // exchange is over.
  struct Pending {
    std::string name;
    std::function<void(VARIANT*)> value;
  };
  std::vector<Pending> m_pending;
  bool m_collecting = false;
};

// Data exchange of a page with the edited objects' property `name`: on
// loading the property is read into the member before the control is set;
// on saving the member is noted to be written by dispatch.
PF_OLECTL_API void DDP_Check(CDataExchange* dx, int id, int& member, const char* name);
PF_OLECTL_API void DDP_Text(CDataExchange* dx, int id, int& member, const char* name);
PF_OLECTL_API void DDP_Text(CDataExchange* dx, int id, CString& member, const char* name);
