// The container side of controls: hosting a control in a window of the
// framework, calling it by DISPID, hearing its events through sink maps, the
// application lock and the document server of the program.
//
// Hosting. AfxEnableControlContainer must be called once before
// CWnd::CreateControl. CreateControl(clsid or ProgID, name, style, rect,
// parent, id, persist, storage) creates the control (CoCreateInstance),
// loads its persistent properties (from `persist`, a text of "name=value"
// lines, else its defaults), makes its window as the child `id` of `parent`
// and gives the calling object that window's handle. It answers nonzero on
// success and 0 for an unknown name, a module that is missing or fails, or
// a control that makes no window; the reason goes to the debugger output.
// The container holds the control until the control's window is destroyed
// (by DestroyWindow or with its parent): then it drops its sink and its
// reference. `storage` and the licence key are accepted and not used.
//
// Calling. InvokeHelper(dispid, flags, returnType, result, paramTypes, ...)
// takes its arguments as the VTS_ codes of paramTypes say: VTS_I2, VTS_I4,
// VTS_BOOL and VTS_UI1 as int, VTS_R8 as double, VTS_BSTR as const char*,
// VTS_PI2 as short*, VTS_PI4 as LONG* (one value or an array the control
// reads or fills), VTS_PBOOL as BOOL* (written back), VTS_PR8 as double*,
// VTS_VARIANT as const VARIANT*. The result is written as returnType says:
// VT_I2 short, VT_I4 LONG, VT_BOOL BOOL, VT_UI1 BYTE, VT_R8 double, VT_BSTR
// CString (the caller's own copy), VT_VARIANT VARIANT (the caller clears it),
// VT_EMPTY nothing. A failed call throws nothing: the result is the zero of
// its type (0, FALSE, empty text) and DISPID, HRESULT and the failure's text
// go to the debugger output (OutputDebugStringA).
//
// Events. A parent hears its controls' events through an event sink map:
//
//   class CMyDialog : public CDialog {
//     ...
//     DECLARE_EVENTSINK_MAP()
//   };
//   BEGIN_EVENTSINK_MAP(CMyDialog, CDialog)
//     ON_EVENT(CMyDialog, 110, 1, OnProgress, VTS_I4 VTS_PBOOL)
//   END_EVENTSINK_MAP()
//
// An entry names the control id, the event's DISPID, the handler and the
// handler's parameter types. The event's arguments are converted to those
// types (an I2 event into an I4 handler keeps its sign); a by-reference
// argument the handler sets is what the control reads once FireEvent
// returns. Events no entry names are dropped. The map of the most derived
// class that has one for the event is used. A handler that throws is
// stopped at the container: the control sees DISP_E_EXCEPTION.
#pragma once

#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "pf/afxctl.h"
#include "pf/afxframe.h"
#include "pf/afxwin.h"
#include "pf/com_all.h"
#include "pf_olectl_export.h"

#define VTS_PR8 "\x45"
#define VTS_VARIANT "\x0C"

// ---------------------------------------------------------------------------
// Hosting and calling

// Allows CreateControl in this process.
PF_OLECTL_API void AfxEnableControlContainer();
PF_OLECTL_API BOOL PfControlContainerEnabled();

// The control hosted in `window` by CreateControl (no reference added); null
// when the window hosts none.
PF_OLECTL_API IDispatch* PfGetControlDispatch(HWND window);
PF_OLECTL_API IUnknown* PfGetControlUnknown(HWND window);
// How many controls CreateControl hosts now.
PF_OLECTL_API int PfHostedControlCount();

// The work of CWnd::InvokeHelper on a dispatch interface (null: the call
// fails as any other).
PF_OLECTL_API void PfInvokeHelperV(IDispatch* target, DISPID dispid, WORD flags, VARTYPE returnType, void* result,
                                   const BYTE* paramTypes, va_list args);

// ---------------------------------------------------------------------------
// Event sink maps

// The arguments of one event as a handler takes them: `value` already of the
// handler's type; a by-reference parameter points (`ref`) at the control's
// storage or at `slot`, which is written back after the handler.
struct PfEventArg {
  VARIANT value;
  LONG slotI4 = 0;
  SHORT slotI2 = 0;
  double slotR8 = 0;
  void* ref = nullptr;
};

template <class A>
A PfEventArgAs(PfEventArg& arg) {
  using T = std::remove_cv_t<A>;
  if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, const char*> && !std::is_same_v<T, char*>) {
    return static_cast<T>(arg.ref);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return const_cast<T>(arg.value.bstrVal ? arg.value.bstrVal : "");
  } else if constexpr (std::is_same_v<T, bool>) {
    return arg.value.vt == VT_BOOL ? arg.value.boolVal != VARIANT_FALSE : arg.value.lVal != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(arg.value.dblVal);
  } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
    return static_cast<T>(arg.value.bVal);
  } else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
    return static_cast<T>(arg.value.iVal);
  } else {
    static_assert(std::is_integral_v<T>, "an event handler's parameter must be a number, a text or a pointer");
    // BOOL and LONG are one type: a VT_BOOL argument arrives as TRUE/FALSE.
    if (arg.value.vt == VT_BOOL) return static_cast<T>(arg.value.boolVal != VARIANT_FALSE ? 1 : 0);
    return static_cast<T>(arg.value.lVal);
  }
}

struct PfEventSinkEntry {
  UINT controlId;
  DISPID dispid;
  const BYTE* params;
  UINT paramCount;
  // The handler's own count of parameters (an entry whose types disagree
  // with its handler is never called).
  UINT handlerArity;
  // Calls the handler on `host` (a window of the map's class) with the
  // converted arguments.
  void (*call)(CWnd* host, const void* handler, PfEventArg* args);
  // The handler's member pointer, kept opaque.
  std::vector<unsigned char> handler;
};

template <class T, class R, class... A>
PfEventSinkEntry PfMakeEventSinkEntry(UINT controlId, DISPID dispid, R (T::*handler)(A...), const void* params) {
  using Handler = R (T::*)(A...);
  PfEventSinkEntry entry{controlId, dispid, static_cast<const BYTE*>(params),
                         static_cast<UINT>(std::strlen(static_cast<const char*>(params))), sizeof...(A), nullptr,
                         {}};
  entry.handler.resize(sizeof(Handler));
  std::memcpy(entry.handler.data(), &handler, sizeof(Handler));
  entry.call = [](CWnd* host, const void* stored, PfEventArg* args) {
    Handler h;
    std::memcpy(&h, stored, sizeof(Handler));
    T* self = dynamic_cast<T*>(host);
    (void)args;
    if (!self) return;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (self->*h)(PfEventArgAs<A>(args[I])...);
    }(std::index_sequence_for<A...>{});
  };
  return entry;
}

using PfEventSinkEntries = std::vector<PfEventSinkEntry>;

// Enters a class's map (made on first use by `entries`) for the sinks to find,
// and takes it out again when it ends (a control module unloaded). The first
// map of a class stays: a module that carries a class the program links too
// neither replaces the program's map nor takes it along when unloaded.
struct PF_OLECTL_API PfEventSinkRegistrar {
  PfEventSinkRegistrar(const std::type_info& type, const std::type_info& base,
                       const PfEventSinkEntries& (*entries)(), bool (*isA)(CWnd*));
  ~PfEventSinkRegistrar();
  PfEventSinkRegistrar(const PfEventSinkRegistrar&) = delete;
  PfEventSinkRegistrar& operator=(const PfEventSinkRegistrar&) = delete;

 private:
  const std::type_info& type_;
  const PfEventSinkEntries& (*entries_)();
};

// The entry for an event of control `controlId` heard by `host`; null when
// none.
PF_OLECTL_API const PfEventSinkEntry* PfFindEventSinkEntry(CWnd* host, UINT controlId, DISPID dispid);

#define PF_SINK_CONCAT2(a, b) a##b
#define PF_SINK_CONCAT(a, b) PF_SINK_CONCAT2(a, b)

#define DECLARE_EVENTSINK_MAP()                            \
 public:                                                   \
  static const PfEventSinkEntries& PfEventSinkMapEntries(); \
                                                           \
 protected:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                          \
  static const PfEventSinkRegistrar PF_SINK_CONCAT(pfEventSinkRegistrar, __LINE__)(                      \
      typeid(theClass), typeid(baseClass), &theClass::PfEventSinkMapEntries,                              \
      [](CWnd* w) { return dynamic_cast<theClass*>(w) != nullptr; });                                     \
  const PfEventSinkEntries& theClass::PfEventSinkMapEntries() {                                           \
    static const PfEventSinkEntries entries = {
#define ON_EVENT(theClass, id, dispid, handler, params) \
  PfMakeEventSinkEntry<theClass>(id, dispid, &theClass::handler, params),
#define END_EVENTSINK_MAP() \
  }                         \
  ;                         \
  return entries;           \
  }

// ---------------------------------------------------------------------------
// The application lock

// AfxOleLockApp/AfxOleUnlockApp count the locks of the application. In a
// control module each lock is also one of the module's locks, so the module
// stays loaded while one is held (DllCanUnloadNow answers S_FALSE). The count
// never keeps a program running: closing the main window ends it whatever
// the count.
PF_OLECTL_API void PfOleAppLock(BOOL lock);
PF_OLECTL_API LONG PfOleAppLockCount();
inline void AfxOleLockApp() {
  PfOleLockModule();
  PfOleAppLock(TRUE);
}
inline void AfxOleUnlockApp() {
  PfOleAppLock(FALSE);
  PfOleUnlockModule();
}

// ---------------------------------------------------------------------------
// The program's document server

// What a document template of the frame layer tells the server: the ProgID
// it registers ("QIVW.Document") and its type name. The program's template
// derives from both CMultiDocTemplate and this interface; the server
// recognises its documents by that template.
struct IPfOleDocTemplate {
  virtual CString OleProgId() const = 0;
  virtual CString OleTypeName() const = 0;

 protected:
  ~IPfOleDocTemplate() = default;
};

// Registers the program's document class and hands out its object. The class
// is written at every start (UpdateRegistry): CLSID\{clsid} with the type
// name, ProgID and LocalServer32 = the program's absolute path, and the
// ProgID key with its CLSID. The object it makes has an empty dispatch
// table. It serves this process only: nothing is listening for other
// processes, and CoCreateInstance from another one finds no in-process
// server for the class.
//
// Once connected, the server is the frame layer's document server
// (COleDocument::SetServer): every COleDocument whose template is the
// connected one gets a document object of its own when it is created
// (OnNewDocument), GetDocumentDispatch hands it out, and the server lets
// go of it when the document closes. Documents of other templates are not
// served. Destroying or reconnecting the server releases what it serves and
// leaves the frame layer without a server.
class PF_OLECTL_API COleTemplateServer {
 public:
  COleTemplateServer();
  ~COleTemplateServer();
  COleTemplateServer(const COleTemplateServer&) = delete;
  COleTemplateServer& operator=(const COleTemplateServer&) = delete;

  void ConnectTemplate(REFCLSID clsid, IPfOleDocTemplate* docTemplate, BOOL multiInstance);
  // TRUE when every key was written.
  BOOL UpdateRegistry();
  // A new document object (IUnknown or IDispatch); CLASS_E_CLASSNOTAVAILABLE
  // before ConnectTemplate.
  HRESULT CreateInstance(REFIID riid, void** object);
  // Live objects the server made.
  LONG ObjectCount() const;
  REFCLSID GetClassID() const { return m_clsid; }

  // The document object serving `document`, with a reference for the caller
  // (S_OK), or E_FAIL when the server does not serve that document.
  HRESULT GetDocumentDispatch(const COleDocument* document, IDispatch** dispatch) const;
  // How many documents the server serves now.
  int ServedDocumentCount() const { return static_cast<int>(m_served.size()); }

 private:
  class DocumentLink;
  void Serve(COleDocument* document);
  void Release(COleDocument* document);
  void Disconnect();

  CLSID m_clsid = GUID_NULL;
  IPfOleDocTemplate* m_template = nullptr;
  std::unique_ptr<DocumentLink> m_link;
  std::map<const COleDocument*, IDispatch*> m_served;
};
