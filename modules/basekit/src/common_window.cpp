/*
 * Reads and sets the texts and enabled states of a window's direct children by handle.
 * ReadWindowTexts takes one snapshot of the child list, so its text records and the handles it
 * gives out share an order. ApplyWindowTexts pairs the two again by index alone, so callers must
 * not reorder either list between the calls.
 */
#include "common_window.h"

namespace basekit {

std::vector<HWND> ChildWindows(HWND window) {
  std::vector<HWND> children;
  if (!window) return children;
  for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
  return children;
}

std::string GetText(HWND window) {
  // GetWindowTextA counts the terminator in the buffer size, hence the extra character: a text of
  // 5 gets a buffer of 6, and n = 5 trims it again.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  const int n = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

WindowTexts ReadWindowTexts(HWND window, std::vector<HWND>* children) {
  WindowTexts texts;
  texts.title = GetText(window);
  std::vector<HWND> handles = ChildWindows(window);
  for (HWND child : handles) {
    const auto code = static_cast<UINT>(SendMessageA(child, WM_GETDLGCODE, 0, 0));
    texts.controls.push_back(ControlText{GetDlgCtrlID(child), code, GetText(child)});
  }
  if (children) *children = std::move(handles);
  return texts;
}

void ApplyWindowTexts(HWND window, const WindowTexts& texts, const std::vector<HWND>& children, bool setTitle) {
  if (setTitle) SetWindowTextA(window, texts.title.c_str());
  // Stops at the shorter list, so texts with fewer records leave the remaining children alone.
  for (std::size_t i = 0; i < children.size() && i < texts.controls.size(); ++i) {
    const ControlText& control = texts.controls[i];
    if (TakesPartInTranslation(control.dialogCode) && IsWindow(children[i])) {
      SetWindowTextA(children[i], control.text.c_str());
    }
  }
}

bool ControlStates::Store(HWND window) {
  if (!m_states.empty()) return false;
  for (HWND child : ChildWindows(window)) m_states[child] = IsWindowEnabled(child) != FALSE;
  return true;
}

void ControlStates::Restore() {
  for (const auto& [child, enabled] : m_states) {
    // Handles are kept across time, so a child destroyed since Store is skipped.
    if (IsWindow(child)) EnableWindow(child, enabled ? TRUE : FALSE);
  }
  m_states.clear();
}

void EnableChildren(HWND window, bool enable) {
  for (HWND child : ChildWindows(window)) EnableWindow(child, enable ? TRUE : FALSE);
}

}  // namespace basekit
