/*
 * Looks a message up in the module's string table, treating an empty entry as missing, and shows
 * it.
 */
#include "views/view_notice.h"

namespace qiv {

CString LoadQivString(UINT id, LPCSTR fallback) {
  CString text;
  if (!PfAfxLoadString(id, &text, PfThisModule()) || text.IsEmpty()) text = fallback;
  return text;
}

int ShowViewNotice(UINT stringId, LPCSTR fallback) {
  AfxMessageBox(LoadQivString(stringId, fallback), MB_OK);
  return 1;
}

}  // namespace qiv
