// The application framework: objects and run-time classes, command targets,
// the application and its threads, windows, dialogs with data exchange, the
// GDI object wrappers and the standard controls.
//
// Messages reach a window object through virtual handlers (OnCreate,
// OnPaint, OnTimer, ...; each does the window's default processing unless
// overridden) and through handler tables that an object fills in its
// constructor (HandleCommand, HandleControl, HandleNotify, HandleMessage,
// the reflected forms). Tables are searched newest entry first, so a
// derived class's entry wins over its base's. Commands go from the window
// that receives them to its handler tables and, for a dialog, to OnOK and
// OnCancel. Notifications of a child control are offered to the control
// first (reflection: HandleReflectedCommand / HandleReflectedNotify,
// CtlColor) and then to the parent.
//
// Resources (dialog templates, strings) are looked up through the module
// state: the current resource module (AFX_MANAGE_STATE switches it to the
// calling library's), then the module whose code constructed the object,
// then the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pf/controls.h"
#include "pf/cstring.h"
#include "pf/gdi.h"
#include "pf/handle.h"
#include "pf/module.h"
#include "pf/shellapi.h"
#include "pf/ui.h"
#include "pf/win_types.h"
#include "pf_afx_export.h"

struct GUID;  // pf/com.h
class CFile;  // pf/cfile.h

class CObject;
class CCmdTarget;
class CCmdUI;
class CWinThread;
class CWinApp;
class CWnd;
class CDialog;
class CDataExchange;
class CDC;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CRgn;
class CFrameWnd;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;

// An opaque place in a list (the framework's list iteration).
using POSITION = struct PfPosition*;

// ---------------------------------------------------------------------------
// Points, sizes and rectangles

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE s) : SIZE(s) {}
  BOOL operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  BOOL operator!=(SIZE s) const { return !(*this == s); }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}
  CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  // A mouse message's lParam: x in the low word, y in the high word (signed).
  explicit CPoint(LPARAM lParam)
      : POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void Offset(POINT p) { Offset(p.x, p.y); }
  BOOL operator==(POINT p) const { return x == p.x && y == p.y; }
  BOOL operator!=(POINT p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(SIZE s) {
    x += s.cx;
    y += s.cy;
    return *this;
  }
  CPoint& operator-=(SIZE s) {
    x -= s.cx;
    y -= s.cy;
    return *this;
  }
  CPoint& operator+=(POINT p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  CPoint& operator-=(POINT p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(this); }
  CPoint& BottomRight() { return *(reinterpret_cast<CPoint*>(this) + 1); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(this); }
  const CPoint& BottomRight() const { return *(reinterpret_cast<const CPoint*>(this) + 1); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
  BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  void InflateRect(int x, int y) {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int x, int y) {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  BOOL operator==(const RECT& r) const { return EqualRect(&r); }
  BOOL operator!=(const RECT& r) const { return !EqualRect(&r); }
  // Exact matches for two CRects, so that C++20's reversed candidates of the
  // RECT forms never make a comparison of two CRects ambiguous.
  BOOL operator==(const CRect& r) const { return EqualRect(&r); }
  BOOL operator!=(const CRect& r) const { return !EqualRect(&r); }
  CRect& operator=(const RECT& r) {
    CopyRect(&r);
    return *this;
  }
  CRect operator+(POINT p) const {
    CRect r(*this);
    r.OffsetRect(p);
    return r;
  }
  CRect operator-(POINT p) const {
    CRect r(*this);
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  CRect& operator+=(POINT p) {
    OffsetRect(p);
    return *this;
  }
  CRect& operator-=(POINT p) {
    OffsetRect(-p.x, -p.y);
    return *this;
  }
};

// ---------------------------------------------------------------------------
// Objects and run-time classes

// The class record of a framework object: its name, base and factory. A
// class with a factory can be created by name (CreateObject).
struct PF_AFX_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // Classes register themselves when their module loads; null when no class
  // of that name is known or it cannot be created.
  static CRuntimeClass* FromName(LPCSTR className);
  static CObject* CreateObject(LPCSTR className);
  // Registration (the IMPLEMENT_ macros call it).
  static void Register(CRuntimeClass* runtimeClass);
  static void Unregister(CRuntimeClass* runtimeClass);
};

// Registers a class record while its module is loaded.
struct PF_AFX_API AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* runtimeClass);
  ~AFX_CLASSINIT();
  CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static CRuntimeClass* GetThisClass();             \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define PF_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, factory)                             \
  CRuntimeClass* class_name::GetThisClass() {                                                       \
    static CRuntimeClass record = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF,       \
                                   factory, &base_class_name::GetThisClass};                        \
    return &record;                                                                                 \
  }                                                                                                 \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }        \
  static const AFX_CLASSINIT _init_##class_name(class_name::GetThisClass());

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  PF_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
  CObject* class_name::CreateObject() { return new class_name; }         \
  PF_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

class PF_AFX_API CObject {
 public:
  virtual ~CObject();
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// ---------------------------------------------------------------------------
// Module state

// What the framework knows of one module (the program or a library): its
// handle, where its resources are, its application object and name.
struct PF_AFX_API AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  const char* m_lpszCurrentAppName = nullptr;
  CWinApp* m_pCurrentWinApp = nullptr;
  std::string m_appName;  // storage of the name
};

// The state of the module whose code calls this.
PF_AFX_API AFX_MODULE_STATE* PfAfxModuleStateOf(HMODULE module);
static inline AFX_MODULE_STATE* AfxGetStaticModuleState() { return PfAfxModuleStateOf(PfThisModule()); }
// The state in effect on this thread: the one AFX_MANAGE_STATE switched to,
// else the program's.
PF_AFX_API AFX_MODULE_STATE* AfxGetModuleState();
PF_AFX_API AFX_MODULE_STATE* AfxGetAppModuleState();

// Switches this thread's module state for its lifetime.
class PF_AFX_API AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevious;
};
using AFX_MAINTAIN_STATE = AFX_MAINTAIN_STATE2;
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

PF_AFX_API HINSTANCE AfxGetInstanceHandle();
PF_AFX_API HINSTANCE AfxGetResourceHandle();
// Makes `module` the current module state's resource module: a program whose
// resources lie in a library of its own names that library, so that its
// frame finds its menu and accelerators there.
PF_AFX_API void AfxSetResourceHandle(HINSTANCE module);
PF_AFX_API LPCSTR AfxGetAppName();
PF_AFX_API CWinApp* AfxGetApp();
// The thread's routing frame when one is set (CPushRoutingFrame), else the
// main window of the thread's application object.
PF_AFX_API CWnd* AfxGetMainWnd();

// The frame through which this thread routes commands and finds its main
// window (null: none). A frame is set for the lifetime of a
// CPushRoutingFrame, which puts the previous one back when it goes; pushing
// null clears it for that time (a library's modal dialog does, so that the
// host's frame is not taken for its own).
PF_AFX_API CFrameWnd* PfAfxGetRoutingFrame();
class PF_AFX_API CPushRoutingFrame {
 public:
  explicit CPushRoutingFrame(CFrameWnd* frame);
  ~CPushRoutingFrame();
  CPushRoutingFrame(const CPushRoutingFrame&) = delete;
  CPushRoutingFrame& operator=(const CPushRoutingFrame&) = delete;

 private:
  CFrameWnd* m_pPrevious;
};

// Shows the wait cursor for its lifetime (CCmdTarget::BeginWaitCursor and
// EndWaitCursor).
class PF_AFX_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after something else changed the cursor.
  void Restore();
};
PF_AFX_API CWinThread* AfxGetThread();
// The module whose resources hold `id` of `type`: the current resource
// module, then `fallback` (the module of the code that asks), then the
// program; null when none has it.
PF_AFX_API HINSTANCE AfxFindResourceHandle(UINT id, UINT type, HINSTANCE fallback = nullptr);

// Loads string `id` from the module state's resources, then the calling
// module's.
PF_AFX_API BOOL PfAfxLoadString(UINT id, CString* text, HINSTANCE fallback);
// "%1" in `format` replaced by `s1` (and "%2" by `s2`).
PF_AFX_API void AfxFormatString1(CString& out, UINT formatId, LPCSTR s1);
PF_AFX_API void AfxFormatString2(CString& out, UINT formatId, LPCSTR s1, LPCSTR s2);
PF_AFX_API void AfxFormatStrings(CString& out, LPCSTR format, LPCSTR const* strings, int count);

// A message box with the application's name as caption, owned by the
// active window of the application (MessageBoxA: tests answer it).
PF_AFX_API int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
PF_AFX_API int PfAfxMessageBoxId(UINT promptId, UINT type, UINT helpId, HINSTANCE fallback);
static inline int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1)) {
  return PfAfxMessageBoxId(promptId, type, helpId, PfThisModule());
}

// Command ids of the framework.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;

// The kinds of WM_CTLCOLOR* (OnCtlColor, CtlColor).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Framework messages.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;

// ---------------------------------------------------------------------------
// Command targets

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Codes of the reflected forms (in OnCmdMsg's code).
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Routing a command's enabled, checked and text state to its user-interface
// element (menu item, toolbar button, control).
class PF_AFX_API CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(LPCSTR text);

  // Routes the update to `target` (CN_UPDATE_COMMAND_UI); when no update
  // handler answers and `disableIfNoHandler`, the element is enabled only
  // when a command handler exists on the route. TRUE when a handler ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CWnd* m_pOther = nullptr;  // the control, when the element is one
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

class PF_AFX_API CCmdTarget : public CObject {
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // The wait cursor while a long operation runs: BeginWaitCursor shows it
  // and keeps the cursor it replaced, EndWaitCursor puts that one back;
  // RestoreWaitCursor shows it again after a message box or dialog took it.
  // The calls nest, per thread.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // Routes a command (code CN_COMMAND or a control notification code) or
  // its update (CN_UPDATE_COMMAND_UI, extra = the CCmdUI) through the
  // handler tables. TRUE when handled (with `info`: when a handler exists).
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);

  // Handler tables (fill them in the constructor).
  // WM_COMMAND from a menu, accelerator or button (BN_CLICKED), id `id`.
  template <typename T>
  void HandleCommand(UINT id, void (T::*handler)()) {
    AddEntry({EntryKind::Command, id, id, 0, [this, handler](const Call&) {
                (static_cast<T*>(this)->*handler)();
                return TRUE;
              }});
  }
  // The same, a handler that may decline (FALSE: routing continues).
  template <typename T>
  void HandleCommandEx(UINT id, BOOL (T::*handler)(UINT)) {
    AddEntry({EntryKind::Command, id, id, 0, [this, handler](const Call& call) {
                return (static_cast<T*>(this)->*handler)(call.id);
              }});
  }
  template <typename T>
  void HandleCommandRange(UINT first, UINT last, void (T::*handler)(UINT)) {
    AddEntry({EntryKind::Command, first, last, 0, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(call.id);
                return TRUE;
              }});
  }
  template <typename T>
  void HandleUpdateCommandUI(UINT id, void (T::*handler)(CCmdUI*)) {
    AddEntry({EntryKind::Update, id, id, 0, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(static_cast<CCmdUI*>(call.extra));
                return TRUE;
              }});
  }
  template <typename T>
  void HandleUpdateCommandUIRange(UINT first, UINT last, void (T::*handler)(CCmdUI*)) {
    AddEntry({EntryKind::Update, first, last, 0, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(static_cast<CCmdUI*>(call.extra));
                return TRUE;
              }});
  }
  // A control's WM_COMMAND notification `code` (BN_CLICKED, EN_CHANGE,
  // CBN_SELCHANGE, ...) from control `id`.
  template <typename T>
  void HandleControl(WORD code, UINT id, void (T::*handler)()) {
    AddEntry({EntryKind::Control, id, id, code, [this, handler](const Call&) {
                (static_cast<T*>(this)->*handler)();
                return TRUE;
              }});
  }
  template <typename T>
  void HandleControlRange(WORD code, UINT first, UINT last, void (T::*handler)(UINT)) {
    AddEntry({EntryKind::Control, first, last, code, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(call.id);
                return TRUE;
              }});
  }
  // A WM_NOTIFY `code` from control `id`; the handler sets *result.
  template <typename T>
  void HandleNotify(UINT code, UINT id, void (T::*handler)(NMHDR*, LRESULT*)) {
    AddEntry({EntryKind::Notify, id, id, code, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(static_cast<NMHDR*>(call.extra), call.result);
                return TRUE;
              }});
  }
  template <typename T>
  void HandleNotifyRange(UINT code, UINT first, UINT last, void (T::*handler)(UINT, NMHDR*, LRESULT*)) {
    AddEntry({EntryKind::Notify, first, last, code, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(call.id, static_cast<NMHDR*>(call.extra), call.result);
                return TRUE;
              }});
  }
  // The control's own notification, handled by the control object itself
  // (the parent does not see it); the Ex forms let it through when they
  // return FALSE.
  template <typename T>
  void HandleReflectedCommand(WORD code, void (T::*handler)()) {
    AddEntry({EntryKind::ReflectedControl, 0, 0xFFFFFFFFu, code, [this, handler](const Call&) {
                (static_cast<T*>(this)->*handler)();
                return TRUE;
              }});
  }
  template <typename T>
  void HandleReflectedCommandEx(WORD code, BOOL (T::*handler)()) {
    AddEntry({EntryKind::ReflectedControl, 0, 0xFFFFFFFFu, code,
              [this, handler](const Call&) { return (static_cast<T*>(this)->*handler)(); }});
  }
  template <typename T>
  void HandleReflectedNotify(UINT code, void (T::*handler)(NMHDR*, LRESULT*)) {
    AddEntry({EntryKind::ReflectedNotify, 0, 0xFFFFFFFFu, code, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(static_cast<NMHDR*>(call.extra), call.result);
                return TRUE;
              }});
  }
  template <typename T>
  void HandleReflectedNotifyEx(UINT code, BOOL (T::*handler)(NMHDR*, LRESULT*)) {
    AddEntry({EntryKind::ReflectedNotify, 0, 0xFFFFFFFFu, code, [this, handler](const Call& call) {
                return (static_cast<T*>(this)->*handler)(static_cast<NMHDR*>(call.extra), call.result);
              }});
  }
  // Any window message (WM_USER + n, registered messages, or a standard one
  // in place of its virtual handler).
  template <typename T>
  void HandleMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
    AddEntry({EntryKind::Message, message, message, 0, [this, handler](const Call& call) {
                *call.result = (static_cast<T*>(this)->*handler)(call.wParam, call.lParam);
                return TRUE;
              }});
  }
  // A message posted to the thread (no window), for CWinThread objects.
  template <typename T>
  void HandleThreadMessage(UINT message, void (T::*handler)(WPARAM, LPARAM)) {
    AddEntry({EntryKind::ThreadMessage, message, message, 0, [this, handler](const Call& call) {
                (static_cast<T*>(this)->*handler)(call.wParam, call.lParam);
                return TRUE;
              }});
  }

  // One call of a handler.
  struct Call {
    UINT id = 0;
    void* extra = nullptr;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT* result = nullptr;
  };
  enum class EntryKind { Command, Update, Control, Notify, ReflectedControl, ReflectedNotify, Message, ThreadMessage };
  struct Entry {
    EntryKind kind;
    UINT first;
    UINT last;
    UINT code;
    std::function<BOOL(const Call&)> handler;
  };

  // Runs the newest entry of `kind` for (id, code); FALSE when there is none
  // or it declined. *found tells whether one existed.
  BOOL DispatchEntry(EntryKind kind, UINT id, UINT code, const Call& call, BOOL* found = nullptr);
  BOOL HasEntry(EntryKind kind, UINT id, UINT code) const;

 protected:
  void AddEntry(Entry entry);

 private:
  std::vector<Entry> m_entries;
};

// ---------------------------------------------------------------------------
// Threads and the application

using AFX_THREADPROC = UINT (*)(LPVOID);

class PF_AFX_API CWinThread : public CCmdTarget {
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // Starts the thread (a worker running its function, or a user-interface
  // thread running InitInstance, Run and ExitInstance).
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  DWORD ResumeThread();
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  // The message loop: idle processing while the queue is empty (OnIdle with
  // a count from 0 until it returns FALSE), then the messages one by one
  // (PreTranslateMessage first), until WM_QUIT; returns ExitInstance().
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG count);
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd();
  virtual void Delete();

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

 private:
  DWORD ThreadBody();
  // Set when a user-interface thread has its queue; shared with the thread,
  // which may outlive the object.
  std::shared_ptr<struct PfThreadStart> m_pStart;
};

PF_AFX_API CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = 0, UINT stackSize = 0,
                                      DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
PF_AFX_API CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = 0, UINT stackSize = 0,
                                      DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

// The application object of a module. The program's runs InitInstance, Run
// and ExitInstance from AfxWinMain; a library's is its module state's
// application.
class PF_AFX_API CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;
  int Run() override;
  virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);

  // Documents (pf/afxframe.h): the templates the application made, the
  // documents they hold.
  void AddDocTemplate(CDocTemplate* docTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& position) const;
  virtual CDocument* OpenDocumentFile(LPCSTR path);
  // Asks every modified document (SaveModified): FALSE as soon as one
  // refuses.
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();

  // The command line.
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  // The profile: after SetRegistryKey(key) the values live under
  // HKEY_CURRENT_USER\Software\<key>\<title> (the title is string
  // AFX_IDS_APP_TITLE, else the application's name), else in the
  // application's INI file.
  void SetRegistryKey(LPCSTR key);
  void SetRegistryKey(UINT keyId);
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  // *data is allocated with new[]; the caller deletes it.
  BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes);
  BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);
  // Loads the recent-file list (`count` entries) from the profile.
  void LoadStdProfileSettings(UINT count = 4);
  void AddToRecentFileList(LPCSTR path);
  std::vector<CString> m_recentFiles;
  UINT m_nMaxRecent = 0;

  const char* m_pszRegistryKey = nullptr;
  const char* m_pszProfileName = nullptr;

  const char* m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  const char* m_pszExeName = nullptr;

 private:
  std::string m_appName;
  std::string m_registryKey;
  std::string m_profileName;
  std::vector<CDocTemplate*> m_templates;
  AFX_MODULE_STATE* m_pModuleState = nullptr;
};

// Runs the program's application object: InitInstance, then Run when it
// succeeded; returns the exit code.
PF_AFX_API int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// ---------------------------------------------------------------------------
// GDI objects and device contexts

class PF_AFX_API CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  HGDIOBJ m_hObject = nullptr;
  BOOL m_bTemporary = FALSE;  // a wrapper of FromHandle: the handle is not its own
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  // Gives the handle back to the caller, who deletes it; the object no
  // longer owns it.
  HGDIOBJ Detach();
  BOOL DeleteObject();
};

class PF_AFX_API CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color);
  // A temporary object for a handle (valid until the thread's next idle
  // time); the handle is not deleted with it.
  static CPen* FromHandle(HPEN pen);
};

class PF_AFX_API CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color);
};

class PF_AFX_API CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  // A temporary object for a handle, as CPen::FromHandle.
  static CFont* FromHandle(HFONT font);
};

class PF_AFX_API CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  // Stores the combination of a and b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
  // RGN_COPY) in this region, which must exist; returns the region type.
  int CombineRgn(CRgn* a, CRgn* b, int mode);
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
};

// A device context. CDC itself wraps a DC that it deletes
// (CreateCompatibleDC); CPaintDC and CClientDC get and release one of a
// window.
class PF_AFX_API CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bTemporary = FALSE;  // a wrapper of FromHandle: the DC is not its own
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  static CDC* FromHandle(HDC dc);

  int GetDeviceCaps(int index) const;

  // Selection: the object it replaced (a temporary object).
  CPen* SelectObject(CPen* pen);
  CFont* SelectObject(CFont* font);

  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  int SetROP2(int mode);

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  // 3n + 1 points: a start and n (control, control, end) triples.
  BOOL PolyBezier(const POINT* points, int count);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  void FillRect(LPCRECT rect, CBrush* brush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);

  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  // Between BeginPath and EndPath the line and shape calls record a path
  // instead of drawing.
  BOOL BeginPath();
  BOOL EndPath();
  BOOL WidenPath();
};

// BeginPaint / EndPaint of a window.
class PF_AFX_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

// GetDC / ReleaseDC of a window's client area.
class PF_AFX_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// ---------------------------------------------------------------------------
// Windows

// Window flags of the framework (CWnd::m_nFlags).
constexpr UINT WF_CONTINUEMODAL = 0x0004;
constexpr UINT WF_MODALLOOP = 0x0008;

// Flags of RunModalLoop.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// The window property of a window that hosts a control made by
// CWnd::CreateControl (its value is the control's site).
inline constexpr char kPfControlSiteProperty[] = "PfControlSite";

class PF_AFX_API CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  HWND m_hWnd = nullptr;
  UINT m_nFlags = 0;
  WNDPROC m_pfnSuper = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  BOOL operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }
  BOOL operator!=(const CWnd& other) const { return m_hWnd != other.m_hWnd; }

  // The object of a window: its permanent object, else a temporary one
  // (valid until the thread's next idle time). Null for a null handle.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Takes over the window's messages (its procedure becomes the
  // framework's; what the object leaves goes to the old one).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // Creation. A null class name is the framework's window class.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();

  // Controls hosted in this object's place (the control layer, pf_olectl,
  // defines these; pf/afxdisp.h describes them). The object takes the
  // control's window; the control is released with that window. A window
  // that hosts a control carries the property kPfControlSiteProperty; a
  // dialog template may name such a control by class id, and DDX_Control
  // then lends its handle to the wrapper object.
  BOOL CreateControl(const GUID& clsid, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                     UINT id, CFile* persist = nullptr, BOOL storage = FALSE, char* licenseKey = nullptr);
  BOOL CreateControl(LPCSTR classOrProgId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     CFile* persist = nullptr, BOOL storage = FALSE, char* licenseKey = nullptr);
  void InvokeHelper(LONG dispid, WORD flags, std::uint16_t returnType, void* result, const BYTE* paramTypes, ...);
  void InvokeHelper(LONG dispid, WORD flags, std::uint16_t returnType, void* result, const char* paramTypes, ...);
  void GetProperty(LONG dispid, std::uint16_t type, void* value) const;
  // The property's type is taken as unsigned int: the parameter before the
  // variable arguments must be one that default promotion leaves unchanged.
  void SetProperty(LONG dispid, unsigned int type, ...);

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
  // The default processing of the current message (the window's original
  // procedure).
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // PreTranslateMessage of each window object from `msg`'s window up to
  // `stop` (included).
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A child control's notification, offered to the control object first.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);
  BOOL IsDialogMessage(LPMSG msg);
  // A reflected WM_CTLCOLOR*: a control that colours itself returns its
  // brush; null lets the parent decide.
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);

  // Data exchange.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Family.
  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* child) const;
  CWnd* GetParent() const;
  CWnd* GetTopWindow() const;
  // The nearest frame window above this one (pf/afxframe.h), and the
  // outermost. A window that is no frame and has none above it gets the
  // thread's routing frame, when one is set.
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  // Lays out the children with ids first..last (bars) by WM_SIZEPARENT in
  // the client rectangle (or *client) and gives child `leftOver` what
  // remains. reposQuery only measures: *param receives what remains.
  void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = 0, LPRECT param = nullptr,
                      LPCRECT client = nullptr, BOOL stretch = TRUE);
  CWnd* GetNextWindow(UINT flag = GW_HWNDNEXT) const;

  // State and looks.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  void SetWindowText(LPCSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  BOOL SetWindowRgn(HRGN region, BOOL redraw);

  // Dialog items.
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  void CheckDlgButton(int id, UINT check);
  void CheckRadioButton(int first, int last, int check);

  // Geometry.
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ScreenToClient(LPRECT rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  // A device context of the client area (a temporary object); ReleaseDC
  // gives it back and deletes the object.
  CDC* GetDC();
  // A device context of the whole window (origin at its top-left corner,
  // the non-client strip included), given back with ReleaseDC.
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  // The layer's RedrawWindow on this window (a region before a rectangle).
  BOOL RedrawWindow(LPCRECT updateRect = nullptr, CRgn* updateRegion = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void ScrollWindow(int dx, int dy, LPCRECT scrollRect = nullptr, LPCRECT clipRect = nullptr);
  // Sets cbSize itself.
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  int GetScrollLimit(int bar);

  // Input.
  // Files dropped from the desktop reach OnDropFiles while accepted.
  void DragAcceptFiles(BOOL accept = TRUE);
  CWnd* SetFocus();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Modal loops of the framework (CDialog::DoModal, property sheets).
  virtual int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  // Window messages, each with the window's default processing unless
  // overridden.
  virtual BOOL OnNcCreate(LPCREATESTRUCTA cs);
  virtual int OnCreate(LPCREATESTRUCTA cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnPaint();
  virtual void OnNcPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnWindowPosChanging(WINDOWPOS* pos);
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnCaptureChanged(CWnd* window);
  virtual void OnCancelMode();
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnSysChar(UINT ch, UINT repeat, UINT flags);
  virtual UINT OnGetDlgCode();
  virtual void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
  virtual void OnVScroll(UINT code, UINT position, CWnd* scrollBar);
  // WM_CTLCOLOR*: by default the control's own colours (CtlColor, when it
  // reflects them), else the default processing.
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
  virtual void OnContextMenu(CWnd* window, CPoint point);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnParentNotify(UINT message, LPARAM lParam);
  virtual void OnSetFont(CFont* font);
  // WM_DROPFILES; the default releases the names (DragFinish).
  virtual void OnDropFiles(HDROP drop);

 protected:
  // The framework's procedure and the messages of a window being created
  // by an object (see the creation hook).
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  int m_nModalResult = -1;
};

// Control ids of the dialog manager as CWnd ids for SetWindowPos.
PF_AFX_API extern const CWnd wndTop;
PF_AFX_API extern const CWnd wndBottom;
PF_AFX_API extern const CWnd wndTopMost;
PF_AFX_API extern const CWnd wndNoTopMost;

// The framework's window procedure and class registration.
PF_AFX_API LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A window class with the framework's procedure; the same arguments give
// the same name.
PF_AFX_API LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                      HICON icon = nullptr);
// The thread's message pre-translation (the framework's modal loops call it).
PF_AFX_API BOOL AfxPreTranslateMessage(MSG* msg);

// ---------------------------------------------------------------------------
// Dialogs and data exchange

class PF_AFX_API CDialog : public CWnd {
 public:
  // The constructors are inline so that the module whose code builds the
  // dialog is where its template is looked up when the module state names
  // none.
  CDialog() { Construct(nullptr, 0, nullptr, PfThisModule()); }
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) {
    Construct(nullptr, templateId, parent, PfThisModule());
  }
  explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr) {
    Construct(templateName, 0, parent, PfThisModule());
  }
  ~CDialog() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // Modeless: the dialog's window from the template, shown when the
  // template says WS_VISIBLE.
  virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const PfDialogResource* dialogTemplate, CWnd* parent = nullptr);
  // Modal: runs the dialog until EndDialog and returns its result (-1 when
  // the template cannot be found or the window cannot be created).
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnSetFont(CFont* font) override;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  LPCSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The template and the module that holds it, by the framework's search.
  const PfDialogResource* FindTemplate(HINSTANCE* module) const;
  HWND PreModal();
  void PostModal();

  HINSTANCE m_hConstructedIn = nullptr;
  const PfDialogResource* m_lpDialogTemplate = nullptr;

 private:
  void Construct(LPCSTR templateName, UINT templateId, CWnd* parent, HINSTANCE constructedIn);
};

// The framework's dialog procedure: WM_INITDIALOG goes to OnInitDialog.
PF_AFX_API INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// One run of data exchange. After the first failed check the exchange has
// failed (m_bFailed): later DDX_ and DDV_ calls do nothing, and UpdateData
// returns FALSE.
class PF_AFX_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
  BOOL m_bFailed = FALSE;

  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Marks the exchange failed and puts the focus in the last control (its
  // text selected when it is an edit field).
  void Fail();
};

PF_AFX_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
PF_AFX_API void DDX_Text(CDataExchange* dx, int id, int& value);
PF_AFX_API void DDX_Text(CDataExchange* dx, int id, double& value);
PF_AFX_API void DDX_Text(CDataExchange* dx, int id, CString& value);
PF_AFX_API void DDX_Check(CDataExchange* dx, int id, int& value);
PF_AFX_API void DDX_Radio(CDataExchange* dx, int id, int& value);

PF_AFX_API void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
PF_AFX_API void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);
PF_AFX_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

// String resources of the framework's messages (in its own resources).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;

// ---------------------------------------------------------------------------
// Standard controls

class PF_AFX_API CStatic : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class PF_AFX_API CButton : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Owner-drawn buttons draw here (the parent reflects WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class PF_AFX_API CEdit : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
};

class PF_AFX_API CListBox : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
};

class PF_AFX_API CComboBox : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int GetLBText(int index, LPSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  void ShowDropDown(BOOL show = TRUE);
  virtual int AddString(LPCSTR text);
  virtual int DeleteString(UINT index);
  virtual int InsertString(int index, LPCSTR text);
  virtual void ResetContent();
};

class PF_AFX_API CScrollBar : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
};
