// Support of the file dialogs' tests: a temp folder of their own, a script
// run on the dialog's frame inside its modal loop, and the frame's buttons
// and fields driven through their messages.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bounded_wait.h"
#include "commdlg_internal.h"
#include "pf/commdlg.h"
#include "temp_folder.h"

namespace commdlg_test {

// A fresh folder under the test's temp folder.
using suite_test::TempFolder;

// Runs `script` on the dialog's frame once it runs; a watchdog ends the
// modal loop should the script leave the dialog open.
class Scripted {
 public:
  explicit Scripted(std::function<void(HWND)> script, std::string what = "the scripted file dialog to end")
      : watchdog_(std::move(what)) {
    pf_commdlg::SetDialogScript([this, script = std::move(script)](HWND frame) {
      ++runs;
      script(frame);
    });
  }
  ~Scripted() { pf_commdlg::SetDialogScript(nullptr); }
  int runs = 0;

 private:
  suite_test::QuitWatchdog watchdog_;
};

// The frame's file name field, its OK and Cancel buttons and its type list,
// driven as a user's input would.
inline void Type(HWND frame, const std::string& name) { SetDlgItemTextA(frame, edt1, name.c_str()); }
inline void PressOk(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
inline void PressCancel(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
inline void ChooseType(HWND frame, int index) {
  HWND combo = GetDlgItem(frame, cmb1);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(frame, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

}  // namespace commdlg_test
