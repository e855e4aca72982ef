// Window objects: the map from handles, creation and subclassing, the
// framework's window procedure and the dispatch of messages to virtual
// handlers and handler tables, command routing and reflection.
#include <strings.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "afx_internal.h"
#include "pf/afxcmn.h"
#include "pf/controls_framework.h"
#include "pf/thread.h"

namespace pf_afx {

namespace {

// Ties window handles to C++ objects and turns window messages into calls on those objects. A
// window being created is paired with the object waiting in State().creating, by the creation hook
// or by the framework class's own procedure, and its messages then arrive at AfxWndProc. From
// there WindowProc tries the handler table, then the virtual handler; handlers fall back through
// Default to the procedure kept in m_pfnSuper. Default and reflection both read the message from
// State().current, so they work only while it is being handled. WM_NCDESTROY ends the pairing.
constexpr const char* kFrameworkClass = "AfxWnd";

LRESULT CALLBACK FrameworkClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message of a window of a framework class: the object that
  // creates it takes it over; the class's own procedure is the default.
  if (!PfGetWindowObject(hwnd)) {
    if (CWnd* wnd = State().creating) {
      State().creating = nullptr;
      wnd->Attach(hwnd);
      // DefWindowProcA is named here because the window's procedure is this very function: keeping
      // that in m_pfnSuper would lead DefWindowProc back into AfxWndProc without end.
      wnd->m_pfnSuper = &DefWindowProcA;
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
      return AfxWndProc(hwnd, message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return AfxWndProc(hwnd, message, wParam, lParam);
}

// Called from the static initialiser below and again from PreCreateWindow, so the class exists
// even for a window created before that initialiser has run.
void RegisterFrameworkClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    // CS_GLOBALCLASS lets the class be found whatever instance handle a creation passes, as
    // hInstance is left null here. Without CS_DBLCLKS the double-click messages would not arrive.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &FrameworkClassProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameworkClass;
    RegisterClassA(&wc);
  });
}

// Key and value are the same text. AfxRegisterWndClass hands out pointers into the values, so
// entries must not be erased; adding others does not move them.
struct ClassNames {
  std::mutex mutex;
  std::map<std::string, std::string> names;
};

ClassNames& Names() {
  static auto* names = new ClassNames;
  return *names;
}

const bool g_hooked = [] {
  PfSetCreateHook(&CreateHook);
  RegisterFrameworkClass();
  return true;
}();

// The message being handled, restored when the handling ends (handlers nest).
class CurrentMessage {
 public:
  // The whole outer message is saved before four of its fields are overwritten. Example: OnSize
  // calls UpdateWindow and WM_PAINT is handled inside it; afterwards current is WM_SIZE again, so
  // a later Default() in OnSize passes on WM_SIZE and not WM_PAINT.
  CurrentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) : saved_(State().current) {
    MSG& current = State().current;
    current.hwnd = hwnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
  }
  ~CurrentMessage() { State().current = saved_; }
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

 private:
  MSG saved_;
};

}  // namespace

// The temporary object of a window is of the wrapper class of the window's
// class, so that code may take a control it got from GetDlgItem as the
// control it is (static_cast<CComboBox*>(GetDlgItem(id))).
std::unique_ptr<CWnd> MakeTemporary(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  const auto is = [&](const char* className) { return strcasecmp(name, className) == 0; };
  if (is(WC_EDITA)) return std::make_unique<CEdit>();
  if (is(WC_BUTTONA)) return std::make_unique<CButton>();
  if (is(WC_STATICA)) return std::make_unique<CStatic>();
  if (is(WC_COMBOBOXA)) return std::make_unique<CComboBox>();
  if (is(WC_LISTBOXA)) return std::make_unique<CListBox>();
  if (is(WC_SCROLLBARA)) return std::make_unique<CScrollBar>();
  if (is(UPDOWN_CLASSA)) return std::make_unique<CSpinButtonCtrl>();
  if (is(TRACKBAR_CLASSA)) return std::make_unique<CSliderCtrl>();
  if (is(PROGRESS_CLASSA)) return std::make_unique<CProgressCtrl>();
  if (is(TOOLTIPS_CLASSA)) return std::make_unique<CToolTipCtrl>();
  if (is(WC_TABCONTROLA)) return std::make_unique<CTabCtrl>();
  if (is(WC_LISTVIEWA)) return std::make_unique<CListCtrl>();
  if (is(WC_HEADERA)) return std::make_unique<CHeaderCtrl>();
  if (is(ANIMATE_CLASSA)) return std::make_unique<CAnimateCtrl>();
  if (is(WC_DIALOG)) return std::make_unique<CDialog>();
  // Windows of other classes, the registered Afx ones among them, get a plain CWnd, so the cast to
  // a control type holds only for the classes listed above.
  return std::make_unique<CWnd>();
}

// Claims a new window for the object that CreateEx left in State().creating. FALSE leaves the
// window with its own procedure: no object is waiting, or the window already has one. The slot is
// emptied first, so that child windows created by the object's handlers are not claimed for it
// too.
bool CreateHook(HWND hwnd) {
  CWnd* wnd = State().creating;
  if (!wnd || PfGetWindowObject(hwnd)) return false;
  State().creating = nullptr;
  Subclass(wnd, hwnd);
  return true;
}

// The object is attached before the procedure is replaced, since AfxWndProc gives messages of a
// window without an object to DefWindowProcA and not to the control's procedure. The replaced
// procedure goes into m_pfnSuper, through which DefWindowProc reaches the control's own behaviour.
void Subclass(CWnd* wnd, HWND hwnd) {
  wnd->Attach(hwnd);
  wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
}

// Pointers that FromHandle returned for windows without a permanent object dangle after this, so
// they must not be stored. The windows themselves live on, because a temporary is not attached and
// its destructor leaves the handle alone.
void CleanTempMaps() {
  ThreadState& state = State();
  // Objects of windows that still exist are kept if a handler holds them;
  // temporaries are only valid until idle time, so all go.
  state.tempWindows.clear();
  state.tempObjects.clear();
  state.tempDCs.clear();
}

}  // namespace pf_afx

using namespace pf_afx;

// These four are markers, not windows: SetWindowPos recognises them by address and turns each into
// its HWND_ constant, so a copy would not be recognised.
const CWnd wndTop;
const CWnd wndBottom;
const CWnd wndTopMost;
const CWnd wndNoTopMost;

// Gives one class per combination of style, cursor, brush and icon. The arguments are printed into
// the name, so equal arguments find the class already registered, while styles 3 and 8 lead to
// names starting "Afx:3:" and "Afx:8:". The returned pointer stays valid, as the name table is not
// deleted. Null means the registration failed; that is not recorded, so the next call tries again.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  ClassNames& names = Names();
  // The lock spans lookup and registration; otherwise two threads could both miss the same class,
  // and the second registration would fail on the duplicate name.
  std::lock_guard<std::mutex> guard(names.mutex);
  auto found = names.names.find(name);
  if (found != names.names.end()) return found->second.c_str();
  WNDCLASSA wc{};
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = &FrameworkClassProc;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  if (!RegisterClassA(&wc)) return nullptr;
  return names.names.emplace(name, name).first->second.c_str();
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return DefWindowProcA(hwnd, message, wParam, lParam);
  CurrentMessage current(hwnd, message, wParam, lParam);
  // The object may be gone when this returns, since WM_NCDESTROY leads to PostNcDestroy, where a
  // class may delete itself. Nothing after the call may use wnd; the guard above touches only the
  // shared state.
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  return result;
}

// ---------------------------------------------------------------------------
// Object and handle

CWnd::CWnd() = default;

// Acts only for the object registered with the window; a temporary from FromHandle is not, so its
// end leaves the window alone. Overrides of derived classes no longer run here: messages sent
// during the destruction reach CWnd's own handlers.
CWnd::~CWnd() {
  if (m_hWnd && PfGetWindowObject(m_hWnd) == this) {
    // An object that goes before its window: the window is destroyed with it
    // when it belongs to this thread, else left to its procedure.
    HWND hwnd = m_hWnd;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() && m_pfnSuper) {
      ::DestroyWindow(hwnd);
    }
    // A successful DestroyWindow has cleared m_hWnd through OnNcDestroy. If the window still
    // exists, for instance because it belongs to another thread, its earlier procedure is put back
    // and the link cut, so that no message is led to a dead object.
    if (m_hWnd && PfGetWindowObject(m_hWnd) == this) {
      if (m_pfnSuper) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
      PfSetWindowObject(m_hWnd, nullptr);
    }
  }
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<CWnd*>(PfGetWindowObject(hwnd));
}

// Gives the permanent object if there is one, else a temporary made once per handle and reused
// until CleanTempMaps. Null gives null, so getters can pass on a failed lookup unchecked.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
  auto& temps = State().tempWindows;
  auto& slot = temps[hwnd];
  if (!slot) {
    slot = MakeTemporary(hwnd);
    slot->m_hWnd = hwnd;  // not attached: the window does not know it
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  PfSetWindowObject(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd && PfGetWindowObject(hwnd) == this) PfSetWindowObject(hwnd, nullptr);
  m_hWnd = nullptr;
  return hwnd;
}

// Takes over only a live window without a permanent object, and only while this object has no
// window. A temporary for the same handle is no obstacle. PreSubclassWindow runs after the
// takeover, so an override can already use m_hWnd.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd) || m_hWnd || PfGetWindowObject(hwnd)) return FALSE;
  Subclass(this, hwnd);
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

// ---------------------------------------------------------------------------
// Creation

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!cs.lpszClass) {
    RegisterFrameworkClass();
    cs.lpszClass = kFrameworkClass;
  }
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCTA cs{param, AfxGetInstanceHandle(), menuOrId, parent, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  // A refusal runs PostNcDestroy although there was no window, so an object that deletes itself
  // there is freed on this path too. Such an object must not be used after FALSE.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  ThreadState& state = State();
  CWnd* previous = state.creating;
  state.creating = this;
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Compares addresses only, which holds even if the object deleted itself during a failed
  // creation. The next condition tests hwnd before m_hWnd for the same reason.
  const bool unclaimed = state.creating == this;
  state.creating = previous;
  if (hwnd && unclaimed && !m_hWnd) {
    // A class of another procedure: the object takes the window over now.
    SubclassWindow(hwnd);
  }
  // A window that failed during its creation has been destroyed, and its
  // WM_NCDESTROY let go of the object (which may have deleted itself in
  // PostNcDestroy): nothing of the object is touched any more.
  if (!hwnd) return FALSE;
  return m_hWnd == hwnd;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------------------
// Messages and their dispatch

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    SendMessageA(child, message, wParam, lParam);
    if (deep && ::GetTopWindow(child)) CWnd::FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

// Passes on the message as it arrived, not the arguments of the handler, so assigning to a
// handler's parameters does not change the default processing. To pass other values, call
// DefWindowProc.
LRESULT CWnd::Default() {
  const MSG& current = State().current;
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to its target first and then to each parent, up to and including stop,
// passing over windows without a permanent object. The first TRUE ends the walk and means the
// message is consumed.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd)) {
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    }
    if (hwnd == stop) break;
  }
  return FALSE;
}

BOOL CWnd::IsDialogMessage(LPMSG msg) { return IsDialogMessageA(m_hWnd, msg); }

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  return CCmdTarget::OnCmdMsg(id, code, extra, info);
}

// Splits the message into id and code. Example: an edit control with id 5 sends EN_CHANGE (0x300),
// so wParam is 0x03000005; the control's own object is asked first, and if it declines, OnCmdMsg
// gets id 5 and code 0x300.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  // A menu item (code 0) and an accelerator (code 1) are both commands;
  // only a control's code is a notification.
  const int code = control ? HIWORD(wParam) : CN_COMMAND;
  if (control) {
    // While UpdateData runs, the controls' notifications are dropped.
    if (State().lockoutNotify == m_hWnd) return TRUE;
    // The control's own notification first (reflection).
    if (ReflectLastMsg(control)) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  Call call;
  call.id = static_cast<UINT>(header->idFrom);
  call.extra = const_cast<NMHDR*>(header);
  call.result = result;
  return DispatchEntry(EntryKind::Notify, static_cast<UINT>(header->idFrom), header->code, call);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Runs on the control's object, for a message its parent received. Reflected entries are looked up
// with id 0, as the code alone tells them apart. Messages without a case here, such as WM_HSCROLL
// and WM_DRAWITEM, give FALSE, so a control that wants them handles them in OnChildNotify.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      const UINT code = HIWORD(wParam);
      Call call;
      LRESULT ignored = 0;
      call.result = result ? result : &ignored;
      return DispatchEntry(EntryKind::ReflectedControl, 0, code, call);
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (!header) return FALSE;
      Call call;
      call.extra = header;
      LRESULT ignored = 0;
      call.result = result ? result : &ignored;
      return DispatchEntry(EntryKind::ReflectedNotify, 0, header->code, call);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The messages are numbered in sequence, so the difference is the control type:
      // WM_CTLCOLORSTATIC (0x138) less WM_CTLCOLORMSGBOX (0x132) is 6, CTLCOLOR_STATIC. A null
      // brush leaves the choice to the parent.
      HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - WM_CTLCOLORMSGBOX);
      if (!brush) return FALSE;
      if (result) *result = reinterpret_cast<LRESULT>(brush);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Asks only permanent objects, and makes no temporary for other windows. The child takes the
// message from State().current, so call this only while the parent is handling the message to be
// reflected.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* wnd = FromHandlePermanent(child);
  if (!wnd) return FALSE;
  return wnd->SendChildNotifyLastMsg(result);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result) {
  const MSG& current = State().current;
  return OnChildNotify(current.message, current.wParam, current.lParam, result);
}

HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

// TRUE means that a table entry or a virtual handler took the message, even if the handler only
// called Default; the earlier procedure is then not run a second time. FALSE makes WindowProc call
// DefWindowProc. Handlers without a return value leave the result at 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  {
    // A table entry for the message comes before the virtual handler.
    Call call;
    call.wParam = wParam;
    call.lParam = lParam;
    call.result = result;
    if (DispatchEntry(EntryKind::Message, message, 0, call)) return TRUE;
  }
  const CPoint point(lParam);
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(wParam, lParam, result);
    case WM_NCCREATE:
      *result = OnNcCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
      return TRUE;
    case WM_CREATE:
      *result = OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
      return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_NCPAINT: OnNcPaint(); return TRUE;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_ERASEBKGND:
      *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      return TRUE;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case WM_MOVE: OnMove(point.x, point.y); return TRUE;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return TRUE;
    case WM_MOUSEACTIVATE:
      *result = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), point); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), point); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), point); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), point); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), point); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), point); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), point); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), point); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), point); return TRUE;
    // The cast to short keeps the direction of the wheel: a rotation of -120 arrives as 0xFF88,
    // which would read as 65416 unsigned.
    case WM_MOUSEWHEEL:
      *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
      return TRUE;
    case WM_SETCURSOR:
      *result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_NCHITTEST: *result = OnNcHitTest(point); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_CANCELMODE: OnCancelMode(); return TRUE;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSCHAR: OnSysChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_GETDLGCODE: *result = OnGetDlgCode(); return TRUE;
    // The position is sign-extended before it becomes the handler's UINT, so 0xFFFF arrives as
    // 0xFFFFFFFF and a cast to int gives -1. For the window's own scroll bar lParam is null, hence
    // the null test in the handler.
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                     FromHandle(reinterpret_cast<HWND>(lParam)),
                                                     message - WM_CTLCOLORMSGBOX));
      return TRUE;
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
    case WM_MEASUREITEM:
      OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point); return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;
    case WM_PARENTNOTIFY: OnParentNotify(LOWORD(wParam), lParam); return TRUE;
    case WM_SETFONT:
      OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
      return TRUE;
    case WM_IDLEUPDATECMDUI:
      return FALSE;
    default:
      return FALSE;
  }
}

// The default of every handler: the window's own processing of the message.
BOOL CWnd::OnNcCreate(LPCREATESTRUCTA) { return static_cast<BOOL>(Default()); }
int CWnd::OnCreate(LPCREATESTRUCTA) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// The default runs first, while m_hWnd and m_pfnSuper are still set. Then the link is cut, so that
// later messages no longer find the object. PostNcDestroy must stay last, because an override may
// delete the object.
void CWnd::OnNcDestroy() {
  Default();
  HWND hwnd = m_hWnd;
  if (PfGetWindowObject(hwnd) == this) PfSetWindowObject(hwnd, nullptr);
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CWnd* scrollBar) {
  if (scrollBar && ReflectLastMsg(scrollBar->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd* scrollBar) {
  if (scrollBar && ReflectLastMsg(scrollBar->m_hWnd)) return;
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT) {
  LRESULT result = 0;
  if (window && ReflectLastMsg(window->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
  // For a menu hwndItem holds a menu handle and not a window, so menus are not reflected.
  if (item && item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem)) return;
  Default();
}
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
  if (item && item->CtlType != ODT_MENU) {
    // The measure structure carries no window handle, so the control is looked up by its id.
    if (HWND control = ::GetDlgItem(m_hWnd, id); control && ReflectLastMsg(control)) return;
  }
  Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSetFont(CFont*) { Default(); }

// ---------------------------------------------------------------------------
// Modal loops of the framework

namespace {

BOOL FrameworkPreTranslate(MSG* msg, void*) { return AfxPreTranslateMessage(msg); }

// The window's idle work (a dialog updates its controls), asked again while
// it answers nonzero.
BOOL KickIdle(LONG count, void* context) {
  CWnd* wnd = static_cast<CWnd*>(context);
  return wnd->m_hWnd && wnd->SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, count) != 0;
}

}  // namespace

// The flags are set before the window is shown, because a handler run by ShowWindow may already
// call EndModalLoop. That clears WF_CONTINUEMODAL, so the loop is skipped and the stored result is
// returned.
int CWnd::RunModalLoop(DWORD flags) {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  HWND hwnd = m_hWnd;
  if (hwnd && !::IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOWNORMAL);
  INT_PTR result = m_nModalResult;
  if (ContinueModal()) {
    result = PfRunModalLoop(hwnd, nullptr, &FrameworkPreTranslate, this,
                            (flags & MLF_NOKICKIDLE) ? nullptr : &KickIdle);
  }
  if (IsWindow(hwnd) && FromHandlePermanent(hwnd) == this) m_nFlags &= ~WF_MODALLOOP;
  if (m_nModalResult != -1 || !IsWindow(hwnd)) result = m_nModalResult;
  return static_cast<int>(result);
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// Stores the result before the loop is told to stop, since RunModalLoop reads it afterwards;
// EndModalLoop(2) makes it return 2. A second call replaces the result but does not call
// PfEndModalLoop again.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PfEndModalLoop(m_hWnd, result);
  }
}
