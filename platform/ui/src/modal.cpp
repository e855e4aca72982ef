// Modal message loops and message boxes.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "pf/debug_output.h"
#include "ui_internal.h"

namespace pf_ui {

// Only marks the loops, nested ones of the same window included. Each notices at its next
// running() check, and its result stays as it was.
void EndModalLoopsOf(ThreadQueue& queue, HWND hwnd) {
  for (ModalLoop* loop : queue.modalLoops) {
    if (loop->window == hwnd) loop->ended = true;
  }
}

}  // namespace pf_ui

using namespace pf_ui;

namespace {

// PM_NOREMOVE leaves the message in the queue, so the GetMessageA that follows still gets it.
bool QueueIsEmpty() {
  MSG msg;
  return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace

// Runs until PfEndModalLoop or EndModalLoopsOf marks the entry, the window is destroyed, or
// WM_QUIT arrives. The entry lives on this stack frame and the queue holds only its address, so
// every way out of the loop must pass the erase below.
INT_PTR PfRunModalLoop(HWND window, HWND owner, PfModalPreTranslate preTranslate, void* context, PfModalIdle idle) {
  ThreadQueue& q = CurrentQueue();
  ModalLoop loop;
  loop.window = window;
  q.modalLoops.push_back(&loop);
  // Remembers whether this call did the disabling: an owner that an outer loop had already
  // disabled must stay disabled when this one ends.
  const bool disableOwner = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  MSG msg;
  bool idleDue = true;
  // With a null window only the ended flag or a quit stops the loop.
  const auto running = [&] { return !loop.ended && (!window || IsWindow(window)); };
  while (running()) {
    if (idleDue && QueueIsEmpty()) {
      // Once per empty queue: the owner and the caller may update what they
      // show before the loop waits.
      idleDue = false;
      if (owner && IsWindow(owner)) SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(window));
      LONG count = 0;
      // The callback gets 0, 1, 2 and so on, until it returns false, a message arrives or the loop
      // ends.
      while (idle && running() && idle(count++, context) && QueueIsEmpty()) {
      }
      // The owner's handler or the idle callback may have ended the loop; GetMessageA would then
      // wait with nothing left to wait for.
      if (!running()) break;
    }
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    idleDue = true;
    if (got == -1) break;
    if (got == 0) {
      // The quit is for the outer loop too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (preTranslate && preTranslate(&msg, context)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  q.modalLoops.erase(std::find(q.modalLoops.begin(), q.modalLoops.end(), &loop));
  // Comes before the activation below, which skips a disabled owner.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  // The window that opened the run takes the keyboard back (a dialog gives
  // the focus to the control that had it), unless another window took it.
  if (owner && IsWindow(owner) && IsWindowVisible(owner) && IsWindowEnabled(owner)) {
    HWND active = GetActiveWindow();
    if (!active || active == window || !IsWindowVisible(active)) SetActiveWindow(owner);
  }
  return loop.result;
}

BOOL PfEndModalLoop(HWND window, INT_PTR result) {
  ThreadQueue& q = CurrentQueue();
  // Searches from the innermost loop outwards and passes over ended ones, so a second call for the
  // same window ends the next loop out. Returns FALSE when none is left on this thread.
  for (auto it = q.modalLoops.rbegin(); it != q.modalLoops.rend(); ++it) {
    ModalLoop* loop = *it;
    if (loop->window == window && !loop->ended) {
      loop->ended = true;
      loop->result = result;
      // Wakes the loop's GetMessage.
      PostMessageA(nullptr, WM_NULL, 0, 0);
      return TRUE;
    }
  }
  return FALSE;
}

// Counts the calling thread's loops, including those marked ended that have not returned yet.
int PfModalLoopDepth() { return static_cast<int>(CurrentQueue().modalLoops.size()); }

namespace {

struct Responder {
  std::mutex mutex;
  PfMessageBoxResponder responder = nullptr;
  void* context = nullptr;
};

// Never deleted, so the mutex stays valid for calls made while statics are being destroyed.
Responder& TheResponder() {
  static auto* r = new Responder;
  return *r;
}

// The order matters: the MB_DEFBUTTON bits index into this list, and its first entry is the
// fallback.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// MB_YESNO | MB_DEFBUTTON2 has 0x100 in the mask, giving index 1 and IDNO. An index past the end,
// such as MB_DEFBUTTON3 with two buttons, gives the first.
int DefaultAnswer(UINT type) {
  const std::vector<int> buttons = ButtonsOf(type);
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

// A message box is a modal dialog of the system's: a captioned popup with a
// system menu and the modal frame (WS_EX_DLGMODALFRAME), without minimize
// and maximize boxes.
constexpr DWORD kMessageBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Two pairs of ids share a Qt button (IDRETRY and IDTRYAGAIN, IDIGNORE and IDCONTINUE), so the
// answer can't be read back from the Qt button; OpenBox keeps its own map.
QMessageBox::StandardButton StandardFor(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDTRYAGAIN: return QMessageBox::Retry;
    case IDCONTINUE: return QMessageBox::Ignore;
    default: return QMessageBox::NoButton;
  }
}

// Opens the box on the user-interface thread; `done` runs with the answer.
void OpenBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
             std::function<void(int)> done) {
  QWidget* parent = owner ? PfWindowWidget(owner) : nullptr;
  if (parent) parent = parent->window();
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
  }
  auto* box = new QMessageBox(icon, QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()),
                              QMessageBox::NoButton, parent);
  // The title bar of a modal dialog: a caption and the close button, neither
  // minimize nor maximize.
  box->setWindowFlags(TopLevelWindowFlags(kMessageBoxStyle, WS_EX_DLGMODALFRAME));
  std::map<QAbstractButton*, int> ids;
  const std::vector<int> buttons = ButtonsOf(type);
  for (int id : buttons) {
    QAbstractButton* button = box->addButton(StandardFor(id));
    ids[button] = id;
  }
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  for (auto& [button, id] : ids) {
    if (id == buttons[index < buttons.size() ? index : 0]) box->setDefaultButton(static_cast<QPushButton*>(button));
  }
  box->setWindowModality(Qt::ApplicationModal);
  // If no button in the map was clicked, the answer is IDCANCEL when the box offers it, else the
  // first button.
  QObject::connect(box, &QMessageBox::finished, box, [box, ids, done, buttons](int) {
    auto it = ids.find(box->clickedButton());
    const int answer = it != ids.end()                                                        ? it->second
                       : std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end() ? IDCANCEL
                                                                                              : buttons.front();
    // The box is still emitting its signal here, so it may only be deleted once control is back in
    // the event loop.
    box->deleteLater();
    done(answer);
  });
  // Returns at once; the box lives on until its finished signal.
  box->open();
}

}  // namespace

// Both fields change under one lock, so a reader never pairs a responder with another's context.
void PfSetMessageBoxResponder(PfMessageBoxResponder responder, void* context) {
  Responder& r = TheResponder();
  std::lock_guard<std::mutex> guard(r.mutex);
  r.responder = responder;
  r.context = context;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  PfMessageBoxResponder responder;
  void* context;
  {
    // Copied out so that the responder runs without the lock and may itself show a box or replace
    // the responder.
    Responder& r = TheResponder();
    std::lock_guard<std::mutex> guard(r.mutex);
    responder = r.responder;
    context = r.context;
  }
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";
  if (responder) return responder(owner, body.c_str(), title.c_str(), type, context);
  if (!ApplicationRunning() || !NeedsQtPolling()) {
    // Nobody can answer without a display: the default button does.
    OutputDebugStringA(("MessageBox \"" + title + "\": " + body + "\n").c_str());
    return DefaultAnswer(type);
  }
  const DWORD self = GetCurrentThreadId();
  // Shared with the callback because a WM_QUIT can end this call while the box is still open. Zero
  // means no answer yet; no button id is zero.
  auto answer = std::make_shared<std::atomic<int>>(0);
  // An owner of another thread is left enabled.
  const bool disableOwner =
      owner && IsWindow(owner) && IsWindowEnabled(owner) && GetWindowThreadProcessId(owner, nullptr) == self;
  if (disableOwner) EnableWindow(owner, FALSE);
  PfRunOnGuiThread([owner, body, title, type, answer, self] {
    OpenBox(owner, body, title, type, [answer, self](int id) {
      *answer = id;
      // Posted after the answer is stored, so the loop that it wakes from GetMessageA finds the
      // answer set.
      PostThreadMessageA(self, WM_NULL, 0, 0);
    });
  });
  MSG msg;
  // The calling thread keeps dispatching, so its other windows go on working while the box is
  // open.
  while (*answer == 0) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // Puts the quit back for the caller's own message loop.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  const int result = answer->load();
  // Still zero if a quit or an error broke the wait; the default button then answers.
  return result ? result : DefaultAnswer(type);
}
