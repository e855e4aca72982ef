// The table behind every window handle: the windows and classes of the
// process under one lock, the lookup of a handle, and the thread that owns a
// window.
#include <unistd.h>

#include <string>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

RegistryData& Registry() {
  static auto* data = new RegistryData;
  return *data;
}

std::string LowerName(const char* name) {
  std::string s(name ? name : "");
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::shared_ptr<Window> FindLocked(HWND hwnd) {
  auto& windows = Registry().windows;
  auto it = windows.find(hwnd);
  if (it == windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

std::shared_ptr<Window> Find(HWND hwnd) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

}  // namespace pf_ui

using namespace pf_ui;

BOOL IsWindow(HWND window) {
  if (window == kDesktop) return TRUE;
  Lock lock(Registry().mutex);
  return FindLocked(window) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  auto w = Find(window);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}
