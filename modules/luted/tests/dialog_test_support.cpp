/*
 * Plays a user's typing and leaving of an edit by sending the dialog the edit's WM_COMMAND
 * notifications; SendMessage returns after the dialog has handled them.
 */
#include "dialog_test_support.h"

namespace luted_test {

void TypeText(HWND dialog, int id, const char* text) {
  HWND edit = ::GetDlgItem(dialog, id);
  ::SetWindowTextA(edit, text);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
}

void LeaveEdit(HWND dialog, int id) {
  HWND edit = ::GetDlgItem(dialog, id);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

}  // namespace luted_test
