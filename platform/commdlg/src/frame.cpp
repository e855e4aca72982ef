// What the layer's own dialogs share: the template of their modal frame, the
// text of their controls and the file system checks of the file dialogs and
// the folder chooser.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "commdlg_internal.h"

namespace pf_commdlg {

PfDialogResource ModalFrame(const char* caption, short cx, short cy, DWORD exStyle, const PfDialogItemResource* items,
                            UINT itemCount) {
  PfDialogResource frame{};
  // The dialog font of the platform's own dialogs, which the dialog manager
  // sizes to the dialog units.
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  frame.pointSize = 8;
  frame.exStyle = exStyle;
  frame.cx = cx;
  frame.cy = cy;
  frame.caption = caption;
  frame.className = "";
  frame.faceName = "MS Shell Dlg";
  frame.extended = TRUE;
  frame.items = items;
  frame.itemCount = itemCount;
  return frame;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  GetWindowTextA(window, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer)) return buffer;
  return path;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

}  // namespace pf_commdlg
