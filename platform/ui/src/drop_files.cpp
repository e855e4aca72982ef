// Files dropped on windows: the names of one drop behind an HDROP in the
// kernel's handle table, so that a finished or unknown handle is refused
// instead of read.
#include "pf/handle.h"
#include "pf/shellapi.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// The names and the point of one drop.
class DroppedFiles : public PfKernelObject {
 public:
  DroppedFiles(std::vector<std::string> names, POINT point, bool inClient)
      : names_(std::move(names)), point_(point), inClient_(inClient) {}
  const std::vector<std::string>& Names() const { return names_; }
  POINT Point() const { return point_; }
  bool InClient() const { return inClient_; }

 private:
  std::vector<std::string> names_;
  POINT point_;
  bool inClient_;
};

// The shared pointer keeps the names alive while a caller reads them, even if the handle is closed
// meanwhile.
std::shared_ptr<DroppedFiles> DropOf(HDROP drop) {
  return PfLookupHandleAs<DroppedFiles>(reinterpret_cast<HANDLE>(drop));
}

}  // namespace

bool WindowAcceptsDrop(HWND hwnd) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  return w && !w->destroying && (w->exStyle & WS_EX_ACCEPTFILES) != 0;
}

// The handle travels to the window in the wParam of WM_DROPFILES, and the receiver ends it with
// DragFinish. If posting fails, no one else knows the handle, so it is closed here.
bool PostDroppedFiles(HWND hwnd, std::vector<std::string> names, QPoint windowPoint) {
  if (names.empty()) return false;
  POINT point{};
  bool inClient = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w || w->destroying || !(w->exStyle & WS_EX_ACCEPTFILES)) return false;
    // From widget to client coordinates: with insets of 4 left and 23 top, (10, 30) becomes (6,
    // 7). A point on the frame leaves inClient false.
    const QPoint client = windowPoint - QPoint(w->insets.left(), w->insets.top());
    point = POINT{client.x(), client.y()};
    inClient = w->ClientRect().contains(client);
  }
  HANDLE handle = PfInsertHandle(std::make_shared<DroppedFiles>(std::move(names), point, inClient));
  if (!handle) return false;
  if (!PostMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) {
    CloseHandle(handle);
    return false;
  }
  return true;
}

}  // namespace pf_ui

using namespace pf_ui;

void DragAcceptFiles(HWND window, BOOL accept) {
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w) return;
    if (accept) {
      w->exStyle |= WS_EX_ACCEPTFILES;
    } else {
      w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
  }
  RequestSync(window);
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  auto files = DropOf(drop);
  if (!files) return 0;
  const auto& names = files->Names();
  // The count request has to come before the range check, which would otherwise refuse it as an
  // index.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  // A null buffer asks for the length in bytes, without a terminator.
  if (!buffer) return static_cast<UINT>(names[index].size());
  return static_cast<UINT>(CopyUtf8Text(names[index], buffer, size));
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  auto files = DropOf(drop);
  if (!files || !point) return FALSE;
  *point = files->Point();
  // The point is filled in either way; FALSE can also mean a drop on the frame.
  return files->InClient() ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  // Looking the handle up as a drop first keeps a handle of another kind, passed by mistake, from
  // being closed.
  if (DropOf(drop)) CloseHandle(reinterpret_cast<HANDLE>(drop));
}
