// The framework's state per thread: the module state in effect, the window
// being created, the message being handled, the data exchange under way and
// the temporary objects of handles.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "pf/afxwin.h"

namespace pf_afx {

struct ThreadState {
  AFX_MODULE_STATE* moduleState = nullptr;  // null: the program's
  CWnd* creating = nullptr;                 // attached at its window's first message
  MSG current{};                            // the message being handled
  HWND lockoutNotify = nullptr;             // a window in UpdateData: its controls' notifications wait
  CWinThread* thread = nullptr;
  CFrameWnd* routingFrame = nullptr;        // CPushRoutingFrame
  std::vector<HCURSOR> waitCursorStack;     // the cursors the wait cursor replaced
  std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWindows;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> tempObjects;
  std::unordered_map<HDC, std::unique_ptr<CDC>> tempDCs;
};

ThreadState& State();

// Deletes the temporary objects.
void CleanTempMaps();

// A temporary object of the wrapper class of the window's class.
std::unique_ptr<CWnd> MakeTemporary(HWND hwnd);

// The creation hook of the controls and dialog classes, and the attaching
// of the window that the calling thread's object is creating.
bool CreateHook(HWND hwnd);
// Attaches `wnd` to `hwnd` and makes the framework's procedure the window's.
void Subclass(CWnd* wnd, HWND hwnd);

// The framework's own module (its resources: the data exchange messages).
HINSTANCE FrameworkModule();

}  // namespace pf_afx
