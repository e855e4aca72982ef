// The folder chooser and the shell's items, driven by a script inside the
// chooser's modal loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "commdlg_internal.h"
#include "pf/commdlg.h"
#include "temp_folder.h"

namespace {

using pf_commdlg::SetDialogScript;

// A folder tree of the test's own.
class TempTree : public suite_test::TempFolder {
 public:
  TempTree() : suite_test::TempFolder("browse") {}
};

// Puts `script` in place for the scope of the object, so SHBrowseForFolderA has to be called while
// it lives and on the same thread, as the script slot is thread-local. The tests keep it in an
// inner block and declare whatever the script captures by reference outside it.
class Scripted {
 public:
  explicit Scripted(std::function<void(HWND)> script)
      : watchdog_("the scripted folder chooser to end") {
    SetDialogScript(std::move(script));
  }
  // Runs before the watchdog member is destroyed, and drops the stored script with its references
  // to the test's locals.
  ~Scripted() { SetDialogScript(nullptr); }

 private:
  suite_test::QuitWatchdog watchdog_;
};

// What the callback saw.
struct Seen {
  std::vector<UINT> messages;
  // An item that yields no path is kept as "<no path>", so the entry still counts.
  std::vector<std::string> selections;  // paths of BFFM_SELCHANGED items
  // Has to be set before the chooser opens, as Record reads it on the first message.
  std::string initialPath;              // set on BFFM_INITIALIZED, empty for none
  HWND window = nullptr;
  LPARAM data = 0;
  // What Record returns for a failed validation: 0 lets the chooser end, 1 keeps it open.
  int validateAnswer = 0;
  std::string validated;
};

// `data` is the address of a Seen handed over through BROWSEINFOA::lParam, so that Seen must
// outlive the SHBrowseForFolderA call. The message is noted before it is handled: the SendMessageA
// calls below can re-enter Record, and noting it later would put BFFM_SELCHANGED ahead of the
// BFFM_INITIALIZED that led to it.
int CALLBACK Record(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  seen->messages.push_back(message);
  seen->window = window;
  seen->data = data;
  if (message == BFFM_INITIALIZED && !seen->initialPath.empty()) {
    // TRUE says that lParam is a path string; with FALSE it would be an item.
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(seen->initialPath.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH];
    const BOOL ok = SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path);
    // Copies the path text and not the item pointer, since the item is the chooser's.
    seen->selections.push_back(ok ? path : "<no path>");
    SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(ok ? path : ""));
  } else if (message == BFFM_VALIDATEFAILEDA) {
    seen->validated = reinterpret_cast<LPCSTR>(lParam);
    return seen->validateAnswer;
  }
  return 0;
}

std::string Text(HWND window) {
  char buffer[4096] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// Reads the list row by row into copies. A failed LB_GETCOUNT gives a negative count, hence no
// rows. LB_GETTEXT takes no buffer size, so the buffer has to be longer than any folder name.
std::vector<std::string> Rows(HWND frame) {
  HWND list = GetDlgItem(frame, PF_IDC_BROWSE_TREE);
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char buffer[1024] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}

// A missing row fails the test but does not stop it: the caller goes on with -1, which selects
// nothing in the list.
int RowOf(HWND frame, const std::string& text) {
  const std::vector<std::string> rows = Rows(frame);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == text) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no row " << text;
  return -1;
}

// LB_SETCURSEL changes the selection without notifying the parent, so the WM_COMMAND a real click
// would cause is sent by hand, with `code` telling a click from a double click.
void ClickRow(HWND frame, const std::string& text, WORD code) {
  HWND list = GetDlgItem(frame, PF_IDC_BROWSE_TREE);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(RowOf(frame, text)), 0);
  SendMessageA(frame, WM_COMMAND, MAKEWPARAM(PF_IDC_BROWSE_TREE, code), reinterpret_cast<LPARAM>(list));
}

void PressOk(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
void PressCancel(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

// A null item also gives "<no path>", so a chooser that returned nothing shows up as a failed
// comparison.
std::string PathOf(LPCITEMIDLIST item) {
  char path[MAX_PATH];
  return SHGetPathFromIDListA(item, path) ? path : "<no path>";
}

TEST(FolderChooser, TheCallbackSetsTheStartAndHearsEachChangeWithItsStatusText) {
  TempTree tree;
  tree.Folder("a");
  tree.Folder("a/inner");
  tree.Folder("b");
  tree.File("file.txt");
  // The count covers the whole process, so the test compares against this starting value and not
  // against zero.
  const long blocksBefore = PfShellLiveBlocks();
  Seen seen;
  seen.initialPath = tree.path() + "/a";
  std::vector<std::string> rowsAtStart;
  std::string statusAfterClick, pathAfterClick;
  // Text that the chooser has to overwrite; left in place, it would fail the comparison with
  // "inner".
  char display[MAX_PATH] = "unchanged";
  BROWSEINFOA info;
  info.lpszTitle = "Target folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = &Record;
  info.lParam = reinterpret_cast<LPARAM>(&seen);
  info.pszDisplayName = display;
  LPITEMIDLIST item;
  {
    Scripted script([&](HWND frame) {
      EXPECT_EQ(Text(GetDlgItem(frame, PF_IDC_BROWSE_TITLE)), "Target folder");
      // The controls are read while the modal loop runs and their texts kept in locals for the
      // checks after it. The rows are taken before the click to show the starting folder.
      rowsAtStart = Rows(frame);
      ClickRow(frame, "inner", LBN_SELCHANGE);
      statusAfterClick = Text(GetDlgItem(frame, PF_IDC_BROWSE_STATUS));
      pathAfterClick = Text(GetDlgItem(frame, PF_IDC_BROWSE_PATH));
      PressOk(frame);
    });
    item = SHBrowseForFolderA(&info);
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(PathOf(item), tree.path() + "/a/inner");
  EXPECT_STREQ(display, "inner");
  // The list shows the chosen start's folders, ".." first.
  EXPECT_EQ(rowsAtStart, (std::vector<std::string>{"..", "inner"}));
  // Stops here on an empty list, on which front() would be undefined.
  ASSERT_FALSE(seen.messages.empty());
  EXPECT_EQ(seen.messages.front(), BFFM_INITIALIZED);
  EXPECT_EQ(seen.data, reinterpret_cast<LPARAM>(&seen));
  // The start chosen on BFFM_INITIALIZED, then the click; nothing else.
  EXPECT_EQ(seen.selections, (std::vector<std::string>{tree.path() + "/a", tree.path() + "/a/inner"}));
  EXPECT_EQ(statusAfterClick, tree.path() + "/a/inner");
  EXPECT_EQ(pathAfterClick, tree.path() + "/a/inner");
  // The callback's items were the chooser's; only the result is left.
  EXPECT_EQ(PfShellLiveBlocks(), blocksBefore + 1);
  LPMALLOC malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), 0);
  // IMalloc::Free and PfShellFree share one table of blocks, so either can release the result.
  malloc->Free(item);
  EXPECT_EQ(PfShellLiveBlocks(), blocksBefore);
}

TEST(FolderChooser, WithoutASelectionFromTheCallbackTheStartIsNotifiedOnce) {
  TempTree tree;
  // With initialPath left empty, Record sends no selection of its own, and the one BFFM_SELCHANGED
  // comes from the chooser.
  Seen seen;
  BROWSEINFOA info;
  info.lpfn = &Record;
  info.lParam = reinterpret_cast<LPARAM>(&seen);
  info.pidlRoot = PfShellItemFromPath(tree.path().c_str());
  LPITEMIDLIST item;
  {
    Scripted script([](HWND frame) { PressOk(frame); });
    item = SHBrowseForFolderA(&info);
  }
  // The current folder lies outside the root: the root is the start.
  EXPECT_EQ(seen.messages, (std::vector<UINT>{BFFM_INITIALIZED, BFFM_SELCHANGED}));
  EXPECT_EQ(seen.selections, (std::vector<std::string>{tree.path()}));
  EXPECT_EQ(PathOf(item), tree.path());
  PfShellFree(item);
  PfShellFree(const_cast<LPITEMIDLIST>(info.pidlRoot));
}

TEST(FolderChooser, DoubleClickEntersAFolderAndTheRootBoundsTheWayUp) {
  TempTree tree;
  tree.Folder("top");
  tree.Folder("top/sub");
  // The root is a folder below the temp folder, so there is a real parent that the chooser must
  // refuse to enter.
  const std::string root = tree.path() + "/top";
  BROWSEINFOA info;
  info.pidlRoot = PfShellItemFromPath(root.c_str());
  std::vector<std::string> atRoot, inSub, backUp;
  LPITEMIDLIST item;
  {
    Scripted script([&](HWND frame) {
      atRoot = Rows(frame);
      ClickRow(frame, "sub", LBN_DBLCLK);
      inSub = Rows(frame);
      ClickRow(frame, "..", LBN_DBLCLK);
      backUp = Rows(frame);
      // A selection outside the root is ignored.
      SendMessageA(frame, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(tree.path().c_str()));
      PressOk(frame);
    });
    item = SHBrowseForFolderA(&info);
  }
  // No ".." at the root, while the empty "sub" shows nothing else.
  EXPECT_EQ(atRoot, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(inSub, (std::vector<std::string>{".."}));
  EXPECT_EQ(backUp, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(PathOf(item), root);
  PfShellFree(item);
  PfShellFree(const_cast<LPITEMIDLIST>(info.pidlRoot));
}

TEST(FolderChooser, SelectionByItemAndWindowsStyleSeparatorsAndCancel) {
  TempTree tree;
  tree.Folder("x");
  tree.Folder("x/y");
  // Stays the test's own after BFFM_SETSELECTIONA and is freed at the end.
  LPITEMIDLIST byItem = PfShellItemFromPath((tree.path() + "/x").c_str());
  std::string afterItem, afterBackslash;
  BROWSEINFOA info;
  LPITEMIDLIST item;
  {
    Scripted script([&](HWND frame) {
      SendMessageA(frame, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(byItem));
      afterItem = Text(GetDlgItem(frame, PF_IDC_BROWSE_PATH));
      // Mixes the temp folder's forward slashes with backslashes; the chooser shows the path with
      // forward slashes throughout.
      const std::string windows = tree.path() + "\\x\\y";
      SendMessageA(frame, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(windows.c_str()));
      afterBackslash = Text(GetDlgItem(frame, PF_IDC_BROWSE_PATH));
      // The new state travels in lParam; FALSE disables OK, and Cancel still ends the chooser.
      SendMessageA(frame, BFFM_ENABLEOK, 0, FALSE);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, IDOK)));
      PressCancel(frame);
    });
    item = SHBrowseForFolderA(&info);
  }
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(afterItem, tree.path() + "/x");
  EXPECT_EQ(afterBackslash, tree.path() + "/x/y");
  PfShellFree(byItem);
}

// The typed names are relative and resolve against the folder Record selects at the start: "typed"
// gives the temp folder's path plus "/typed".
TEST(FolderChooser, ATypedFolderIsTakenAndAWrongOneGoesToTheValidatingCallback) {
  TempTree tree;
  tree.Folder("typed");
  struct Case {
    const char* typed;
    int answer;
    bool ends;
    const char* result;  // null: no item
  };
  const Case cases[] = {
      {"typed", 0, true, "/typed"},
      {"missing", 0, true, nullptr},   // the callback lets it end
      {"missing", 1, false, nullptr},  // the callback keeps it open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " answer " + std::to_string(c.answer));
    Seen seen;
    seen.validateAnswer = c.answer;
    seen.initialPath = tree.path();
    BROWSEINFOA info;
    info.ulFlags = BIF_EDITBOX | BIF_VALIDATE;
    info.lpfn = &Record;
    info.lParam = reinterpret_cast<LPARAM>(&seen);
    bool stillOpen = false;
    LPITEMIDLIST item;
    {
      Scripted script([&](HWND frame) {
        SetDlgItemTextA(frame, PF_IDC_BROWSE_PATH, c.typed);
        PressOk(frame);
        // PressOk returns after the chooser has handled the click, so visibility tells at once
        // whether OK ended it. If it is still open it has to be cancelled, or the modal loop would
        // run on until the watchdog.
        stillOpen = IsWindowVisible(frame) != FALSE;
        if (stillOpen) PressCancel(frame);
      });
      item = SHBrowseForFolderA(&info);
    }
    EXPECT_EQ(stillOpen, !c.ends);
    if (c.result) {
      EXPECT_EQ(PathOf(item), tree.path() + c.result);
      EXPECT_TRUE(seen.validated.empty());
    } else {
      // Null for two reasons: with answer 0 the chooser ended without a folder, with answer 1 the
      // script cancelled it.
      EXPECT_EQ(item, nullptr);
      // The callback gets the text as typed, not a full path.
      EXPECT_EQ(seen.validated, c.typed);
    }
    PfShellFree(item);
  }
}

TEST(ShellItems, PathsComeBackAndMalformedItemsGiveNone) {
  LPITEMIDLIST item = PfShellItemFromPath("/some/where");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(PathOf(item), "/some/where");
  PfShellFree(item);
  EXPECT_EQ(PfShellItemFromPath(""), nullptr);
  EXPECT_EQ(PfShellItemFromPath(nullptr), nullptr);

  struct Case {
    std::vector<unsigned char> bytes;
    const char* what;
  };
  // Each item fails a different check. Size 0 is below the minimum of 4; 5 + 2 exceeds a block of
  // 5; size 6 wants 3 characters and a NUL but finds 4 characters; "ab" has the right length but
  // no leading slash; 200 + 2 exceeds a block of 6.
  const Case cases[] = {
      {{0, 0}, "empty list"},
      {{5, 0, '/', 'a', 0}, "no terminator within the block"},
      {{6, 0, '/', 'a', 'b', 'c', 0, 0}, "path without its NUL"},
      {{5, 0, 'a', 'b', 0, 0, 0}, "relative path"},
      {{200, 0, '/', 0, 0, 0}, "size past the block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LPMALLOC malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), 0);
    // Has to come from the shell's allocator, which then knows the exact block size. For a block
    // it does not know, the size checks are skipped and the item claiming 200 bytes would be read
    // past its end.
    auto* block = static_cast<unsigned char*>(malloc->Alloc(c.bytes.size()));
    std::memcpy(block, c.bytes.data(), c.bytes.size());
    // Starts non-empty to show that a failed conversion clears the buffer.
    char path[MAX_PATH] = "stale";
    EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(block), path));
    EXPECT_STREQ(path, "");
    malloc->Free(block);
  }
  char path[MAX_PATH] = "stale";
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_STREQ(path, "");
  // Null and foreign blocks are not freed.
  const long live = PfShellLiveBlocks();
  PfShellFree(nullptr);
  int foreign = 0;
  // A stack address is not in the allocator's table, so the call returns before reaching
  // std::free.
  PfShellFree(&foreign);
  EXPECT_EQ(PfShellLiveBlocks(), live);
}

}  // namespace
