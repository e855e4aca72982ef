// The system's open-file dialog for one existing file, as the luted dialogs
// ask for LUT and palette files.
#pragma once

#include "pf/cstring.h"
#include "pf/ui.h"

// Shows the dialog over `owner` with `filter` (pairs of name and pattern,
// each ending in a null, the list in a second null), the default extension
// (null for none) and `path` as the starting name, the read-only box hidden.
// True with the chosen file in `path`.
bool AskOpenFileName(HWND owner, const char* filter, const char* defaultExtension, CString& path);
