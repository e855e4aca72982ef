// Controls: the control's COM identity, its events (posted across threads),
// properties, drawing, verbs and pages.
#include <cstdarg>
#include <exception>
#include <string>

#include "olectl_objects.h"
#include "pf/afxctl.h"
#include "pf/thread.h"
#include "pf/ui.h"

// ---------------------------------------------------------------------------
// The control's COM identity

namespace {
// Posted to a control's window: fire the events other threads queued.
UINT FireMessage() {
  // The static keeps the number after the first call. RegisterWindowMessageA gives the same number
  // for the same string, so what FireEventV posts is what WindowProc compares with.
  static const UINT message = RegisterWindowMessageA("PfOleControlFireEvent");
  return message;
}
}  // namespace

// The object owns the control: COM callers count their references here, and the destructor deletes
// the COleControl. Dispatch calls, window creation and DoVerb are refused when PfComCheckThread
// fails, so they reach the control on its own thread.
class PfOleControlObject final : public PfDispatchBase,
                                 public IConnectionPointContainer,
                                 public ISpecifyPropertyPages,
                                 public IPfOleControl {
 public:
  explicit PfOleControlObject(COleControl* control) : m_control(control) {
    // The point starts out answering for IID_IDispatch; SetEventIID replaces it once the event
    // interface is known. The AddRef is this object's own reference, given back wherever the point
    // is replaced and in the destructor.
    m_point = new PfConnectionPoint(this, IID_IDispatch);
    m_point->AddRef();
    if (control->m_objectCount) ++*control->m_objectCount;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // m_primary is the control's own dispatch interface and equals IID_IDispatch until
    // SetDispatchIID runs. All three requests get the same pointer, which keeps COM's identity
    // rule that IID_IUnknown yields one pointer for the object's whole life.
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
    // A C++ exception must not cross a COM call, so whatever a member throws reaches the caller as
    // DISP_E_EXCEPTION.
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
    // A container may ask by the control's event IID or by plain IID_IDispatch; both lead to the
    // same point, so their sinks share one list.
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
    // The caller frees this array with CoTaskMemFree. A control without pages still allocates room
    // for one GUID, with cElems 0, so the request is not for zero bytes.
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
    // With a window already there, the call ignores parent, rect and id and hands back the
    // existing window, so repeating it is harmless to the control's state.
    if (!m_control->m_hWnd) {
      // A container that skipped Load gets the default properties here, before the window exists,
      // so that CreateEx and OnActivated run with initialised values.
      if (!m_initialized) InitNew();
      CWnd* parentWnd = CWnd::FromHandle(parent);
      DWORD exStyle = m_control->m_clientEdge ? WS_EX_CLIENTEDGE : 0;
      if (!m_control->CreateEx(exStyle, m_control->ControlWindowClass(), "", WS_CHILD | WS_VISIBLE, rect, parentWnd,
                               id))
        return E_FAIL;
      // From here on FireEventV can tell the window's thread from others. While the value is 0 it
      // delivers events directly on the calling thread.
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
    // Without a window these verbs still succeed, but they create none; that is left to
    // CreateControlWindow.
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
    // A null bag is replaced by an empty one, so the PX_ functions find no entries and take their
    // defaults; InitNew relies on this. The const_cast holds because a loading exchange looks
    // entries up and does not write to the bag.
    CPropExchange px(const_cast<PfPropertyBag*>(bag ? bag : &empty), TRUE);
    m_control->DoPropExchange(&px);
    // OnResetState runs after the exchange so that an override sees the loaded values. The
    // modified flag is cleared after both, since either may have set it.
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
    // Closing lets go of all sinks but leaves the object usable: the fresh point has the same
    // event IID, and a later CreateControlWindow can make a new window.
    m_point->Detach();
    m_point->Release();
    m_point = new PfConnectionPoint(this, m_primaryEvents);
    m_point->AddRef();
    return S_OK;
  }

  void SetDispatchIID(REFIID iid) { m_primary = iid; }
  // Sinks advised on the old point are lost with it, so this belongs in the control's set-up,
  // before a container has advised.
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
    // Copied first, because the pointer is a member of the control that is deleted below.
    std::atomic<long>* objectCount = m_control->m_objectCount;
    {
      AFX_MANAGE_STATE(m_control->m_pModuleStateOwner);
      // Cleared before the window is destroyed: messages sent during DestroyWindow may make the
      // control fire events, and FireEventV returns at once when m_object is null.
      m_control->m_object = nullptr;
      if (m_control->m_hWnd) m_control->DestroyWindow();
      delete m_control;
    }
    m_point->Detach();
    m_point->Release();
    // The count falls after the control and the point are gone, so an object still being torn down
    // is still counted.
    if (objectCount) --*objectCount;
  }

  // Owned, and deleted in the destructor; therefore the control must have been made with new.
  COleControl* m_control;
  PfConnectionPoint* m_point = nullptr;
  IID m_primary = IID_IDispatch;
  // Remembered so that Close can build a new point for the same event interface.
  IID m_primaryEvents = IID_IDispatch;
  // Set by Load, and so by InitNew too; it keeps CreateControlWindow from overwriting loaded
  // properties with defaults.
  bool m_initialized = false;
};

// ---------------------------------------------------------------------------
// COleControl

void COleControl::Construct(AFX_MODULE_STATE* state, PfOleModuleData* module, std::atomic<long>* objectCount) {
  m_pModuleStateOwner = state;
  m_module = module;
  m_objectCount = objectCount;
  // A plain back pointer without a reference of its own. A counted one would form a cycle, and the
  // object that owns this control would never go.
  m_object = new PfOleControlObject(this);
}

COleControl::~COleControl() {
  // Events still queued here can no longer be delivered, but they own their BSTR arguments, which
  // are freed now.
  for (PostedEvent& e : m_posted)
    for (VARIANT& v : e.args) VariantClear(&v);
}

// The returned pointer carries a reference that the caller must release.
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
void COleControl::SetDispatchIID(REFIID iid) { m_object->SetDispatchIID(iid); }
UINT COleControl::EventSinkCount() const { return m_object->Point()->SinkCount(); }

void COleControl::FireEvent(DISPID id, const BYTE* types, ...) {
  va_list args;
  va_start(args, types);
  FireEventV(id, types, args);
  va_end(args);
}

void COleControl::FireEventV(DISPID id, const BYTE* types, va_list list) {
  // A control whose object is going (its destructor runs) has no sinks left.
  if (!m_object) return;
  std::vector<VARIANT> args;
  bool byReference = false;
  // Each byte describes one argument. Up to 0x40 it is the VARTYPE itself; above that, 0x40 is
  // taken off and the argument is a pointer. So byte 3 reads a VT_I4 value, and byte 0x43 gives
  // VT_BYREF | VT_I4. A null or empty string means no arguments.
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
        // Types smaller than int are promoted when passed through an ellipsis, so they are read as
        // int and narrowed. A BOOL of any nonzero value becomes VARIANT_TRUE.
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
      // The event is dropped, not delayed. With a window, an event that has by-reference arguments
      // reaches the sinks only when fired on the window's thread.
      for (VARIANT& v : args) VariantClear(&v);
      return;
    }
    {
      std::lock_guard<std::mutex> hold(m_postLock);
      // Moving the vector hands the BSTRs to the queue; DrainPostedEvents or the control's
      // destructor clears them.
      m_posted.push_back({id, std::move(args)});
    }
    ::PostMessageA(m_hWnd, FireMessage(), 0, 0);
    return;
  }
  AFX_MANAGE_STATE(m_pModuleStateOwner);
  PfConnectionPoint* point = m_object->Point();
  // A sink may close the control while the event runs, which replaces m_point. The extra reference
  // keeps this point alive until Fire returns.
  point->AddRef();
  point->Fire(id, args.data(), static_cast<UINT>(args.size()));
  point->Release();
  for (VARIANT& v : args) VariantClear(&v);
}

void COleControl::DrainPostedEvents() {
  std::vector<PostedEvent> events;
  {
    // The whole queue is taken in one swap and the lock is released before any sink runs, so a
    // handler or another thread can queue events meanwhile. If three events were queued, the first
    // message may deliver all three and the next two find nothing.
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

// MAKELONG(0, 1) puts 1 in the high word, 0x00010000, which is saved as the text "65536".
void COleControl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

void COleControl::ExchangeVersion(CPropExchange* px, DWORD version, BOOL convert) {
  // A copy, because loading overwrites it with the stored version while the original is still
  // passed as the default.
  DWORD v = version;
  px->ExchangeVersion(v, version, convert);
}

void COleControl::InvalidateControl(const RECT* rect) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, rect, TRUE);
}

void COleControl::OnResetState() {}

void COleControl::SetClientEdge(BOOL edge) {
  m_clientEdge = edge;
  // Without a window the flag alone is enough, as CreateControlWindow turns it into the extended
  // style.
  if (m_hWnd) {
    LONG ex = ::GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    ex = edge ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG>(WS_EX_CLIENTEDGE));
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ex);
    InvalidateControl();
  }
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

DWORD COleControl::GetControlFlags() { return clipPaintDC; }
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
    // The loop does not stop at a match, so the last factory with this class id and a creator
    // wins. The creator is called after the lock is released, so its code may use the module's
    // list.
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
  // Ids for which no page can be made are skipped; the sheet is given up only when none is left.
  for (const CLSID& id : ids)
    if (COlePropertyPage* page = CreatePropertyPage(id)) pages.push_back(page);
  if (pages.empty()) return FALSE;
  CString caption;
  PfAfxLoadString(AFX_IDS_PROPFRAME, &caption, PfThisModule());
  CPropertySheet sheet(caption, CWnd::FromHandle(parent));
  IDispatch* self = static_cast<IDispatch*>(m_object);
  for (COlePropertyPage* page : pages) {
    // Each page holds a reference to the control's object while it is on the sheet, and gives it
    // back when deleted.
    page->SetObjects({self});
    sheet.AddPage(page);
  }
  const INT_PTR result = sheet.DoModal();
  for (COlePropertyPage* page : pages) delete page;
  // FALSE after Cancel does not mean that nothing changed: the Apply button may have written
  // properties before.
  return result == IDOK;
}

