// Opening a document with the desktop's program for it, and files dropped
// on windows from the desktop.
#pragma once

#include "pf/ui.h"
#include "pf_ui_export.h"

// ShellExecuteA's results of 32 and below (above 32: launched).
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Opens `file` (relative to `folder` when given, else to the current
// folder) with the desktop's program for it: verb "open" (or null) only,
// others give SE_ERR_NOASSOC. The file is checked first: SE_ERR_PNF when
// `folder` or the file's folder is missing, SE_ERR_FNF when the file is,
// SE_ERR_ACCESSDENIED when it cannot be read. Then xdg-open (found on PATH)
// runs with the file's absolute path as its one argument, never through a
// shell; `parameters` and `show` are not passed on. The call waits a
// bounded time for xdg-open: one still running has launched the program;
// its exit codes for no handler or a failed action, or no xdg-open at all,
// give SE_ERR_NOASSOC. xdg-open is reaped either way. The result is a code
// in the HINSTANCE, as the callers compare it: above 32 for a launch.
PF_UI_API HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                  INT show);

// Files dropped on a window. A window that accepts them (DragAcceptFiles,
// the extended style WS_EX_ACCEPTFILES) gets one posted WM_DROPFILES for
// each drop of local files from the desktop, its wParam the HDROP of the
// names; a window that does not accept them gets nothing (the drop goes to
// the nearest ancestor that does). The HDROP stays valid until DragFinish;
// the default window procedure calls that for an unhandled WM_DROPFILES.
PF_DECLARE_HANDLE(HDROP);

PF_UI_API void DragAcceptFiles(HWND window, BOOL accept);
// Index 0xFFFFFFFF: the number of names. A null buffer: the length of name
// `index` in bytes, without the terminating null. Otherwise copies the
// name (UTF-8) into `buffer`, at most `size` - 1 bytes and never a
// character in part, with a terminating null, and returns the bytes
// copied. 0 for a bad handle or index.
PF_UI_API UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the client coordinates of the window; TRUE when it lies
// in the client area.
PF_UI_API BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Releases the names; the handle is invalid from then on.
PF_UI_API void DragFinish(HDROP drop);
