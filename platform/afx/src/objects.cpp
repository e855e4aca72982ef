// Objects, run-time classes, module states, strings and message boxes,
// command targets and command user-interface updates.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "afx_internal.h"
#include "pf/afxframe.h"
#include "pf/resources.h"
#include "pf/system_info.h"

namespace pf_afx {

// Keeps the framework's bookkeeping at two levels: a ThreadState per thread with the current
// module state, routing frame, thread object and wait cursor stack, and two process-wide tables
// behind mutexes for registered classes and module states. AFX_MAINTAIN_STATE2 and
// CPushRoutingFrame swap a thread value in and put the old one back on destruction, so they must
// nest strictly. Resource, string and application lookups start from the current module state and
// fall back to the program's. CCmdTarget answers commands from its own entry list, which is
// searched from the newest entry back.
ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

HINSTANCE FrameworkModule() { return PfThisModule(); }

namespace {

struct ClassRegistry {
  std::mutex mutex;
  std::vector<CRuntimeClass*> classes;
};

ClassRegistry& Classes() {
  // Made on first use and never freed, so that AFX_CLASSINIT objects with static lifetime can
  // register before, and unregister after, other statics of this module exist.
  static auto* registry = new ClassRegistry;
  return *registry;
}

struct ModuleStates {
  std::mutex mutex;
  std::map<HMODULE, AFX_MODULE_STATE*> states;
};

ModuleStates& States() {
  // Never freed either, and no entry is erased, so a state pointer once handed out stays valid
  // until the process ends.
  static auto* states = new ModuleStates;
  return *states;
}

// The base name of a module's file without its extension.
std::string ModuleName(HMODULE module) {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(module, path, sizeof path);
  std::string name(path, n);
  // For example "/opt/app/libdraw.so.2" becomes "libdraw.so.2", is cut at its first dot to
  // "libdraw" and ends as "draw". A dot in first place does not cut, and a file named just "lib"
  // keeps its name, so neither rule can leave an empty name.
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.rfind("lib", 0) == 0 && name.size() > 3) name.erase(0, 3);
  return name;
}

}  // namespace

}  // namespace pf_afx

using namespace pf_afx;

// ---------------------------------------------------------------------------
// Objects and run-time classes

CObject::~CObject() = default;

CRuntimeClass* CObject::GetThisClass() {
  // The root record has no base function, which is what ends the walk in IsDerivedFrom, and no
  // create function, so CreateObject gives null for it.
  static CRuntimeClass record = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
  return &record;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Compares the addresses of records, not their names, so two classes of the same name stay
  // distinct. A class counts as derived from itself, and a null base gives FALSE.
  for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

void CRuntimeClass::Register(CRuntimeClass* runtimeClass) {
  ClassRegistry& registry = Classes();
  std::lock_guard<std::mutex> guard(registry.mutex);
  registry.classes.push_back(runtimeClass);
}

void CRuntimeClass::Unregister(CRuntimeClass* runtimeClass) {
  ClassRegistry& registry = Classes();
  std::lock_guard<std::mutex> guard(registry.mutex);
  auto& list = registry.classes;
  // Removes by address, so an older class registered under the same name becomes the one FromName
  // finds. An unknown record changes nothing.
  list.erase(std::remove(list.begin(), list.end(), runtimeClass), list.end());
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  ClassRegistry& registry = Classes();
  std::lock_guard<std::mutex> guard(registry.mutex);
  // The newest registration of a name wins (a module loaded later).
  for (auto it = registry.classes.rbegin(); it != registry.classes.rend(); ++it) {
    if (std::strcmp((*it)->m_lpszClassName, className) == 0) return *it;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* runtimeClass = FromName(className);
  return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* runtimeClass) : m_pClass(runtimeClass) {
  CRuntimeClass::Register(runtimeClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() { CRuntimeClass::Unregister(m_pClass); }

// ---------------------------------------------------------------------------
// Module state

AFX_MODULE_STATE* PfAfxModuleStateOf(HMODULE module) {
  // Null stands for the program's module, so both ways of asking reach one entry.
  if (!module) module = PfProgramModule();
  ModuleStates& states = States();
  std::lock_guard<std::mutex> guard(states.mutex);
  // The lookup inserts a null pointer for a new module, and the reference lets the block below
  // fill that slot in place. The lock is held throughout, so two threads cannot create two states
  // for one module.
  AFX_MODULE_STATE*& state = states.states[module];
  if (!state) {
    state = new AFX_MODULE_STATE;
    state->m_hCurrentInstanceHandle = module;
    state->m_hCurrentResourceHandle = module;
    state->m_appName = ModuleName(module);
    // Points into the buffer of m_appName, so a later change to that string needs this pointer set
    // again.
    state->m_lpszCurrentAppName = state->m_appName.c_str();
  }
  return state;
}

AFX_MODULE_STATE* AfxGetAppModuleState() { return PfAfxModuleStateOf(PfProgramModule()); }

AFX_MODULE_STATE* AfxGetModuleState() {
  AFX_MODULE_STATE* state = State().moduleState;
  return state ? state : AfxGetAppModuleState();
}

// The old value is saved before the body replaces it. Null is a valid value to save and restore:
// it makes AfxGetModuleState fall back to the program's state.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevious(State().moduleState) {
  State().moduleState = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { State().moduleState = m_pPrevious; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE module) { AfxGetModuleState()->m_hCurrentResourceHandle = module; }

LPCSTR AfxGetAppName() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  if (state->m_pCurrentWinApp && state->m_pCurrentWinApp->m_pszAppName) return state->m_pCurrentWinApp->m_pszAppName;
  return state->m_lpszCurrentAppName ? state->m_lpszCurrentAppName : "";
}

CWinApp* AfxGetApp() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  // A module without an application object of its own uses the program's. The result is still null
  // when that has none, so callers must check.
  return state->m_pCurrentWinApp ? state->m_pCurrentWinApp : AfxGetAppModuleState()->m_pCurrentWinApp;
}

CWinThread* AfxGetThread() {
  CWinThread* thread = State().thread;
  return thread ? thread : AfxGetApp();
}

CFrameWnd* PfAfxGetRoutingFrame() { return State().routingFrame; }

CPushRoutingFrame::CPushRoutingFrame(CFrameWnd* frame) : m_pPrevious(State().routingFrame) {
  State().routingFrame = frame;
}

CPushRoutingFrame::~CPushRoutingFrame() { State().routingFrame = m_pPrevious; }

CWnd* AfxGetMainWnd() {
  // While a CPushRoutingFrame with a frame is alive on this thread, that frame stands in for the
  // main window.
  if (CFrameWnd* routing = State().routingFrame) return routing;
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxFindResourceHandle(UINT id, UINT type, HINSTANCE fallback) {
  // The order decides which module wins when several hold the same id: the current resource
  // module, then the caller's fallback, then the program. Null candidates are skipped.
  const HINSTANCE candidates[] = {AfxGetResourceHandle(), fallback, PfProgramModule()};
  for (HINSTANCE module : candidates) {
    if (module && PfFindResource(module, type, id)) return module;
  }
  return nullptr;
}

BOOL PfAfxLoadString(UINT id, CString* text, HINSTANCE fallback) {
  HINSTANCE module = AfxFindResourceHandle(id, PF_RT_STRING, fallback);
  // The framework's own module comes last, so a program can replace a framework string by defining
  // the same id.
  if (!module) module = AfxFindResourceHandle(id, PF_RT_STRING, FrameworkModule());
  const char* found = module ? PfFindResourceString(module, id) : nullptr;
  *text = found ? found : "";
  return found ? TRUE : FALSE;
}

void AfxFormatStrings(CString& out, LPCSTR format, LPCSTR const* strings, int count) {
  // Built apart from out, which is written only at the end, so out may be the same object that
  // format or one of the strings points into.
  std::string result;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      // With the strings "3" and "10", "%1 of %2" becomes "3 of 10"; the extra step over p skips
      // the digit. One digit is read, so "%12" is the first string followed by "2". A placeholder
      // whose string is null or beyond count is copied unchanged: "%3" stays "%3" when count is 2.
      const int index = p[1] - '1';
      if (index < count && strings[index]) {
        result += strings[index];
        ++p;
        continue;
      }
    }
    result += *p;
  }
  out = CString(result);
}

void AfxFormatString1(CString& out, UINT formatId, LPCSTR s1) {
  CString format;
  PfAfxLoadString(formatId, &format, FrameworkModule());
  const LPCSTR strings[] = {s1};
  AfxFormatStrings(out, format, strings, 1);
}

void AfxFormatString2(CString& out, UINT formatId, LPCSTR s1, LPCSTR s2) {
  CString format;
  PfAfxLoadString(formatId, &format, FrameworkModule());
  const LPCSTR strings[] = {s1, s2};
  AfxFormatStrings(out, format, strings, 2);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
  // With an application object the box is its business, help id included. The direct path below
  // has no use for helpId.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
  HWND owner = GetActiveWindow();
  // The box blocks its owner, so the owner has to be the top-level window and not a child inside
  // it.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  return MessageBoxA(owner, text, AfxGetAppName(), type);
}

int PfAfxMessageBoxId(UINT promptId, UINT type, UINT helpId, HINSTANCE fallback) {
  CString text;
  PfAfxLoadString(promptId, &text, fallback);
  // A help id of -1 means that the prompt's own id serves as the help topic.
  return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

// ---------------------------------------------------------------------------
// Command targets

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::BeginWaitCursor() {
  // Saves the cursor now shown, so nested waits unwind in reverse. From an arrow, two begins push
  // the arrow and then the wait cursor; the first end shows the wait cursor again and the second
  // brings back the arrow.
  State().waitCursorStack.push_back(::GetCursor());
  ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
  std::vector<HCURSOR>& stack = State().waitCursorStack;
  // An end without a begin is ignored and leaves the cursor alone.
  if (stack.empty()) return;
  const HCURSOR previous = stack.back();
  stack.pop_back();
  ::SetCursor(previous);
}

void CCmdTarget::RestoreWaitCursor() {
  // Shows the wait cursor again after something else has changed it. The stack stays as it is, so
  // this needs no matching end, and outside a wait it does nothing.
  if (!State().waitCursorStack.empty()) ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

namespace {

// The command target the wait cursor objects call through.
CCmdTarget& WaitCursorTarget() {
  // The cursor stack lives in ThreadState, so CWaitCursor objects and direct BeginWaitCursor calls
  // on any target of the same thread nest together.
  thread_local CCmdTarget target;
  return target;
}

}  // namespace

CWaitCursor::CWaitCursor() { WaitCursorTarget().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { WaitCursorTarget().EndWaitCursor(); }
void CWaitCursor::Restore() { WaitCursorTarget().RestoreWaitCursor(); }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdTarget::AddEntry(Entry entry) { m_entries.push_back(std::move(entry)); }

// Applies the same matching rules as DispatchEntry but runs no handler. The two must be kept in
// step, or a command could be reported as handled that then finds no entry.
BOOL CCmdTarget::HasEntry(EntryKind kind, UINT id, UINT code) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->kind != kind || id < it->first || id > it->last) continue;
    const bool codeMatters = kind == EntryKind::Control || kind == EntryKind::Notify ||
                             kind == EntryKind::ReflectedControl || kind == EntryKind::ReflectedNotify;
    if (codeMatters && it->code != code) continue;
    return TRUE;
  }
  return FALSE;
}

BOOL CCmdTarget::DispatchEntry(EntryKind kind, UINT id, UINT code, const Call& call, BOOL* found) {
  // Tells "no entry" from "an entry that returned FALSE", which the return value alone cannot do.
  if (found) *found = FALSE;
  const bool codeMatters = kind == EntryKind::Control || kind == EntryKind::Notify ||
                           kind == EntryKind::ReflectedControl || kind == EntryKind::ReflectedNotify;
  // Newest first: a derived class's entry wins. A copy of the handler is
  // called, so that a handler may add or remove entries.
  for (std::size_t i = m_entries.size(); i-- > 0;) {
    const Entry& entry = m_entries[i];
    if (entry.kind != kind || id < entry.first || id > entry.last) continue;
    if (codeMatters && entry.code != code) continue;
    if (found) *found = TRUE;
    // The reference entry must not be used once the handler runs, because a change to m_entries
    // may move its storage. The search ends with this entry whatever the handler returns.
    const std::function<BOOL(const Call&)> handler = entry.handler;
    return handler(call);
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  Call call;
  call.id = id;
  call.extra = extra;
  // Gives handlers a valid place to write a result. The value is dropped, since command routing
  // reports only handled or not.
  LRESULT ignored = 0;
  call.result = &ignored;
  if (code == CN_UPDATE_COMMAND_UI) {
    // With info the caller only asks who would handle the id: this object is recorded as the
    // target and nothing is run. The branches below treat info the same way.
    if (info) {
      if (!HasEntry(EntryKind::Update, id, 0)) return FALSE;
      info->pTarget = this;
      return TRUE;
    }
    return DispatchEntry(EntryKind::Update, id, 0, call);
  }
  if (code == CN_COMMAND || code == static_cast<int>(BN_CLICKED)) {
    // A command: its ON_COMMAND entry (a button's BN_CLICKED is the same
    // code), else a control entry of code 0.
    if (info) {
      if (HasEntry(EntryKind::Command, id, 0) || HasEntry(EntryKind::Control, id, 0)) {
        info->pTarget = this;
        return TRUE;
      }
      return FALSE;
    }
    BOOL found = FALSE;
    // The control entry of code 0 is tried first. If it exists but returns FALSE, the command
    // entry is not run; that one gets its turn only when no control entry matched.
    if (DispatchEntry(EntryKind::Control, id, 0, call, &found)) return TRUE;
    if (found) return FALSE;
    return DispatchEntry(EntryKind::Command, id, 0, call);
  }
  // A reflected notification (the code carries the reflection mark).
  const UINT reflectedCommand = (WM_REFLECT_BASE + WM_COMMAND) << 16;
  const UINT reflectedNotify = (WM_REFLECT_BASE + WM_NOTIFY) << 16;
  // Unsigned, so that masking works on the plain bit pattern of a negative code as well.
  const auto ucode = static_cast<UINT>(code);
  // The upper 16 bits hold the mark and the lower 16 the notification code: EN_CHANGE, 0x0300,
  // arrives as reflectedCommand with 0x0300 in its low half. The id is passed as 0, so a reflected
  // entry must have 0 in its id range.
  if ((ucode & 0xFFFF0000u) == reflectedCommand) {
    return DispatchEntry(EntryKind::ReflectedControl, 0, ucode & 0xFFFF, call);
  }
  if ((ucode & 0xFFFF0000u) == reflectedNotify) {
    return FALSE;  // WM_NOTIFY reflection goes through OnChildNotify
  }
  if (info) {
    if (!HasEntry(EntryKind::Control, id, ucode & 0xFFFF)) return FALSE;
    info->pTarget = this;
    return TRUE;
  }
  return DispatchEntry(EntryKind::Control, id, ucode & 0xFFFF, call);
}

// ---------------------------------------------------------------------------
// Command user-interface updates

void CCmdUI::Enable(BOOL on) {
  if (m_pOther && m_pOther->m_hWnd) {
    // This has to come before the disabling: a disabled window that kept the focus would leave the
    // keyboard without a working target.
    if (!on && ::GetFocus() == m_pOther->m_hWnd) {
      // Move the focus off a control that goes disabled.
      if (HWND parent = ::GetParent(m_pOther->m_hWnd)) SendMessageA(parent, WM_NEXTDLGCTL, 0, 0);
    }
    ::EnableWindow(m_pOther->m_hWnd, on);
  }
  // Set with or without a control, as a record that Enable was called, whichever state it chose.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pOther && m_pOther->m_hWnd) {
    // BM_SETCHECK means something only to buttons, so the control is asked for its kind first and
    // other controls are left alone.
    const LRESULT code = SendMessageA(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_BUTTON) SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
  }
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(LPCSTR text) {
  if (m_pOther && m_pOther->m_hWnd) SetWindowTextA(m_pOther->m_hWnd, text);
}
