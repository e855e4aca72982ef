// What the tests of the scan control's dialogs read back: a string of the
// module's resources and the text of a dialog's control or window.
#pragma once

#include <string>

#include "pf/cstring.h"
#include "pf/ui.h"

namespace scan_dialogs_test {

inline std::string StringResource(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(static_cast<const char*>(text));
}

inline std::string ItemText(HWND dialog, int id) {
  char buffer[1024] = {};
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

inline std::string WindowText(HWND window) {
  char buffer[1024] = {};
  ::GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

}  // namespace scan_dialogs_test
