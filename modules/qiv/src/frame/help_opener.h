// Opens a help file through the desktop and explains a failure with the
// message of its shell result.
#pragma once

#include "pf/afxwin.h"

namespace qiv {

// The message for a shell result of 32 or less; null for results that show
// nothing.
const char* ShellFailureText(INT_PTR result);

// Opens `path` (Windows-style, relative to the current folder, or absolute)
// with the verb "open"; the file is looked up without regard to case. A
// failure shows its message. Returns the shell result.
INT_PTR OpenHelpFile(HWND owner, LPCSTR path);

}  // namespace qiv
