// The OK message box by which a view explains why its tab cannot be used:
// the text of the string table, or the built-in English text when the
// string is missing.
#pragma once

#include "pf/afxwin.h"

namespace qiv {

// Shows the notice and returns 1.
int ShowViewNotice(UINT stringId, LPCSTR fallback);

// The string `id` of the program's string table, or `fallback`.
CString LoadQivString(UINT id, LPCSTR fallback);

}  // namespace qiv
