// The open and save-as dialogs: a frame of standard controls, and the
// caller's child dialog (template and hook) laid out around them.
#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "commdlg_internal.h"
#include "pf/path.h"

namespace {

using namespace pf_commdlg;

// Size of the standard controls' area in dialog units.
constexpr short kStdWidth = 276;
// Layout maps this size to pixels, and RunFileDialog builds the frame with it, so it has to cover
// the control positions listed there: the Help button, for example, ends at 142 + 14 = 156.
constexpr short kStdHeight = 158;

// State of one dialog run. It lives on RunFileDialog's stack for as long as the modal loop runs.
// FrameProc reaches it through GWLP_USERDATA and ChildProc through t_children.
struct FileDialog {
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  HWND frame = nullptr;
  HWND child = nullptr;
  std::string folder;  // absolute, without a trailing '/' (but "/" itself)
  // OnOk overwrites the patterns of the current pair when a wildcard is typed, so these can differ
  // from what the caller passed.
  std::vector<std::pair<std::string, std::string>> filters;  // text, patterns
  // Zero-based index into filters, while nFilterIndex in the caller's structure counts from one.
  // It stays 0 when there are no filters, so test it against filters.size() before indexing.
  int type = 0;
  std::string defExt;
  // Row i of lst1 is entries[i]. This holds because FillList adds the rows in this order and the
  // list box style has no LBS_SORT.
  std::vector<std::string> entries;  // list rows: folders end in '/'
  std::string notifyFile;            // pszFile of the notifications
  // Stays 0 when the user cancels, which is how RunFileDialog tells a cancel from a failure.
  DWORD error = 0;
  // A private copy, so that CreateChild can change style and position without writing to the
  // caller's template.
  PfDialogResource childTemplate{};
};

// Maps the child window to its dialog. ChildProc adds the entry at WM_INITDIALOG and drops it at
// WM_NCDESTROY. A window's messages arrive on the thread that created it, so a map per thread
// needs no lock.
thread_local std::map<HWND, FileDialog*> t_children;

// The filter pairs of a double-NUL list.
std::vector<std::pair<std::string, std::string>> ParseFilters(const char* filter) {
  // Walks text and pattern strings in turn: "Text\0*.txt\0All\0*.*\0\0" gives (Text, *.txt) and
  // (All, *.*). A null filter gives an empty list.
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  while (*filter) {
    std::string text = filter;
    filter += text.size() + 1;
    // A text with no pattern string behind it is dropped. The empty string here is the list's end,
    // and stepping past it would read beyond the caller's data.
    if (!*filter) break;
    std::string patterns = filter;
    filter += patterns.size() + 1;
    out.emplace_back(std::move(text), std::move(patterns));
  }
  return out;
}

bool MatchesPatterns(const std::string& patterns, const std::string& name) {
  // A type without patterns, or a dialog without filters, shows every file.
  if (patterns.empty()) return true;
  size_t start = 0;
  // The last pattern sets start to size + 1, which ends the loop. With a trailing ';' one more
  // round runs on an empty pattern, which the test below skips.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    pattern.erase(0, pattern.find_first_not_of(' '));
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    // "*.*" is answered here because fnmatch would want a real dot and so refuse a name such as
    // "Makefile".
    if (pattern == "*.*" || pattern == "*") return true;
    // FNM_CASEFOLD lets "*.TXT" match "readme.txt".
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The first extension of a pattern list ("*.tif;*.tiff" -> "tif"), empty for
// wildcards.
std::string PatternExtension(const std::string& patterns) {
  // Without a ';' this is npos, and substr then takes the whole list. For "*.tif;*.tiff" it is 5,
  // the first pattern is "*.tif", and the text after its last dot is "tif".
  const size_t end = patterns.find(';');
  const std::string first = patterns.substr(0, end);
  const size_t dot = first.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = first.substr(dot + 1);
  // "*.*" leaves "*" here, which is no extension to append, so WithDefaultExtension falls back to
  // the default one.
  if (ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

// Sends one CDN_ notification to the child and waits for the answer. Without a live child the
// result is 0, which OnOk reads as consent. The structure is on the stack and pszFile points into
// notifyFile, so the receiver can use both only during the call.
LRESULT Notify(FileDialog* d, UINT code) {
  if (!d->child || !IsWindow(d->child)) return 0;
  OFNOTIFYA n{};
  n.hdr.hwndFrom = d->frame;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = d->ofn;
  n.pszFile = d->notifyFile.empty() ? nullptr : d->notifyFile.data();
  return SendMessageA(d->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Fills the folder box with the current folder and its parents, root first: for "/a/b" the rows
// are "/", "/a" and "/a/b", and the last is selected. Each row holds a full path, so FrameProc can
// pass the chosen text straight to ChangeFolder.
void FillFolders(FileDialog* d) {
  HWND combo = GetDlgItem(d->frame, cmb2);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chain;
  std::string f = d->folder;
  for (;;) {
    chain.push_back(f);
    if (f == "/" || f.empty()) break;
    std::string parent = PfPathFolder(f.c_str());
    // Stops when the parent is no shorter step up, which would otherwise loop forever.
    if (parent.empty() || parent == f) break;
    f = parent;
  }
  std::reverse(chain.begin(), chain.end());
  for (const std::string& c : chain) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
  // Selecting by message sends no CBN_SELCHANGE, so this does not lead back into ChangeFolder.
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chain.size() - 1), 0);
}

// Rebuilds entries and the list box together from folder and the current type. A folder that
// cannot be opened leaves both empty, with no message.
void FillList(FileDialog* d) {
  HWND list = GetDlgItem(d->frame, lst1);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  d->entries.clear();
  std::vector<std::string> folders, files;
  if (DIR* dir = opendir(d->folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // Names with a leading dot count as hidden and show only with OFN_FORCESHOWHIDDEN.
      if (name[0] == '.' && !(d->ofn->Flags & OFN_FORCESHOWHIDDEN)) continue;
      const std::string path = PfPathJoin(d->folder.c_str(), name.c_str());
      if (IsFolder(path)) {
        // The patterns do not apply to folders, so the user can still move around under any type.
        // The added '/' is what marks a row as a folder for the other functions; a file name
        // cannot contain one.
        folders.push_back(name + "/");
      } else {
        const std::string patterns =
            d->type < static_cast<int>(d->filters.size()) ? d->filters[static_cast<size_t>(d->type)].second : "";
        if (MatchesPatterns(patterns, name)) files.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  // Folders come first, then files, each group sorted by byte value, so upper case letters precede
  // lower case ones.
  d->entries = folders;
  d->entries.insert(d->entries.end(), files.begin(), files.end());
  for (const std::string& e : d->entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

void ChangeFolder(FileDialog* d, const std::string& folder) {
  // The folder must be set before the two fill calls, which read it. The notification goes last,
  // so the child finds the new rows in place. The name field is left alone; callers clear it where
  // needed.
  d->folder = Resolved(folder);
  FillFolders(d);
  FillList(d);
  Notify(d, CDN_FOLDERCHANGE);
}

// The names typed in the name field: one, or several in double quotes when
// several may be chosen.
std::vector<std::string> TypedNames(FileDialog* d, const std::string& text) {
  std::vector<std::string> names;
  if ((d->ofn->Flags & OFN_ALLOWMULTISELECT) && text.find('"') != std::string::npos) {
    size_t pos = 0;
    // Takes the text between each pair of quotes: "a.txt" "b.txt" has quotes at 0 and 6, giving
    // a.txt, and the search goes on at 7. Text outside quotes is ignored, and an unpaired last
    // quote ends the scan.
    while ((pos = text.find('"', pos)) != std::string::npos) {
      const size_t end = text.find('"', pos + 1);
      if (end == std::string::npos) break;
      if (end > pos + 1) names.push_back(text.substr(pos + 1, end - pos - 1));
      pos = end + 1;
    }
    return names;
  }
  // Without quotes the whole field is one name, inner spaces included, so "my file.txt" needs no
  // quoting. Only spaces at the ends go, and a blank field gives no name at all.
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name.erase(0, name.find_first_not_of(' '));
  if (!name.empty()) names.push_back(name);
  return names;
}

// Relative names are taken from the folder shown in the dialog, not from the process's current
// folder.
std::string FullPath(FileDialog* d, const std::string& name) {
  const std::string posix = PfPathToPosix(name.c_str());
  if (!posix.empty() && posix[0] == '/') return posix;
  return PfPathJoin(d->folder.c_str(), posix.c_str());
}

std::string WithDefaultExtension(FileDialog* d, const std::string& path) {
  // An extension the user typed is kept, and without a default extension nothing is ever added,
  // even when the current type names one.
  if (d->defExt.empty() || !PfPathExtension(path.c_str()).empty()) return path;
  // When opening, an existing file without an extension, such as "Makefile", is meant as typed.
  if (!d->save && Exists(path)) return path;
  // The current type's own extension when it names one, else the default.
  std::string ext;
  if (d->type < static_cast<int>(d->filters.size())) ext = PatternExtension(d->filters[static_cast<size_t>(d->type)].second);
  // With default "txt", "/d/report" becomes "/d/report.csv" under the type "*.csv", and
  // "/d/report.txt" under "*.*".
  return path + "." + (ext.empty() ? d->defExt : ext);
}

// Copies the selected files into the name field, in the quoted form that TypedNames splits again
// when there are several. OnOk works from that field and not from the list.
void SetSelectionFromList(FileDialog* d) {
  HWND list = GetDlgItem(d->frame, lst1);
  std::vector<std::string> names;
  // The row count is checked against entries as well, so that a mismatch between the two cannot
  // index past the vector.
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count && i < static_cast<int>(d->entries.size()); ++i) {
    const bool selected = (d->ofn->Flags & OFN_ALLOWMULTISELECT)
                              ? SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0
                              : SendMessageA(list, LB_GETCURSEL, 0, 0) == i;
    const std::string& e = d->entries[static_cast<size_t>(i)];
    if (selected && e.back() != '/') names.push_back(e);
  }
  // With only folders selected the field keeps its text and the child gets no notification.
  if (names.empty()) return;
  std::string text;
  if (names.size() == 1) {
    text = names[0];
  } else {
    for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
  }
  SetDlgItemTextA(d->frame, edt1, text.c_str());
  // The notification carries only the first selected file, as a full path. It must be stored
  // before Notify, which points into it.
  d->notifyFile = PfPathJoin(d->folder.c_str(), names[0].c_str());
  Notify(d, CDN_SELCHANGE);
}

// True only for the button given in yes, so closing a yes/no question in another way counts as a
// refusal. Callers that show a plain notice ignore the result.
bool Ask(FileDialog* d, const std::string& text, UINT type, int yes) {
  const char* caption = d->ofn->lpstrTitle ? d->ofn->lpstrTitle : (d->save ? "Save As" : "Open");
  return MessageBoxA(d->frame, text.c_str(), caption, type) == yes;
}

// Writes the result into the caller's structure and ends the dialog. It needs at least one path.
// One path is returned whole; several are returned as the folder followed by bare names, each
// ending in a NUL.
void Finish(FileDialog* d, const std::vector<std::string>& paths) {
  OPENFILENAMEA* ofn = d->ofn;
  std::string folder;
  std::vector<std::string> names;
  if (paths.size() == 1) {
    names.push_back(paths[0]);
  } else {
    folder = d->folder;
    for (const std::string& p : paths) names.push_back(PfPathFileName(p.c_str()));
  }
  // The null buffer makes this a measuring call; the same arguments write the data further down.
  const size_t needed = PfBuildMultiSelection(folder, names, nullptr, 0);
  // A single path is NUL-terminated; its second NUL is needed only for the
  // multiple-selection format.
  const size_t room = paths.size() == 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT) ? needed - 1 : needed;
  // For the single path "/tmp/a.txt" room is 11, ten characters and one NUL. If the buffer is too
  // small, its first two bytes receive the needed size, low byte first: 300 becomes 0x2C, 0x01.
  // Sizes above 65535 are reported as 65535.
  if (!ofn->lpstrFile || ofn->nMaxFile < room) {
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      const unsigned value = room > 0xFFFF ? 0xFFFFu : static_cast<unsigned>(room);
      ofn->lpstrFile[0] = static_cast<char>(value & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>((value >> 8) & 0xFF);
    }
    d->error = FNERR_BUFFERTOOSMALL;
    // Any result but IDOK makes RunFileDialog return FALSE and publish d->error.
    EndDialog(d->frame, IDABORT);
    return;
  }
  if (room == needed) {
    PfBuildMultiSelection(folder, names, ofn->lpstrFile, ofn->nMaxFile);
  } else {
    std::memcpy(ofn->lpstrFile, paths[0].c_str(), room);
  }
  const std::string& first = paths.size() == 1 ? paths[0] : folder;
  if (paths.size() == 1) {
    const std::string name = PfPathFileName(first.c_str());
    const size_t offset = first.size() - name.size();
    // In "/tmp/a.txt" the name starts at offset 5 and the extension at 5 + 1 + 1 = 7. Without a
    // dot the extension offset is the path's length, where the NUL stands. Both are capped to fit
    // a WORD.
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(offset, 0xFFFF));
    const size_t dot = name.rfind('.');
    ofn->nFileExtension =
        static_cast<WORD>(std::min<size_t>(dot == std::string::npos ? first.size() : offset + dot + 1, 0xFFFF));
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
      // A title longer than the buffer is cut, with one byte kept for the NUL; this does not fail
      // the dialog.
      const size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
      std::memcpy(ofn->lpstrFileTitle, name.data(), n);
      ofn->lpstrFileTitle[n] = '\0';
    }
  } else {
    // The first name follows the folder and its NUL, so "/tmp" gives 5. There is no single
    // extension to point at.
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(folder.size() + 1, 0xFFFF));
    ofn->nFileExtension = 0;
  }
  ofn->nFilterIndex = d->filters.empty() ? 0 : static_cast<DWORD>(d->type + 1);
  // With the check box hidden, the caller's OFN_READONLY is left as it was.
  if (!(ofn->Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(d->frame, chx1) == BST_CHECKED) {
      ofn->Flags |= OFN_READONLY;
    } else {
      ofn->Flags &= ~OFN_READONLY;
    }
  }
  EndDialog(d->frame, IDOK);
}

// Handles the Open or Save button and a double click on a file. A blank field enters the selected
// folder, a folder name is entered, a wildcard filters the list, and anything else is checked,
// offered to the child and passed to Finish. Every early return leaves the dialog open.
void OnOk(FileDialog* d) {
  const std::string text = WindowText(GetDlgItem(d->frame, edt1));
  std::vector<std::string> names = TypedNames(d, text);
  if (names.empty()) {
    // A folder chosen in the list is entered.
    HWND list = GetDlgItem(d->frame, lst1);
    const int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (sel >= 0 && sel < static_cast<int>(d->entries.size()) && d->entries[static_cast<size_t>(sel)].back() == '/') {
      ChangeFolder(d, PfPathJoin(d->folder.c_str(), d->entries[static_cast<size_t>(sel)].c_str()));
    }
    return;
  }
  if (names.size() == 1) {
    const std::string path = FullPath(d, names[0]);
    // This comes before the extension is added; otherwise typing the folder "docs" could turn into
    // "docs.txt".
    if (IsFolder(path)) {
      SetDlgItemTextA(d->frame, edt1, "");
      ChangeFolder(d, path);
      return;
    }
    if (names[0].find_first_of("*?") != std::string::npos) {
      // A pattern typed in the name field filters the list.
      if (d->type < static_cast<int>(d->filters.size())) {
        // The typed pattern replaces the current type's patterns for the rest of this dialog,
        // while the text in the type box stays the same.
        d->filters[static_cast<size_t>(d->type)].second = PfPathFileName(names[0].c_str());
      } else {
        d->filters.emplace_back(names[0], PfPathFileName(names[0].c_str()));
      }
      FillList(d);
      return;
    }
  }
  std::vector<std::string> paths;
  // From here on the paths are absolute and carry their final extension, so the checks, the
  // prompts and the result concern the same file.
  for (const std::string& name : names) paths.push_back(WithDefaultExtension(d, FullPath(d, name)));
  // Paths are checked one after another, and the first failure or refusal drops the whole choice.
  // OFN_NOVALIDATE skips the prompts as well as the existence checks.
  if (!(d->ofn->Flags & OFN_NOVALIDATE)) {
    for (const std::string& path : paths) {
      const std::string folder = PfPathFolder(path.c_str());
      if ((d->ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder.empty() ? "/" : folder)) {
        Ask(d, path + "\nThe path does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING, IDOK);
        return;
      }
      if ((d->ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
        Ask(d, path + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING, IDOK);
        return;
      }
      // The existence test precedes Ask in the condition, so the question appears only when there
      // is a file to replace.
      if (d->save && (d->ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path) &&
          !Ask(d, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING, IDYES)) {
        return;
      }
      if (d->save && (d->ofn->Flags & OFN_CREATEPROMPT) && !Exists(path) &&
          !Ask(d, path + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION,
               IDYES)) {
        return;
      }
    }
  }
  // The hook sees the result in the caller's buffer before it may refuse it.
  d->notifyFile = paths[0];
  if (d->child) {
    // RunFileDialog required a buffer at the start, but the hook is given the same structure and
    // can change it while the dialog runs, so it is tested again.
    if (d->ofn->lpstrFile && d->ofn->nMaxFile > 0) {
      // A long path is cut for this preview. Whether the full result fits is decided later in
      // Finish.
      const size_t n = std::min<size_t>(paths[0].size(), d->ofn->nMaxFile - 1);
      // strnlen keeps the read inside the buffer even if the caller's text has no NUL.
      std::string saved(d->ofn->lpstrFile, strnlen(d->ofn->lpstrFile, d->ofn->nMaxFile));
      std::memcpy(d->ofn->lpstrFile, paths[0].data(), n);
      d->ofn->lpstrFile[n] = '\0';
      d->ofn->nFilterIndex = d->filters.empty() ? 0 : static_cast<DWORD>(d->type + 1);
      // A nonzero answer refuses the file: the old buffer text is put back and the dialog stays
      // open.
      if (Notify(d, CDN_FILEOK) != 0) {
        const size_t m = std::min<size_t>(saved.size(), d->ofn->nMaxFile - 1);
        std::memcpy(d->ofn->lpstrFile, saved.data(), m);
        d->ofn->lpstrFile[m] = '\0';
        return;
      }
    } else if (Notify(d, CDN_FILEOK) != 0) {
      return;
    }
  }
  Finish(d, paths);
}

// Moves the standard controls by (dx, dy) in the frame.
void MoveStandardControls(HWND frame, HWND child, int dx, int dy) {
  for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // The child and the "?" button are placed by Layout itself.
    if (c == child || GetDlgCtrlID(c) == PF_IDC_FRAMEHELP) continue;
    RECT r;
    GetWindowRect(c, &r);
    // GetWindowRect gives screen coordinates, while SetWindowPos expects the parent's client
    // coordinates for a child window.
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    // SWP_NOZORDER also keeps the sibling order that the GW_HWNDNEXT walk depends on.
    SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Carries Layout's figures through EnumChildWindows. place is the 1119 control before it grows, in
// the child's client coordinates; dx and dy are its growth and are never negative.
struct ChildShift {
  HWND child;
  RECT place;
  int dx, dy;
};

BOOL CALLBACK ShiftChildControl(HWND control, LPARAM lParam) {
  auto* s = reinterpret_cast<ChildShift*>(lParam);
  // EnumChildWindows also visits deeper descendants. These move along with their parents, so
  // shifting them here would move them twice. The placeholder itself is resized by Layout.
  if (GetParent(control) != s->child || GetDlgCtrlID(control) == stc32) return TRUE;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, s->child, reinterpret_cast<POINT*>(&r), 2);
  // Only controls that start at or beyond the old edge move. With place.right at 200 and dx at 50,
  // a control at 210 goes to 260 and one at 100 stays. The two axes are judged separately.
  const int x = r.left >= s->place.right ? r.left + s->dx : r.left;
  const int y = r.top >= s->place.bottom ? r.top + s->dy : r.top;
  if (x != r.left || y != r.top) SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Adds the difference between window and client size: if the borders take 10 pixels, a client
// width of 400 needs a window width of 410.
void SetClientSize(HWND window, int cx, int cy) {
  RECT w, c;
  GetWindowRect(window, &w);
  GetClientRect(window, &c);
  const int extraX = (w.right - w.left) - (c.right - c.left);
  const int extraY = (w.bottom - w.top) - (c.bottom - c.top);
  SetWindowPos(window, nullptr, 0, 0, cx + extraX, cy + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the child dialog and the standard controls out: the standard area
// takes the place of the child's 1119 (enlarged to fit them, the child's
// controls right of and below it moved on), or lies above a child without
// one.
void Layout(FileDialog* d) {
  RECT std{0, 0, kStdWidth, kStdHeight};
  // Dialog units depend on the frame's font, so pixel sizes are known only once the frame exists.
  MapDialogRect(d->frame, &std);
  int width = std.right, height = std.bottom;
  if (d->child) {
    RECT childRect;
    GetClientRect(d->child, &childRect);
    HWND place = GetDlgItem(d->child, stc32);
    if (place) {
      RECT r;
      GetWindowRect(place, &r);
      MapWindowPoints(nullptr, d->child, reinterpret_cast<POINT*>(&r), 2);
      // A placeholder larger than the standard area keeps its size, hence the lower bound of 0.
      const int dx = std::max(0, static_cast<int>(std.right - (r.right - r.left)));
      const int dy = std::max(0, static_cast<int>(std.bottom - (r.bottom - r.top)));
      ChildShift shift{d->child, r, dx, dy};
      EnumChildWindows(d->child, &ShiftChildControl, reinterpret_cast<LPARAM>(&shift));
      SetWindowPos(place, nullptr, r.left, r.top, (r.right - r.left) + dx, (r.bottom - r.top) + dy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // If the child is 300 wide, its placeholder 200 wide at left 10, and the standard area 276,
      // then dx is 76 and the width is max(376, 286) = 376.
      width = std::max(static_cast<int>(childRect.right + dx), static_cast<int>(r.left + std.right));
      height = std::max(static_cast<int>(childRect.bottom + dy), static_cast<int>(r.top + std.bottom));
      // The child covers the whole client area, so it goes to the bottom of the z-order to leave
      // the standard controls above it.
      SetWindowPos(d->child, HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE);
      // This moves the controls relative to where they are, so a second Layout on the same frame
      // would shift them again.
      MoveStandardControls(d->frame, d->child, r.left, r.top);
    } else {
      // Here the standard controls keep their places, the child starts right under them, and the
      // frame takes the sum of the heights and the larger width.
      SetWindowPos(d->child, HWND_BOTTOM, 0, std.bottom, childRect.right, childRect.bottom, SWP_NOACTIVATE);
      width = std::max(static_cast<int>(std.right), static_cast<int>(childRect.right));
      height = std.bottom + childRect.bottom;
    }
  }
  SetClientSize(d->frame, width, height);
  // Placed last because its position depends on the final width: the top right corner with a
  // margin of 2 pixels.
  if (HWND help = GetDlgItem(d->frame, PF_IDC_FRAMEHELP)) {
    RECT r{0, 0, 12, 10};
    MapDialogRect(d->frame, &r);
    SetWindowPos(help, HWND_TOP, width - r.right - 2, 2, r.right, r.bottom, SWP_NOACTIVATE);
  }
}

// Dialog procedure of the child, passing its messages to the caller's hook. The hook runs only
// when both its pointer and OFN_ENABLEHOOK are set.
INT_PTR CALLBACK ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialog* d = nullptr;
  if (message == WM_INITDIALOG) {
    d = reinterpret_cast<FileDialog*>(lParam);
    // Registration comes before the hook call, so that messages the hook causes while initializing
    // already find their dialog.
    t_children[child] = d;
    d->child = child;
    if (d->ofn->lpfnHook && (d->ofn->Flags & OFN_ENABLEHOOK)) {
      // The hook receives the caller's OPENFILENAMEA in lParam, not the internal FileDialog
      // pointer that arrived there.
      return static_cast<INT_PTR>(d->ofn->lpfnHook(child, message, wParam, reinterpret_cast<LPARAM>(d->ofn)));
    }
    return TRUE;
  }
  const auto found = t_children.find(child);
  // Messages sent before WM_INITDIALOG have no entry yet; they get default handling and do not
  // reach the hook.
  if (found == t_children.end()) return FALSE;
  d = found->second;
  INT_PTR result = FALSE;
  if (d->ofn->lpfnHook && (d->ofn->Flags & OFN_ENABLEHOOK)) {
    result = static_cast<INT_PTR>(d->ofn->lpfnHook(child, message, wParam, lParam));
  }
  // Erased after the hook has run, so that the hook still sees this last message.
  if (message == WM_NCDESTROY) t_children.erase(child);
  return result;
}

bool CreateChild(FileDialog* d) {
  OPENFILENAMEA* ofn = d->ofn;
  const bool explorer = (ofn->Flags & OFN_EXPLORER) != 0;
  const bool templ = (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
  const bool hook = (ofn->Flags & OFN_ENABLEHOOK) != 0;
  // No template and no hook means no child, which counts as success; Notify and Layout both allow
  // for a null child.
  if (!templ && !hook) return true;
  if (hook && !ofn->lpfnHook) {
    d->error = CDERR_NOHOOK;
    return false;
  }
  // A hook without a template still needs a window to receive messages, so it gets this empty
  // child of size zero.
  static const PfDialogResource kEmpty = {0, WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 0, "", "", 0, 0, 0, 0, 0, "", 0, FALSE,
                                          nullptr, 0};
  const PfDialogResource* source = &kEmpty;
  HINSTANCE module = ofn->hInstance;
  // With OFN_ENABLETEMPLATEHANDLE, hInstance holds the template itself and not a module. This flag
  // is tested first and so wins if both template flags are set.
  if (explorer && (ofn->Flags & OFN_ENABLETEMPLATEHANDLE)) {
    source = reinterpret_cast<const PfDialogResource*>(ofn->hInstance);
    module = nullptr;
    if (!source) {
      d->error = CDERR_NOHINSTANCE;
      return false;
    }
  } else if (explorer && (ofn->Flags & OFN_ENABLETEMPLATE)) {
    // Templates are looked up by integer identifier only. Null needs its own test because it also
    // passes IS_INTRESOURCE.
    if (!ofn->lpTemplateName || !IS_INTRESOURCE(ofn->lpTemplateName)) {
      d->error = CDERR_FINDRESFAILURE;
      return false;
    }
    const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ofn->lpTemplateName));
    source = static_cast<const PfDialogResource*>(PfFindResource(ofn->hInstance, PF_RT_DIALOG, id));
    if (!source) {
      d->error = CDERR_FINDRESFAILURE;
      return false;
    }
  }
  d->childTemplate = *source;
  // The styles of a free-standing window are taken off whatever the template says, since the child
  // must sit inside the frame. WS_VISIBLE is added so that it shows without a call to ShowWindow.
  d->childTemplate.style =
      (source->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) | WS_CHILD | WS_VISIBLE |
      DS_CONTROL;
  d->childTemplate.x = 0;
  d->childTemplate.y = 0;
  HWND child = PfCreateDialogIndirect(module, &d->childTemplate, d->frame, &ChildProc, reinterpret_cast<LPARAM>(d));
  if (!child) {
    d->error = CDERR_DIALOGFAILURE;
    return false;
  }
  d->child = child;
  return true;
}

void InitFrame(FileDialog* d) {
  OPENFILENAMEA* ofn = d->ofn;
  SetWindowTextA(d->frame, ofn->lpstrTitle ? ofn->lpstrTitle : (d->save ? "Save As" : "Open"));
  d->filters = ParseFilters(ofn->lpstrFilter);
  // An index of 0 or one past the end selects the first type; otherwise 2 becomes type 1.
  d->type = (ofn->nFilterIndex == 0 || ofn->nFilterIndex > d->filters.size()) ? 0
                                                                               : static_cast<int>(ofn->nFilterIndex - 1);
  HWND types = GetDlgItem(d->frame, cmb1);
  for (const auto& f : d->filters) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
  if (!d->filters.empty()) SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(d->type), 0);
  d->defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  // ".txt" and "txt" mean the same; WithDefaultExtension adds the dot itself.
  if (!d->defExt.empty() && d->defExt[0] == '.') d->defExt.erase(0, 1);

  // The initial folder: a folder in the initial name, else the one given,
  // else the current one.
  std::string name = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
  std::string folder;
  const std::string namePosix = PfPathToPosix(name.c_str());
  const std::string nameFolder = PfPathFolder(namePosix.c_str());
  // A relative folder in the name is tried against the current folder. If it does not exist, the
  // name keeps its folder part in the field and the next choice applies.
  if (!nameFolder.empty() && IsFolder(nameFolder[0] == '/' ? nameFolder : PfPathJoin(CurrentFolder().c_str(), nameFolder.c_str()))) {
    folder = nameFolder[0] == '/' ? nameFolder : PfPathJoin(CurrentFolder().c_str(), nameFolder.c_str());
    name = PfPathFileName(namePosix.c_str());
  } else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
    const std::string initial = PfPathToPosix(ofn->lpstrInitialDir);
    const std::string absolute = initial[0] == '/' ? initial : PfPathJoin(CurrentFolder().c_str(), initial.c_str());
    // An initial folder that does not exist is passed over without an error, and the current
    // folder is used.
    if (IsFolder(absolute)) folder = absolute;
  }
  if (folder.empty()) folder = CurrentFolder();
  d->folder = Resolved(folder);
  // A wildcard passed as the initial name is not shown in the field and does not filter the list.
  if (name.find_first_of("*?") != std::string::npos) name.clear();
  SetDlgItemTextA(d->frame, edt1, name.c_str());
  // Zero asks for the largest limit, as a multiple selection can make a long text.
  SendMessageA(GetDlgItem(d->frame, edt1), EM_LIMITTEXT, 0, 0);
  if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(d->frame, chx1), SW_HIDE);
  if (ofn->Flags & OFN_READONLY) CheckDlgButton(d->frame, chx1, BST_CHECKED);
  if (!(ofn->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(d->frame, pshHelp), SW_HIDE);
  // Both calls need the folder, and FillList also reads filters and type, so they come after all
  // of these are set.
  FillFolders(d);
  FillList(d);
}

INT_PTR CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrA(frame, GWLP_USERDATA));
  if (message == WM_INITDIALOG) {
    d = reinterpret_cast<FileDialog*>(lParam);
    d->frame = frame;
    SetWindowLongPtrA(frame, GWLP_USERDATA, lParam);
    InitFrame(d);
    // The order matters: InitFrame fills the controls before the hook's WM_INITDIALOG can look at
    // them, Layout needs the child to exist, and CDN_INITDONE reports a finished layout.
    if (!CreateChild(d)) {
      EndDialog(frame, IDABORT);
      return TRUE;
    }
    Layout(d);
    Notify(d, CDN_INITDONE);
    // Posted rather than sent, so it is handled by the message loop after initialization has
    // returned.
    PostMessageA(frame, WM_PF_SCRIPT, 0, 0);
    SetFocus(GetDlgItem(frame, edt1));
    // FALSE tells the dialog manager to keep the focus set above.
    return FALSE;
  }
  // Messages that precede WM_INITDIALOG find no state yet.
  if (!d) return FALSE;
  // A dialog procedure's own return value only says whether the message was handled; the sender's
  // result goes through DWLP_MSGRESULT.
  auto answer = [frame](LRESULT value) {
    SetWindowLongPtrA(frame, DWLP_MSGRESULT, value);
    return TRUE;
  };
  auto copyOut = [&](const std::string& text) -> LRESULT {
    // Returns the size with the NUL; copies when the buffer has room.
    const auto size = static_cast<LRESULT>(text.size() + 1);
    // For "a.txt" the size is 6: a buffer of 6 is filled, while one of 5 is left untouched. The
    // caller gets 6 in both cases and can call again with enough room.
    if (lParam && static_cast<LRESULT>(wParam) >= size) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
    return size;
  };
  switch (message) {
    case WM_PF_SCRIPT:
      pf_commdlg::RunDialogScript(frame);
      return TRUE;
    case WM_STYLECHANGED:
      if (static_cast<int>(wParam) == GWL_EXSTYLE) {
        const auto* ss = reinterpret_cast<const STYLESTRUCT*>(lParam);
        ShowWindow(GetDlgItem(frame, PF_IDC_FRAMEHELP), (ss->styleNew & WS_EX_CONTEXTHELP) ? SW_SHOW : SW_HIDE);
      }
      return TRUE;
    case CDM_GETSPEC:
      return answer(copyOut(WindowText(GetDlgItem(frame, edt1))));
    case CDM_GETFILEPATH: {
      const std::string text = WindowText(GetDlgItem(frame, edt1));
      // With an empty name field the answer is the folder alone. Otherwise the text is joined as
      // typed, without the default extension.
      return answer(copyOut(text.empty() ? d->folder : FullPath(d, text)));
    }
    case CDM_GETFOLDERPATH:
      return answer(copyOut(d->folder));
    case CDM_SETCONTROLTEXT:
      SetDlgItemTextA(frame, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
      return answer(0);
    case CDM_HIDECONTROL:
      ShowWindow(GetDlgItem(frame, static_cast<int>(wParam)), SW_HIDE);
      return answer(0);
    case CDM_SETDEFEXT: {
      d->defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      if (!d->defExt.empty() && d->defExt[0] == '.') d->defExt.erase(0, 1);
      return answer(0);
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          OnOk(d);
          return TRUE;
        case IDCANCEL:
          EndDialog(frame, IDCANCEL);
          return TRUE;
        case pshHelp:
          Notify(d, CDN_HELP);
          return TRUE;
        case cmb1:
          if (code == CBN_SELCHANGE) {
            const int sel = static_cast<int>(SendMessageA(GetDlgItem(frame, cmb1), CB_GETCURSEL, 0, 0));
            if (sel >= 0) {
              d->type = sel;
              // Updated before the notification, so the hook reads the new one-based index from
              // the structure.
              d->ofn->nFilterIndex = static_cast<DWORD>(sel + 1);
              FillList(d);
              Notify(d, CDN_TYPECHANGE);
            }
          }
          return TRUE;
        case cmb2:
          if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(frame, cmb2);
            const int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
            if (sel >= 0) {
              char path[PATH_MAX + 1] = {};
              // CB_GETLBTEXT takes no buffer size, so the length is checked first. It does not
              // count the NUL, for which path has room.
              if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) < PATH_MAX) {
                SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(path));
                ChangeFolder(d, path);
              }
            }
          }
          return TRUE;
        case lst1:
          if (code == LBN_SELCHANGE) {
            SetSelectionFromList(d);
          } else if (code == LBN_DBLCLK) {
            const int sel = static_cast<int>(SendMessageA(GetDlgItem(frame, lst1), LB_GETCURSEL, 0, 0));
            if (sel >= 0 && sel < static_cast<int>(d->entries.size())) {
              const std::string& e = d->entries[static_cast<size_t>(sel)];
              if (e.back() == '/') {
                SetDlgItemTextA(frame, edt1, "");
                // PfPathJoin builds a new string before the call, which matters because FillList
                // clears the entries that e refers to.
                ChangeFolder(d, PfPathJoin(d->folder.c_str(), e.c_str()));
              } else {
                // A double-clicked file goes through the name field, so it passes the same checks
                // and prompts as a typed one.
                SetDlgItemTextA(frame, edt1, e.c_str());
                OnOk(d);
              }
            }
          }
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  // Clears what an earlier call left, so that a zero error after FALSE means the user cancelled.
  PfCommDlgSetError(0);
  if (!ofn) {
    PfCommDlgSetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    PfCommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    PfCommDlgSetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
  // LBS_NOTIFY is needed for the selection and double-click messages FrameProc handles.
  // LBS_EXTENDEDSEL goes with OFN_ALLOWMULTISELECT, the flag SetSelectionFromList uses to pick its
  // query.
  const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                          (multi ? LBS_EXTENDEDSEL : 0);
  const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  // Positions are in dialog units inside the standard area; Layout may move the controls
  // afterwards. The order of the items is also the tab order.
  const PfDialogItemResource items[] = {
      {stc4, "STATIC", "Look &in:", 0, kStaticStyle, 0, 7, 8, 40, 8, 0},
      {cmb2, "COMBOBOX", "", 0, comboStyle, 0, 50, 6, 160, 100, 0},
      {lst1, "LISTBOX", "", 0, listStyle, 0, 7, 24, 262, 82, 0},
      {stc3, "STATIC", "File &name:", 0, kStaticStyle, 0, 7, 112, 46, 8, 0},
      {edt1, "EDIT", "", 0, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 55, 110, 150, 12, 0},
      {stc2, "STATIC", "Files of &type:", 0, kStaticStyle, 0, 7, 128, 46, 8, 0},
      {cmb1, "COMBOBOX", "", 0, comboStyle, 0, 55, 126, 150, 100, 0},
      {chx1, "BUTTON", "Open as &read-only", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 55, 142, 100,
       10, 0},
      {IDOK, "BUTTON", save ? "&Save" : "&Open", 0, kButtonStyle | BS_DEFPUSHBUTTON, 0, 215, 109, 54, 14, 0},
      {IDCANCEL, "BUTTON", "Cancel", 0, kButtonStyle, 0, 215, 126, 54, 14, 0},
      {pshHelp, "BUTTON", "&Help", 0, kButtonStyle, 0, 215, 142, 54, 14, 0},
      {PF_IDC_FRAMEHELP, "BUTTON", "?", 0, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 262, 0, 12, 10, 0},
  };
  const PfDialogResource frame =
      pf_commdlg::ModalFrame(save ? "Save As" : "Open", kStdWidth, kStdHeight, items, WS_EX_CONTEXTHELP);
  // A local is enough because PfDialogBoxIndirect returns only when the dialog has ended.
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  const INT_PTR result = PfDialogBoxIndirect(nullptr, &frame, ofn->hwndOwner, &FrameProc, reinterpret_cast<LPARAM>(&d));
  if (result == IDOK) return TRUE;
  // A result of -1 means the dialog could not be run. An error recorded by a dialog function is
  // more precise and is kept.
  if (result == -1 && d.error == 0) d.error = CDERR_DIALOGFAILURE;
  PfCommDlgSetError(d.error);
  return FALSE;
}

}  // namespace

// Both entry points share one implementation. The save flag changes the captions and the button
// text, turns on the overwrite and create prompts, and adds the default extension even to a name
// that already exists.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }
