// The folder chooser: the folders of the folder being browsed in a list
// (".." first, up to the root), the selected folder below it, the caller's
// title and status text, and its callback told of the start and of every
// change of the selection.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg_internal.h"
#include "pf/path.h"

namespace {

using namespace pf_commdlg;

// Doubles as the marker RowPath looks for. No real entry can be mistaken for it, because FillList
// skips names that begin with a dot.
constexpr char kUp[] = "..";

// The state of one run of the chooser. It lives on the stack of SHBrowseForFolderA, and the dialog
// procedure reaches it through the frame's GWLP_USERDATA, so it is valid just as long as the modal
// call lasts.
struct Chooser {
  BROWSEINFOA* info = nullptr;
  HWND frame = nullptr;
  std::string root;      // nothing above it is shown
  std::string browsed;   // the folder whose entries the list shows
  std::string selected;  // the selection
  // The index here is the list box row. The list is created without LBS_SORT and filled in this
  // order, so RowPath can turn a row number straight into a name; sorting the control would break
  // that.
  std::vector<std::string> entries;  // list rows ("..", then names)
  bool notified = false;             // BFFM_SELCHANGED sent at least once
  // Set wherever the dialog is ended, so that WM_INITDIALOG does not announce a selection after
  // the callback has already closed the chooser.
  bool ended = false;
};

// Turns a path given by the callback into an absolute one. A relative path counts from the
// process's current folder, not from the folder being browsed as typed text does in OnOk.
std::string Absolute(const std::string& path) {
  const std::string posix = PfPathToPosix(path.c_str());
  if (!posix.empty() && posix[0] == '/') return posix;
  return PfPathJoin(CurrentFolder().c_str(), posix.c_str());
}

// True when `path` is `root` or lies below it.
bool Within(const std::string& root, const std::string& path) {
  // The general test below looks for a slash right after the root's text, which fails for "/"
  // itself: in "/srv" the character at index 1 is "s".
  if (root == "/") return !path.empty() && path[0] == '/';
  // The slash test keeps out siblings that merely share a prefix. With root "/srv/doc",
  // "/srv/doc/a" has a slash at index 8 and passes, while "/srv/docs" has "s" there and does not.
  // The comparison is purely textual, so callers resolve links and dots first.
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// Without a callback the answer is 0, which OnOk takes as the wish to end the chooser when
// validation fails.
int Callback(Chooser* c, UINT message, LPARAM lParam) {
  if (!c->info->lpfn) return 0;
  return c->info->lpfn(c->frame, message, lParam, c->info->lParam);
}

// Rebuilds the rows for c->browsed and leaves the selection alone, so callers set browsed first
// and call Select afterwards. A folder that cannot be opened gives no names, but the way up is
// still listed below the root.
void FillList(Chooser* c) {
  HWND list = GetDlgItem(c->frame, PF_IDC_BROWSE_TREE);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  c->entries.clear();
  std::vector<std::string> folders, files;
  if (DIR* dir = opendir(c->browsed.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || name[0] == '.') continue;
      const std::string path = PfPathJoin(c->browsed.c_str(), name.c_str());
      if (IsFolder(path)) {
        folders.push_back(name);
      } else if (c->info->ulFlags & BIF_BROWSEINCLUDEFILES) {
        files.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  // Leaving out this row at the root is what stops the user from walking above it.
  if (c->browsed != c->root) c->entries.emplace_back(kUp);
  c->entries.insert(c->entries.end(), folders.begin(), folders.end());
  c->entries.insert(c->entries.end(), files.begin(), files.end());
  for (const std::string& e : c->entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

// Makes `path` the selection; the callback hears of a change.
void Select(Chooser* c, const std::string& path) {
  SetDlgItemTextA(c->frame, PF_IDC_BROWSE_PATH, path.c_str());
  // The path text is refreshed even when nothing changed, since the user may have typed over it.
  // The notified flag lets the very first selection through, although WM_INITDIALOG has already
  // stored the same path in selected.
  if (path == c->selected && c->notified) return;
  c->selected = path;
  // Both fields are set before the callback runs: if it answers with BFFM_SETSELECTIONA for the
  // same path, the nested Select returns early instead of recursing.
  c->notified = true;
  // The item lives for the callback only, as the chooser's own.
  LPITEMIDLIST item = PfShellItemFromPath(path.c_str());
  Callback(c, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
  PfShellFree(item);
}

// Browses `folder` (its entries listed) and selects it.
void Browse(Chooser* c, const std::string& folder) {
  c->browsed = folder;
  FillList(c);
  Select(c, folder);
}

// The path of list row `row`, empty when none.
std::string RowPath(Chooser* c, int row) {
  // LB_GETCURSEL gives -1 when no row is selected, which ends here as an empty path.
  if (row < 0 || row >= static_cast<int>(c->entries.size())) return {};
  const std::string& e = c->entries[static_cast<size_t>(row)];
  if (e == kUp) {
    std::string parent = PfPathFolder(c->browsed.c_str());
    return parent.empty() ? "/" : parent;
  }
  return PfPathJoin(c->browsed.c_str(), e.c_str());
}

// Stores the final path without telling the callback; SHBrowseForFolderA reads it from selected
// once the modal loop has returned.
void Finish(Chooser* c, const std::string& path) {
  c->selected = path;
  c->ended = true;
  EndDialog(c->frame, IDOK);
}

// Accepts the selection or, with BIF_EDITBOX, a path typed over it. Text equal to the selection is
// not checked again; other text must resolve to something inside the root that is a folder, or a
// file when files are included.
void OnOk(Chooser* c) {
  std::string path = c->selected;
  if (c->info->ulFlags & BIF_EDITBOX) {
    const std::string typed = WindowText(GetDlgItem(c->frame, PF_IDC_BROWSE_PATH));
    if (!typed.empty() && typed != c->selected) {
      // Typed relative text counts from the browsed folder: "a/b" typed while browsing "/srv"
      // gives "/srv/a/b".
      const std::string candidate = PfPathToPosix(typed.c_str())[0] == '/'
                                        ? PfPathToPosix(typed.c_str())
                                        : PfPathJoin(c->browsed.c_str(), PfPathToPosix(typed.c_str()).c_str());
      const std::string resolved = Resolved(candidate);
      const bool fits = Within(c->root, resolved) &&
                        (IsFolder(resolved) || ((c->info->ulFlags & BIF_BROWSEINCLUDEFILES) && Exists(resolved)));
      if (!fits) {
        if (c->info->ulFlags & BIF_VALIDATE) {
          // Zero from the callback ends the chooser as cancelled; nonzero
          // keeps it open.
          if (Callback(c, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed.c_str())) == 0) {
            c->ended = true;
            EndDialog(c->frame, IDCANCEL);
          }
        } else {
          MessageBoxA(c->frame, (typed + "\nThe folder does not exist.").c_str(), "Browse for Folder",
                      MB_OK | MB_ICONWARNING);
        }
        return;
      }
      path = resolved;
    }
  }
  if (path.empty()) return;
  Finish(c, path);
}

INT_PTR CALLBACK ChooserProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<Chooser*>(GetWindowLongPtrA(frame, GWLP_USERDATA));
  if (message == WM_INITDIALOG) {
    c = reinterpret_cast<Chooser*>(lParam);
    c->frame = frame;
    // Stored before the callback first runs, because the callback may send BFFM_ messages to the
    // frame and these re-enter this procedure, which needs the chooser.
    SetWindowLongPtrA(frame, GWLP_USERDATA, lParam);
    SetDlgItemTextA(frame, PF_IDC_BROWSE_TITLE, c->info->lpszTitle ? c->info->lpszTitle : "");
    if (!(c->info->ulFlags & BIF_STATUSTEXT)) ShowWindow(GetDlgItem(frame, PF_IDC_BROWSE_STATUS), SW_HIDE);
    if (!(c->info->ulFlags & BIF_EDITBOX)) SendMessageA(GetDlgItem(frame, PF_IDC_BROWSE_PATH), EM_SETREADONLY, TRUE, 0);
    // The list starts at the current folder when it lies in the root, else
    // at the root; the callback may choose another on BFFM_INITIALIZED.
    const std::string current = Resolved(CurrentFolder());
    c->browsed = Within(c->root, current) ? current : c->root;
    c->selected = c->browsed;
    FillList(c);
    SetDlgItemTextA(frame, PF_IDC_BROWSE_PATH, c->selected.c_str());
    Callback(c, BFFM_INITIALIZED, 0);
    // Reports the starting folder unless the callback has already chosen one during
    // BFFM_INITIALIZED; in that case Select has sent the notice.
    if (!c->ended && !c->notified) Select(c, c->selected);
    // Posted rather than called, so that it runs from the modal loop after the dialog has finished
    // starting.
    PostMessageA(frame, WM_PF_SCRIPT, 0, 0);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no chooser stored yet.
  if (!c) return FALSE;
  switch (message) {
    case WM_PF_SCRIPT:
      pf_commdlg::RunDialogScript(frame);
      return TRUE;
    case BFFM_SETSTATUSTEXTA:
      SetDlgItemTextA(frame, PF_IDC_BROWSE_STATUS, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(frame, IDOK), lParam != 0);
      return TRUE;
    case BFFM_SETSELECTIONA: {
      if (!lParam) return TRUE;
      std::string path;
      // A nonzero wParam means lParam is a path text; zero means it is an item list, which must
      // first be turned into a path. Both are resolved because Within compares text.
      if (wParam) {
        path = Resolved(Absolute(reinterpret_cast<LPCSTR>(lParam)));
      } else {
        char buffer[MAX_PATH];
        if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), buffer)) return TRUE;
        path = Resolved(buffer);
      }
      // A selection outside the root or of nothing is ignored.
      if (!Within(c->root, path)) return TRUE;
      if (IsFolder(path)) {
        Browse(c, path);
      } else if ((c->info->ulFlags & BIF_BROWSEINCLUDEFILES) && Exists(path)) {
        // A file is shown by listing its folder and selecting the file itself. That folder cannot
        // lie above the root, since the root is a folder and the file is strictly below it.
        std::string folder = PfPathFolder(path.c_str());
        c->browsed = folder.empty() ? "/" : folder;
        FillList(c);
        Select(c, path);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          OnOk(c);
          return TRUE;
        case IDCANCEL:
          c->ended = true;
          EndDialog(frame, IDCANCEL);
          return TRUE;
        case PF_IDC_BROWSE_TREE: {
          const int row = static_cast<int>(SendMessageA(GetDlgItem(frame, PF_IDC_BROWSE_TREE), LB_GETCURSEL, 0, 0));
          const std::string path = RowPath(c, row);
          if (path.empty()) return TRUE;
          // A single click selects without changing the list, so clicking ".." selects the parent
          // folder; a double click enters a folder and does nothing for a file.
          if (code == LBN_SELCHANGE) {
            Select(c, path);
          } else if (code == LBN_DBLCLK && IsFolder(path)) {
            Browse(c, path);
          }
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// The name shown for a chosen path: its last part, "/" for the root.
std::string DisplayName(const std::string& path) {
  const std::string name = PfPathFileName(path.c_str());
  return name.empty() ? path : name;
}

}  // namespace

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  Chooser c;
  c.info = info;
  c.root = "/";
  if (info->pidlRoot) {
    char root[MAX_PATH];
    // A root that has no path or is not a folder fails the call before any dialog opens.
    if (!SHGetPathFromIDListA(info->pidlRoot, root) || !IsFolder(root)) return nullptr;
    c.root = Resolved(root);
  }
  const PfDialogItemResource items[] = {
      {PF_IDC_BROWSE_TITLE, "STATIC", "", 0, kStaticStyle, 0, 7, 6, 198, 16, 0},
      {PF_IDC_BROWSE_STATUS, "STATIC", "", 0, kStaticStyle, 0, 7, 24, 198, 8, 0},
      {PF_IDC_BROWSE_TREE, "LISTBOX", "", 0,
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 34, 198, 100, 0},
      {PF_IDC_BROWSE_PATH, "EDIT", "", 0, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 138,
       198, 12, 0},
      {IDOK, "BUTTON", "OK", 0, kButtonStyle | BS_DEFPUSHBUTTON, 0, 95, 156, 52, 14, 0},
      {IDCANCEL, "BUTTON", "Cancel", 0, kButtonStyle, 0, 153, 156, 52, 14, 0},
  };
  const PfDialogResource frame = pf_commdlg::ModalFrame("Browse for Folder", 212, 177, items);
  const INT_PTR result =
      PfDialogBoxIndirect(nullptr, &frame, info->hwndOwner, &ChooserProc, reinterpret_cast<LPARAM>(&c));
  if (result != IDOK) return nullptr;
  if (info->pszDisplayName) {
    const std::string name = DisplayName(c.selected);
    // The caller's buffer is taken to hold MAX_PATH bytes, so a longer name is cut to leave room
    // for the terminating zero.
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, name.data(), n);
    info->pszDisplayName[n] = '\0';
  }
  info->iImage = 0;
  return PfShellItemFromPath(c.selected.c_str());
}
