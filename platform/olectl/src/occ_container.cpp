// The container side of controls: CWnd::CreateControl, the site that holds
// a hosted control and hears its events, and CWnd::InvokeHelper with
// GetProperty and SetProperty.
#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "pf/afxdisp.h"
#include "pf/cfile.h"
#include "pf/controls_framework.h"
#include "pf/debug_output.h"

namespace {

// Hosts COM controls in windows and calls into them by dispatch id. CWnd::CreateControl makes the
// object, loads its state, has it build its window and hands it to a ControlSite, which subclasses
// that window and enters itself in g_sites. Events run from the control's connection point through
// ControlSite::Invoke to the parent's handler; calls run the other way, from InvokeHelper through
// the g_sites lookup to PfInvokeHelperV. The site stays attached until WM_NCDESTROY, where it
// drops sink, map entry and control. AfxEnableControlContainer has to run first, or CreateControl
// refuses.
std::atomic<bool> g_containerEnabled{false};

void DebugOut(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

std::string HexCode(HRESULT hr) {
  // Ten characters and the terminator fit easily. The unsigned cast prints the bit pattern of a
  // negative HRESULT, so E_FAIL reads 0x80004005.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return buffer;
}

// ---------------------------------------------------------------------------
// The site of one hosted control: it holds the control, hears its events as
// a sink of its connection point and lets go of both when the control's
// window is destroyed.

class ControlSite;
std::mutex g_sitesLock;
// The pointers here carry no reference of their own. Attach takes one for the window and Detach
// erases the entry before giving it back, so an entry does not outlive its site.
std::map<HWND, ControlSite*> g_sites;

// The lock covers the lookup, not the use of the result. The pointer comes back without a
// reference and is good until the window's WM_NCDESTROY; code that may run past that needs its own
// AddRef, as SiteWindowProc does.
ControlSite* FindSite(HWND window) {
  std::lock_guard<std::mutex> guard(g_sitesLock);
  auto it = g_sites.find(window);
  return it == g_sites.end() ? nullptr : it->second;
}

LRESULT SiteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class ControlSite final : public PfDispatchBase {
 public:
  ControlSite(IUnknown* unknown, IDispatch* dispatch, IPfOleControl* control, AFX_MODULE_STATE* hostState)
      : m_unknown(unknown), m_dispatch(dispatch), m_control(control), m_hostState(hostState) {}

  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

  // An event of the control: the parent's sink map entry for it, with the
  // arguments converted to the handler's types.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Detach clears m_window, so an event that arrives after the window is gone is accepted and
    // dropped.
    if (!m_window) return S_OK;
    CWnd* host = CWnd::FromHandlePermanent(GetParent(m_window));
    if (!host) return S_OK;
    const PfEventSinkEntry* entry = PfFindEventSinkEntry(host, m_id, id);
    if (!entry) return S_OK;  // an event nobody listens to
    const UINT count = params ? params->cArgs : 0;
    // Both counts must match before the call: what the control sent against the sink map entry,
    // and the entry against the handler's real arity. The thunk behind entry->call gets a bare
    // array and no count to check against.
    if (count != entry->paramCount || entry->handlerArity != entry->paramCount) {
      DebugOut("Event " + std::to_string(id) + " of control " + std::to_string(m_id) + ": " +
               std::to_string(count) + " arguments for a handler of " + std::to_string(entry->paramCount));
      return DISP_E_BADPARAMCOUNT;
    }
    // Sized once and not grown afterwards, because Prepare may point an element's ref at a slot
    // inside that same element.
    std::vector<PfEventArg> args(count);
    for (PfEventArg& a : args) VariantInit(&a.value);
    HRESULT hr = S_OK;
    // DISPPARAMS holds arguments last first, so handler parameter i is rgvarg[count - 1 - i]; with
    // three arguments, parameter 0 is rgvarg[2]. The loop stops at the first failed conversion,
    // and the elements not reached stay initialised, so the VariantClear loop below can run over
    // the whole array.
    for (UINT i = 0; i < count && SUCCEEDED(hr); ++i) hr = Prepare(params->rgvarg[count - 1 - i], entry->params[i], args[i]);
    if (SUCCEEDED(hr)) {
      try {
        // The handler is the host's code: it runs in the module state of
        // the code that made the control, not in that of the control.
        AFX_MANAGE_STATE(m_hostState ? m_hostState : AfxGetAppModuleState());
        entry->call(host, entry->handler.data(), args.data());
        // Runs after the handler returns normally. If the handler throws, values held in slots are
        // not copied back and the control's storage for them keeps what it had.
        for (UINT i = 0; i < count; ++i) WriteBack(params->rgvarg[count - 1 - i], entry->params[i], args[i]);
      } catch (const std::exception& e) {
        DebugOut("Handler of event " + std::to_string(id) + " of control " + std::to_string(m_id) + " threw: " +
                 e.what());
        // A C++ exception must not cross the COM call into the control, so it ends here as an
        // HRESULT.
        hr = DISP_E_EXCEPTION;
      } catch (...) {
        DebugOut("Handler of event " + std::to_string(id) + " of control " + std::to_string(m_id) + " threw");
        hr = DISP_E_EXCEPTION;
      }
    } else {
      DebugOut("Event " + std::to_string(id) + " of control " + std::to_string(m_id) +
               ": an argument does not convert to the handler's type (" + HexCode(hr) + ")");
    }
    for (PfEventArg& a : args) VariantClear(&a.value);
    return hr;
  }

  // Joins the control's window: hears its events, and its destruction.
  bool Attach(HWND window, UINT id) {
    m_window = window;
    m_id = id;
    PfComPtr<IConnectionPointContainer> points;
    if (SUCCEEDED(m_unknown->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        SUCCEEDED(points->FindConnectionPoint(IID_IDispatch, &m_point)) && m_point) {
      // A control without a dispatch connection point, or one that refuses the sink, is still
      // hosted, just without events. Resetting m_point keeps Detach from calling Unadvise with a
      // cookie that was not issued.
      if (FAILED(m_point->Advise(static_cast<IDispatch*>(this), &m_cookie))) m_point.Reset();
    }
    {
      std::lock_guard<std::mutex> guard(g_sitesLock);
      // Entered before the window procedure is replaced: SiteWindowProc finds the site through
      // this map and would otherwise pass messages to DefWindowProcA, past the control's own
      // procedure.
      g_sites[window] = this;
    }
    SetPropA(window, kPfControlSiteProperty, this);
    AddRef();  // the window's reference, dropped at WM_NCDESTROY
    m_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SiteWindowProc)));
    return true;
  }

  // The window is gone: drop the sink and the control.
  void Detach() {
    {
      std::lock_guard<std::mutex> guard(g_sitesLock);
      // Erased first, so that lookups by window no longer reach a site whose pointers are about to
      // be reset.
      g_sites.erase(m_window);
    }
    RemovePropA(m_window, kPfControlSiteProperty);
    if (m_point) {
      // Unadvise comes while the control is still held; the pointers to it are let go further
      // down.
      m_point->Unadvise(m_cookie);
      m_point.Reset();
    }
    m_window = nullptr;
    m_dispatch.Reset();
    m_control.Reset();
    m_unknown.Reset();
    // Gives back the reference taken in Attach. It stands last because it can delete this object.
    Release();
  }

  WNDPROC OldProc() const { return m_oldProc; }
  IDispatch* Dispatch() const { return m_dispatch.Get(); }
  IUnknown* Unknown() const { return m_unknown.Get(); }

 private:
  ~ControlSite() override = default;

  // One argument of the event (`source`) as the handler's parameter `code`.
  static HRESULT Prepare(const VARIANT& source, BYTE code, PfEventArg& arg) {
    // Parameter codes are a VARTYPE, plus 0x40 for a pointer to it. 0x40 | VT_I4 is 0x43, which
    // gives byRef and type 3 (VT_I4); plain 3 is a LONG by value.
    const bool byRef = code > 0x40;
    const VARTYPE type = static_cast<VARTYPE>(byRef ? code - 0x40 : code);
    if (!byRef) return VariantChangeType(&arg.value, &source, 0, type);
    // A reference of the handler's own type goes straight through (an array
    // the handler fills stays the control's); any other is converted into a
    // slot and written back after the handler.
    if ((source.vt & VT_BYREF) && (source.vt & VT_TYPEMASK) == type && type != VT_BOOL) {
      arg.ref = source.byref;
      return S_OK;
    }
    VARIANT value;
    VariantInit(&value);
    // Copies through the reference if there is one, so the branches below convert from a plain
    // value whether the control passed its argument by reference or by value.
    HRESULT hr = VariantCopyInd(&value, &source);
    if (FAILED(hr)) return hr;
    if (type == VT_BOOL) {
      hr = VariantChangeType(&value, &value, 0, VT_BOOL);
      arg.slotI4 = (SUCCEEDED(hr) && value.boolVal != VARIANT_FALSE) ? TRUE : FALSE;
      arg.ref = &arg.slotI4;  // the handler's BOOL*
    } else if (type == VT_I4) {
      hr = VariantChangeType(&value, &value, 0, VT_I4);
      if (SUCCEEDED(hr)) arg.slotI4 = value.lVal;
      arg.ref = &arg.slotI4;
    } else if (type == VT_I2) {
      hr = VariantChangeType(&value, &value, 0, VT_I2);
      if (SUCCEEDED(hr)) arg.slotI2 = value.iVal;
      arg.ref = &arg.slotI2;
    } else if (type == VT_R8) {
      hr = VariantChangeType(&value, &value, 0, VT_R8);
      if (SUCCEEDED(hr)) arg.slotR8 = value.dblVal;
      arg.ref = &arg.slotR8;
    } else {
      // Other types have no slot in this function, so a reference to them works only when the
      // control's type matches exactly and took the direct path above.
      hr = DISP_E_BADVARTYPE;
    }
    VariantClear(&value);
    return hr;
  }

  // A by-reference argument converted into a slot goes back to the
  // control's storage.
  static void WriteBack(const VARIANT& source, BYTE code, PfEventArg& arg) {
    // Nothing to do for a parameter by value, for a control that passed a plain value, or for a
    // reference that went straight through and was already written by the handler.
    if (code <= 0x40 || !(source.vt & VT_BYREF) || arg.ref == source.byref) return;
    VARIANT value;
    VariantInit(&value);
    const VARTYPE type = static_cast<VARTYPE>(code - 0x40);
    if (type == VT_BOOL) {
      value.vt = VT_BOOL;
      value.boolVal = arg.slotI4 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (type == VT_I4) {
      value.vt = VT_I4;
      value.lVal = arg.slotI4;
    } else if (type == VT_I2) {
      value.vt = VT_I2;
      value.iVal = arg.slotI2;
    } else {
      // Only VT_R8 is left here: Prepare refuses the other types unless they went straight
      // through, and those returned above.
      value.vt = VT_R8;
      value.dblVal = arg.slotR8;
    }
    const VARTYPE target = source.vt & VT_TYPEMASK;
    // A value that does not fit leaves the control's storage alone. If the control passed a SHORT
    // holding 5 to a handler taking LONG* and the handler stores 70000, the conversion to VT_I2
    // overflows and the SHORT stays 5.
    if (FAILED(VariantChangeType(&value, &value, 0, target))) return;
    switch (target) {
      case VT_BOOL: *source.pboolVal = value.boolVal; break;
      case VT_I4: *source.plVal = value.lVal; break;
      case VT_I2: *source.piVal = value.iVal; break;
      case VT_UI1: *source.pbVal = value.bVal; break;
      case VT_R8: *source.pdblVal = value.dblVal; break;
      default: break;
    }
  }

  PfComPtr<IUnknown> m_unknown;
  PfComPtr<IDispatch> m_dispatch;
  PfComPtr<IPfOleControl> m_control;
  // The module state of the code that made the control: its handlers run in it.
  AFX_MODULE_STATE* m_hostState = nullptr;
  PfComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
  HWND m_window = nullptr;
  UINT m_id = 0;
  WNDPROC m_oldProc = nullptr;
};

LRESULT SiteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlSite* site = FindSite(window);
  // Without a site the old procedure is unknown too, so default handling is what remains.
  if (!site) return DefWindowProcA(window, message, wParam, lParam);
  const WNDPROC old = site->OldProc();
  if (message != WM_NCDESTROY) return CallWindowProcA(old, window, message, wParam, lParam);
  // Detach gives up the window's reference, which may be the last one, so a second is held until
  // the work here is done. The old procedure sees WM_NCDESTROY first, while the control is still
  // alive and its site can still be found.
  site->AddRef();
  const LRESULT result = CallWindowProcA(old, window, message, wParam, lParam);
  site->Detach();
  site->Release();
  return result;
}

// Persistent properties from a text of "name=value" lines.
bool ReadPropertyBag(CFile* file, PfPropertyBag* bag) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const UINT got = file->Read(buffer, sizeof buffer);
    if (got == 0) break;
    text.append(buffer, got);
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; it then ends with the text, and start moves past the end
    // and stops the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    // Splits at the first equals sign, so "Caption=a=b" stores "a=b" under "Caption". Lines
    // without one are skipped, and a repeated name keeps its last value.
    if (equals != std::string::npos) (*bag)[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// InvokeHelper

std::string FailureText(HRESULT hr, const EXCEPINFO& excep) {
  // The control's own description says more than the code does, so it wins when it is not empty.
  if (excep.bstrDescription && *excep.bstrDescription) return excep.bstrDescription;
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND: return "member not found";
    case DISP_E_TYPEMISMATCH: return "type mismatch";
    case DISP_E_OVERFLOW: return "overflow";
    case DISP_E_BADPARAMCOUNT: return "wrong number of arguments";
    case DISP_E_PARAMNOTOPTIONAL: return "argument missing";
    case DISP_E_BADVARTYPE: return "unsupported type";
    case DISP_E_EXCEPTION: return "exception in the control";
    case RPC_E_WRONG_THREAD: return "called from another thread than the control's";
    case E_POINTER: return "no control";
    default: return "call failed";
  }
}

// Gives the caller of a failed InvokeHelper a defined result. The type code decides what result
// points at: VT_BOOL means a BOOL, VT_BSTR an already constructed CString. A VARIANT is
// initialised, not cleared, so it may arrive uninitialised.
void ZeroResult(VARTYPE type, void* result) {
  if (!result) return;
  switch (type) {
    case VT_I2: *static_cast<SHORT*>(result) = 0; break;
    case VT_I4: *static_cast<LONG*>(result) = 0; break;
    case VT_BOOL: *static_cast<BOOL*>(result) = FALSE; break;
    case VT_UI1: *static_cast<BYTE*>(result) = 0; break;
    case VT_R8: *static_cast<double*>(result) = 0; break;
    case VT_BSTR: *static_cast<CString*>(result) = CString(); break;
    case VT_VARIANT: VariantInit(static_cast<VARIANT*>(result)); break;
    default: break;
  }
}

bool StoreResult(VARTYPE type, VARIANT* value, void* result) {
  if (type == VT_EMPTY || type == VT_VARIANT) {
    if (type == VT_VARIANT && result) {
      VARIANT* out = static_cast<VARIANT*>(result);
      *out = *value;  // ownership passes to the caller
      // Emptied without being cleared; otherwise the VariantClear at the end of PfInvokeHelperV
      // would free the string or object the caller now owns.
      VariantInit(value);
    }
    return true;
  }
  // Converts even when the caller passed no result pointer, so a value of the wrong type still
  // counts as a failure.
  if (FAILED(VariantChangeType(value, value, 0, type))) return false;
  if (!result) return true;
  switch (type) {
    case VT_I2: *static_cast<SHORT*>(result) = value->iVal; break;
    case VT_I4: *static_cast<LONG*>(result) = value->lVal; break;
    // VARIANT_TRUE is -1, so the value is mapped to TRUE rather than copied.
    case VT_BOOL: *static_cast<BOOL*>(result) = value->boolVal != VARIANT_FALSE ? TRUE : FALSE; break;
    case VT_UI1: *static_cast<BYTE*>(result) = value->bVal; break;
    case VT_R8: *static_cast<double*>(result) = value->dblVal; break;
    case VT_BSTR: *static_cast<CString*>(result) = CString(value->bstrVal ? value->bstrVal : ""); break;
    default: return false;
  }
  return true;
}

// A control that a dialog template names by class id, made in its place
// through CWnd::CreateControl while the dialog builder creates the
// template's controls. The dialog then holds it as any other child: it dies
// with the dialog, and its events go to the dialog's sink map.
HWND CreateTemplateControl(HWND dialog, const PfDialogItemResource& item, const RECT& rect) {
  CWnd control;
  if (!control.CreateControl(item.className, item.textId ? "" : item.text, item.style, rect, CWnd::FromHandle(dialog),
                             static_cast<UINT>(item.id))) {
    return nullptr;
  }
  HWND window = control.m_hWnd;
  control.m_hWnd = nullptr;  // the handle was only lent to the creating object
  // The dialog keys need the template's tab stop and group; a disabled
  // control starts disabled.
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  // CreateControl takes only WS_VISIBLE from the style it is given, so these two bits have to be
  // added to the finished window.
  SetWindowLongPtrA(window, GWL_STYLE, style | static_cast<LONG_PTR>(item.style & (WS_TABSTOP | WS_GROUP)));
  if (item.style & WS_DISABLED) EnableWindow(window, FALSE);
  return window;
}

}  // namespace

void AfxEnableControlContainer() {
  g_containerEnabled = true;
  PfSetTemplateControlFactory(&CreateTemplateControl);
}
BOOL PfControlContainerEnabled() { return g_containerEnabled ? TRUE : FALSE; }

// The pointer is borrowed: a caller who keeps it must AddRef it. A window without a site gives
// null, which PfInvokeHelperV reports as E_POINTER.
IDispatch* PfGetControlDispatch(HWND window) {
  ControlSite* site = FindSite(window);
  return site ? site->Dispatch() : nullptr;
}
IUnknown* PfGetControlUnknown(HWND window) {
  ControlSite* site = FindSite(window);
  return site ? site->Unknown() : nullptr;
}
int PfHostedControlCount() {
  std::lock_guard<std::mutex> guard(g_sitesLock);
  return static_cast<int>(g_sites.size());
}

// ---------------------------------------------------------------------------
// CWnd members of the container

BOOL CWnd::CreateControl(LPCSTR classOrProgId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id, CFile* persist, BOOL storage, char* licenseKey) {
  CLSID clsid;
  const HRESULT hr = CLSIDFromString(classOrProgId, &clsid);
  if (FAILED(hr)) {
    DebugOut(std::string("CreateControl: no class \"") + (classOrProgId ? classOrProgId : "") + "\" (" +
             HexCode(hr) + ")");
    return FALSE;
  }
  return CreateControl(clsid, windowName, style, rect, parent, id, persist, storage, licenseKey);
}

// Works in a fixed order: object, interfaces, properties, window, site. The properties are in
// place before the control builds its window, and m_hWnd is set last, so a failure leaves this
// object without a window and free for another try.
BOOL CWnd::CreateControl(const GUID& clsid, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CFile* persist, BOOL, char*) {
  const std::string what = "CreateControl " + PfGuidToString(clsid) + ": ";
  if (!g_containerEnabled) {
    DebugOut(what + "AfxEnableControlContainer was not called");
    return FALSE;
  }
  if (m_hWnd || !parent || !parent->m_hWnd) {
    DebugOut(what + (m_hWnd ? "the object has a window already" : "no parent window"));
    return FALSE;
  }
  PfComPtr<IUnknown> unknown;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) {
    DebugOut(what + "the control cannot be created (" + HexCode(hr) + ")");
    return FALSE;
  }
  PfComPtr<IPfOleControl> control;
  PfComPtr<IDispatch> dispatch;
  if (FAILED(unknown->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&control))) ||
      FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
    DebugOut(what + "the object is no control");
    return FALSE;
  }
  if (persist) {
    PfPropertyBag bag;
    ReadPropertyBag(persist, &bag);
    hr = control->Load(&bag);
  } else {
    hr = control->InitNew();
  }
  if (FAILED(hr)) {
    DebugOut(what + "its properties cannot be loaded (" + HexCode(hr) + ")");
    return FALSE;
  }
  HWND window = nullptr;
  hr = control->CreateControlWindow(parent->m_hWnd, rect, id, &window);
  if (FAILED(hr) || !window) {
    DebugOut(what + "its window cannot be made (" + HexCode(hr) + ")");
    // The control has been initialised by now, so it is closed explicitly before the local
    // pointers release it.
    control->Close();
    return FALSE;
  }
  if (windowName) ::SetWindowTextA(window, windowName);
  ::ShowWindow(window, (style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
  // The module state is read during the host's own call; by the time an event arrives, another one
  // may be current.
  ControlSite* site = new ControlSite(unknown.Get(), dispatch.Get(), control.Get(), AfxGetModuleState());
  // Attach passes the site to Advise before it takes the window's reference. This one keeps the
  // site from being deleted if the control adds and drops references in between, or refuses the
  // sink.
  site->AddRef();
  site->Attach(window, id);
  site->Release();  // the window holds it now
  m_hWnd = window;
  return TRUE;
}

void CWnd::InvokeHelper(LONG dispid, WORD flags, std::uint16_t returnType, void* result, const BYTE* paramTypes,
                        ...) {
  va_list args;
  va_start(args, paramTypes);
  PfInvokeHelperV(PfGetControlDispatch(m_hWnd), dispid, flags, returnType, result, paramTypes, args);
  va_end(args);
}

void CWnd::InvokeHelper(LONG dispid, WORD flags, std::uint16_t returnType, void* result, const char* paramTypes,
                        ...) {
  va_list args;
  va_start(args, paramTypes);
  PfInvokeHelperV(PfGetControlDispatch(m_hWnd), dispid, flags, returnType, result,
                  reinterpret_cast<const BYTE*>(paramTypes), args);
  va_end(args);
}

void CWnd::GetProperty(LONG dispid, std::uint16_t type, void* value) const {
  // A property read takes no arguments and does not change the CWnd, but InvokeHelper is not
  // const.
  const_cast<CWnd*>(this)->InvokeHelper(dispid, DISPATCH_PROPERTYGET, type, value, VTS_NONE);
}

// The type is an unsigned int because va_start may not follow a parameter that default promotion
// would widen, as it would a 16-bit one. The value becomes a list of one code and its terminator:
// VT_I4 gives {3, 0}.
void CWnd::SetProperty(LONG dispid, unsigned int type, ...) {
  const BYTE params[2] = {static_cast<BYTE>(type), 0};
  va_list args;
  va_start(args, type);
  PfInvokeHelperV(PfGetControlDispatch(m_hWnd), dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, args);
  va_end(args);
}

void PfInvokeHelperV(IDispatch* target, DISPID dispid, WORD flags, VARTYPE returnType, void* result,
                     const BYTE* paramTypes, va_list list) {
  std::vector<VARIANT> args;
  // A deque, because the arguments and boolBack keep pointers to its elements and push_back must
  // not move them, as it could in a vector.
  std::deque<VARIANT_BOOL> boolSlots;          // the callee's view of BOOL* arguments
  std::vector<std::pair<BOOL*, VARIANT_BOOL*>> boolBack;
  HRESULT hr = S_OK;
  // The codes end at a zero byte and tell how to read the variable arguments. An unknown code ends
  // the walk, since without its type the position of the next argument is lost.
  for (const BYTE* t = paramTypes; t && *t && SUCCEEDED(hr); ++t) {
    VARIANT v;
    VariantInit(&v);
    switch (*t) {
      // Small integers are promoted to int in a variable argument list, so they are read as int
      // and narrowed.
      case VT_I2: v.vt = VT_I2; v.iVal = static_cast<SHORT>(va_arg(list, int)); break;
      case VT_I4: v.vt = VT_I4; v.lVal = static_cast<LONG>(va_arg(list, int)); break;
      case VT_UI1: v.vt = VT_UI1; v.bVal = static_cast<BYTE>(va_arg(list, int)); break;
      case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(list, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(list, double); break;
      case VT_BSTR: v.vt = VT_BSTR; v.bstrVal = SysAllocString(va_arg(list, const char*)); break;
      case VT_VARIANT: {
        const VARIANT* source = va_arg(list, const VARIANT*);
        if (source) hr = VariantCopy(&v, source);
        break;
      }
      case 0x40 | VT_I2: v.vt = VT_BYREF | VT_I2; v.piVal = va_arg(list, SHORT*); break;
      case 0x40 | VT_I4: v.vt = VT_BYREF | VT_I4; v.plVal = va_arg(list, LONG*); break;
      case 0x40 | VT_R8: v.vt = VT_BYREF | VT_R8; v.pdblVal = va_arg(list, double*); break;
      case 0x40 | VT_BOOL: {
        BOOL* caller = va_arg(list, BOOL*);
        // A null BOOL* is allowed: the control sees FALSE, and nothing is copied back for it.
        boolSlots.push_back(caller && *caller ? VARIANT_TRUE : VARIANT_FALSE);
        boolBack.emplace_back(caller, &boolSlots.back());
        v.vt = VT_BYREF | VT_BOOL;
        v.pboolVal = &boolSlots.back();
        break;
      }
      default: hr = DISP_E_BADVARTYPE; break;
    }
    args.push_back(v);
  }
  VARIANT value;
  VariantInit(&value);
  EXCEPINFO excep{};
  if (SUCCEEDED(hr)) {
    if (!target)
      hr = E_POINTER;
    else
      hr = PfDispInvoke(target, dispid, flags, args.data(), static_cast<UINT>(args.size()),
                        returnType == VT_EMPTY ? nullptr : &value, &excep);
  }
  if (SUCCEEDED(hr)) {
    // Done only when the call succeeded, so a failed call leaves the caller's BOOLs as they were.
    for (auto& [caller, slot] : boolBack)
      if (caller) *caller = *slot != VARIANT_FALSE ? TRUE : FALSE;
    if (!StoreResult(returnType, &value, result)) hr = DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) {
    // The function returns nothing, so a failure shows only as a zeroed result and a line of debug
    // output.
    ZeroResult(returnType, result);
    DebugOut("InvokeHelper: DISPID " + std::to_string(dispid) + " failed with HRESULT " + HexCode(hr) + ": " +
             FailureText(hr, excep));
  }
  // Cleared after FailureText has read the description. Clearing the arguments below frees the
  // copied strings and variants; by-reference ones only point at the caller's variables or at
  // boolSlots and free nothing.
  PfClearExcepInfo(&excep);
  VariantClear(&value);
  for (VARIANT& v : args) VariantClear(&v);
}
