// What CXCommon does to a window and its child controls, on window handles:
// reading and setting their texts, and storing, restoring and setting their
// enabled states. Each child is addressed by its handle, so that controls
// sharing an id (the labels of a dialog usually all have -1) are each
// handled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "pf/ui.h"
#include "window_texts.h"

namespace basekit {

// The child windows of `window` in Z order (its top child, then each next).
std::vector<HWND> ChildWindows(HWND window);

// A window's whole text.
std::string GetText(HWND window);

// The title of `window` and the id, dialog code and text of each child; the
// children's handles, in the same order, go to `children`.
WindowTexts ReadWindowTexts(HWND window, std::vector<HWND>* children);

// Sets the title (with `setTitle`) and the texts of the children that take
// part in translation.
void ApplyWindowTexts(HWND window, const WindowTexts& texts, const std::vector<HWND>& children, bool setTitle);

// Enabled states of child windows, stored once and restored once.
class ControlStates {
 public:
  // Stores the enabled state of every child; false (and the stored states
  // kept) while states are stored already.
  bool Store(HWND window);
  // Enables or disables every stored child that still exists as stored,
  // then forgets the states.
  void Restore();
  void Clear() { m_states.clear(); }
  bool Empty() const { return m_states.empty(); }

 private:
  std::map<HWND, bool> m_states;
};

// Enables or disables every child of `window`.
void EnableChildren(HWND window, bool enable);

// What the mouse hook of the modeless windows does with one message: a move
// or a press or release of the left, right or middle button (WM_MOUSEMOVE to
// WM_MBUTTONUP, without the double clicks), retrieved for removal, goes as a
// message record (the window under the mouse, the message, the position in
// its client area and on the screen, the message time) to the
// PreTranslateMessage of each registered window in turn; true when one took
// it (the message is then swallowed).
bool OfferMouseToModeless(int code, WPARAM message, const MOUSEHOOKSTRUCT* info);

}  // namespace basekit
