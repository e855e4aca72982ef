// Drives a dialog that the code under test makes and runs itself: a timer of
// this thread, firing inside the dialog's modal loop, hands the active window
// to the test's script once it is shown.
#pragma once

#include <functional>
#include <utility>

#include "pf/afxwin.h"

namespace dialog_script {

class ActiveDialogScript {
 public:
  // `script` gets the active window each time it is asked for one (every
  // timer tick while `Arm` is in force) until it returns true.
  explicit ActiveDialogScript(std::function<bool(HWND)> script) : m_script(std::move(script)) {
    s_current = this;
    m_timer = ::SetTimer(nullptr, 0, 10, &ActiveDialogScript::Tick);
  }
  ~ActiveDialogScript() {
    ::KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  ActiveDialogScript(const ActiveDialogScript&) = delete;
  ActiveDialogScript& operator=(const ActiveDialogScript&) = delete;

  // How many dialogs the script has finished with.
  int done = 0;
  // Hands the next dialog shown to the script (once it has finished with
  // one, it waits for this).
  void Arm() { m_armed = true; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ActiveDialogScript* self = s_current;
    if (!self || !self->m_armed || self->m_running) return;
    HWND window = ::GetActiveWindow();
    if (!window || !::IsWindowVisible(window)) return;
    self->m_running = true;  // the script may pump messages
    const bool finished = self->m_script(window);
    self->m_running = false;
    if (finished) {
      ++self->done;
      self->m_armed = false;
    }
  }
  static inline ActiveDialogScript* s_current = nullptr;
  std::function<bool(HWND)> m_script;
  UINT_PTR m_timer = 0;
  bool m_armed = true;
  bool m_running = false;
};

}  // namespace dialog_script
