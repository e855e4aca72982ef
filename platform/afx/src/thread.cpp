// Threads and the application object: InitInstance, the message loop with
// idle processing, ExitInstance.
#include "afx_internal.h"
#include "frame_internal.h"
#include "pf/afxframe.h"
#include "pf/kernel.h"
#include "pf/clock.h"
#include "pf/thread.h"

using namespace pf_afx;

// A user-interface thread's message queue is there.
struct PfThreadStart {
  void Signal() {
    std::lock_guard<std::mutex> guard(mutex);
    started = true;
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    const ULONGLONG deadline = PfClockDeadline(PF_WAIT_LIMIT_MS);
    while (!started && PfClockWaitUntil(cv, lock, deadline)) {
    }
  }
  std::mutex mutex;
  std::condition_variable cv;
  bool started = false;
};

// ---------------------------------------------------------------------------
// CWinThread

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
  if (State().thread == this) State().thread = nullptr;
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

DWORD CWinThread::ThreadBody() {
  State().thread = this;
  m_nThreadID = GetCurrentThreadId();
  if (!m_pfnThreadProc) {
    // The thread's queue exists before its creator goes on, so that
    // messages can be posted to it at once.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  if (std::shared_ptr<PfThreadStart> start = m_pStart) start->Signal();
  DWORD code = 0;
  if (m_pfnThreadProc) {
    code = m_pfnThreadProc(m_pThreadParams);
  } else if (InitInstance()) {
    code = static_cast<DWORD>(Run());
  } else {
    code = static_cast<DWORD>(ExitInstance());
  }
  CleanTempMaps();
  State().thread = nullptr;
  return code;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT, LPSECURITY_ATTRIBUTES) {
  if (m_hThread) return FALSE;
  // The thread object is the thread's: with auto-delete it goes when the
  // thread ends.
  CWinThread* self = this;
  if (!m_pfnThreadProc) m_pStart = std::make_shared<PfThreadStart>();
  // Made suspended, so that the handle is kept before the thread can end
  // and (with auto-delete) take the object with it.
  m_hThread = PfCreateThread(
      [self]() -> DWORD {
        const DWORD code = self->ThreadBody();
        if (self->m_bAutoDelete) self->Delete();
        return code;
      },
      createFlags | CREATE_SUSPENDED, &m_nThreadID);
  if (!m_hThread) return FALSE;
  if (!(createFlags & CREATE_SUSPENDED)) ResumeThread();
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  // A user-interface thread is resumed once it can take messages. With
  // auto-delete the object may be gone as soon as the thread has started:
  // the start record is held here.
  std::shared_ptr<PfThreadStart> start = m_pStart;
  const DWORD previous = ::ResumeThread(m_hThread);
  if (start && previous == 1) start->Wait();
  return previous;
}

BOOL CWinThread::InitInstance() { return FALSE; }

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

void CWinThread::Delete() { delete this; }

BOOL CWinThread::IsIdleMessage(MSG* msg) {
  // Mouse moves that change nothing and the caret's timer do not end idle
  // time; everything else starts it again.
  static thread_local POINT last{-1, -1};
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    if (msg->pt.x == last.x && msg->pt.y == last.y) return FALSE;
    last = msg->pt;
    return TRUE;
  }
  return msg->message != WM_PAINT && msg->message != 0x0118 /* the caret's blink */;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count <= 0) {
    // The main window's controls bring their state up to date.
    if (CWnd* main = GetMainWnd(); main && main->m_hWnd && IsWindowVisible(main->m_hWnd)) {
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
  } else if (count == 1) {
    CleanTempMaps();
  }
  return count < 1;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == nullptr) {
    // A thread message: the thread's handler table.
    Call call;
    call.wParam = msg->wParam;
    call.lParam = msg->lParam;
    LRESULT ignored = 0;
    call.result = &ignored;
    return DispatchEntry(EntryKind::ThreadMessage, msg->message, 0, call);
  }
  if (TranslateFrameAccelerators(msg)) return TRUE;
  CWnd* main = GetMainWnd();
  return CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, msg);
}

BOOL CWinThread::PumpMessage() {
  if (!GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!AfxPreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG count = 0;
  for (;;) {
    MSG peek;
    while (idle && !PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(count++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        count = 0;
      }
    } while (PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (CWinThread* thread = AfxGetThread()) {
    if (thread->PreTranslateMessage(msg)) return TRUE;
  } else if (TranslateFrameAccelerators(msg)) {
    return TRUE;
  }
  // Without a thread object the frame's keys and the windows of the message
  // still see it.
  return CWnd::WalkPreTranslateTree(nullptr, msg);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
  auto* thread = new CWinThread(proc, param);
  if (!thread->CreateThread(createFlags, stackSize, security)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
  if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  auto* thread = static_cast<CWinThread*>(threadClass->CreateObject());
  if (!thread) return nullptr;
  if (!thread->CreateThread(createFlags, stackSize, security)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

// ---------------------------------------------------------------------------
// CWinApp

CWinApp::CWinApp(LPCSTR appName) {
  // The module whose data holds the object owns it; an application made on
  // the heap is the program's.
  HMODULE module = PfModuleFromAddress(this);
  if (!module) module = PfProgramModule();
  m_pModuleState = PfAfxModuleStateOf(module);
  m_pModuleState->m_pCurrentWinApp = this;
  m_hInstance = module;
  if (appName) m_appName = appName;
  m_pszAppName = appName ? m_appName.c_str() : m_pModuleState->m_lpszCurrentAppName;
  m_pszExeName = m_pModuleState->m_lpszCurrentAppName;
  if (module == PfProgramModule()) {
    m_nThreadID = GetCurrentThreadId();
    State().thread = this;
  }
  // File Exit closes the main window, whatever frame carries the menu.
  HandleCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
}

CWinApp::~CWinApp() {
  // The templates the application added go with it, and their documents.
  const std::vector<CDocTemplate*> templates = std::move(m_templates);
  for (CDocTemplate* docTemplate : templates) delete docTemplate;
  if (m_pModuleState && m_pModuleState->m_pCurrentWinApp == this) m_pModuleState->m_pCurrentWinApp = nullptr;
  if (State().thread == this) State().thread = nullptr;
}

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinApp::Run() {
  if (!m_pMainWnd && AfxGetThread() == this) {
    // No main window: nothing keeps the loop going.
    PostQuitMessage(0);
  }
  return CWinThread::Run();
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
  HWND owner = nullptr;
  if (CWnd* main = GetMainWnd(); main && main->m_hWnd) owner = main->m_hWnd;
  if (HWND active = GetActiveWindow()) owner = GetAncestor(active, GA_ROOT);
  if (owner && !IsWindowEnabled(owner)) {
    // A modal window of the thread owns the box instead.
    if (HWND popup = GetWindow(owner, GW_ENABLEDPOPUP)) owner = popup;
  }
  return MessageBoxA(owner, prompt, m_pszAppName ? m_pszAppName : AfxGetAppName(), type);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  CWinApp* app = AfxGetAppModuleState()->m_pCurrentWinApp;
  if (!app) return -1;
  app->m_hInstance = instance ? instance : PfProgramModule();
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = show;
  State().thread = app;
  app->m_nThreadID = GetCurrentThreadId();
  int code;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  CleanTempMaps();
  return code;
}
