/*
 * Asks for one existing file through the platform's open dialog; a cancelled or failed dialog
 * leaves `path` unchanged, and a starting name too long for the MAX_PATH buffer is cut.
 */
#include "dialogs/open_file_name.h"

#include <cstdio>

#include "pf/commdlg.h"

bool AskOpenFileName(HWND owner, const char* filter, const char* defaultExtension, CString& path) {
  char file[MAX_PATH] = {};
  std::snprintf(file, sizeof file, "%s", static_cast<const char*>(path));
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = defaultExtension;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!::GetOpenFileNameA(&ofn)) return false;
  path = file;
  return true;
}
