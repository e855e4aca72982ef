// What the dialog tests share: dialogs whose operator is a script run once
// the dialog is initialised, scripted message boxes, and the operator's
// clicks and looks at the controls. Everything here runs on the thread of
// the dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"

namespace dialog_script {

using suite_test::ScriptedMessageBoxes;

// Clicks a button of a dialog the way the operator does (the control sends
// its BN_CLICKED to the dialog).
inline void Click(HWND dialog, int id) {
  HWND button = ::GetDlgItem(dialog, id);
  ASSERT_NE(button, nullptr) << "no control " << id;
  ::SendMessageA(button, BM_CLICK, 0, 0);
}

inline void PostCommand(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Posts the BN_CLICKED of button `id` to `dialog` (from a script that runs
// before the dialog's modal loop takes its messages).
inline void PostClick(CWnd* dialog, int id) { dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The entries of a combo box as "text=item data".
inline std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    const auto data = ::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    items.push_back(std::string(text) + "=" + std::to_string(data));
  }
  return items;
}

inline std::string ItemText(HWND dialog, int id) {
  char buffer[1024] = {};
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// The control's own visibility: while a dialog initialises it is not shown
// yet, so IsWindowVisible would be false for every control then.
inline bool Visible(HWND dialog, int id) {
  return (::GetWindowLongPtrA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// A dialog class whose OnInitDialog runs the test's script after its own.
template <typename Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void(Scripted*)> script;
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    if (script) script(this);
    return result;
  }
};

}  // namespace dialog_script
