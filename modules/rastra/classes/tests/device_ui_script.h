// What the tests of the library's option dialogs share: a dialog interface
// that runs the test's script in every dialog it shows, the operator's
// typing and choosing in those dialogs, and the stored values the dialogs
// read and write. Everything runs on the thread of the dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bounded_wait.h"
#include "dialog_script.h"
#include "pf/afxwin.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_imageformat.h"

namespace dialog_script {

// The dialog interface, installed for the library's own calls while it
// lives, running `script` in every dialog it shows once the dialog is
// initialised (the script posts its clicks).
class ScriptedUi : public CIDialogDeviceUi {
 public:
  ScriptedUi() { m_previous = CISetDeviceUi(this); }
  ~ScriptedUi() override { CISetDeviceUi(m_previous); }
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  std::function<void(CWnd*)> script;
  std::vector<int> shown;  // the templates shown, in order
  void DialogShown(CWnd* dialog, int templateId) override {
    shown.push_back(templateId);
    if (script) script(dialog);
  }

 private:
  CIDeviceUi* m_previous = nullptr;
};

// Runs the options dialog of `format` for `dataType` under `script`, bounded
// by a watchdog waiting for `what`; the templates shown go to `shown`.
inline void RunOptions(CIOutputFormat& format, int dataType, std::function<void(CWnd*)> script, const char* what,
                       std::vector<int>* shown = nullptr) {
  ScriptedUi ui;
  ui.script = std::move(script);
  suite_test::QuitWatchdog watchdog(what);
  EXPECT_EQ(format.InvokeOptionsDialog(dataType), 1);
  if (shown) *shown = ui.shown;
}

inline HWND Item(CWnd* dialog, int id) { return ::GetDlgItem(dialog->GetSafeHwnd(), id); }

inline std::string Text(HWND window) {
  char text[512] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

inline void Type(CWnd* dialog, int id, const char* text) { ::SetWindowTextA(Item(dialog, id), text); }

inline void Select(CWnd* dialog, int id, int index) {
  ::SendMessageA(Item(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

inline int Selected(CWnd* dialog, int id) {
  return static_cast<int>(::SendMessageA(Item(dialog, id), CB_GETCURSEL, 0, 0));
}

// The entries of combo box `id` as "text=item data".
inline std::vector<std::string> Items(CWnd* dialog, int id) { return ComboItems(Item(dialog, id)); }

// The library's stored settings; -12345 reads as "not stored".
inline void Store(const char* section, const char* key, int value) {
  CIIniStorage* store = rastra_GetGlobalStorage();
  store->SetSection(section);
  store->WriteValue(key, value);
}

inline int Stored(const char* section, const char* key) {
  CIIniStorage* store = rastra_GetGlobalStorage();
  store->SetSection(section);
  int value = -12345;
  store->ReadValue(key, -12345, value);
  return value;
}

}  // namespace dialog_script
