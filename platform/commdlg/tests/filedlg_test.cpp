// The open and save-as dialogs, driven through their messages by a script
// that runs inside their modal loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commdlg_internal.h"
#include "commdlg_test_support.h"
#include "res/commdlg_test_ids.h"
#include "pf/commdlg.h"

namespace {

using namespace commdlg_test;

// Answers message boxes from a list, recording their texts.
class Boxes {
 public:
  // The responder gets this object's address as its context, so the object must stay in place
  // until the destructor takes the responder away.
  explicit Boxes(std::vector<int> answers) : answers_(std::move(answers)) {
    PfSetMessageBoxResponder(&Boxes::Respond, this);
  }
  ~Boxes() { PfSetMessageBoxResponder(nullptr, nullptr); }
  std::vector<std::string> texts;

 private:
  // Answers are used up from the front, one for each box. Once the list is empty every further box
  // gets IDCANCEL, and its text is still recorded, so a test can notice boxes it did not expect.
  static int Respond(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
    auto* self = static_cast<Boxes*>(context);
    self->texts.emplace_back(text ? text : "");
    if (self->answers_.empty()) return IDCANCEL;
    const int answer = self->answers_.front();
    self->answers_.erase(self->answers_.begin());
    return answer;
  }
  std::vector<int> answers_;
};

std::string Text(HWND window) {
  char buffer[4096] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// Each entry is a label and a pattern, both ended by a NUL. The literal's own closing NUL follows
// the last one and makes the empty string that ends the list.
constexpr char kFilter[] = "TIFF (*.tif)\0*.tif\0PCX (*.pcx)\0*.pcx\0All files\0*.*\0";

struct IndexCase {
  DWORD given;
  int shown;      // 0-based entry of the type combo box
  DWORD returned; // nFilterIndex after confirming
};

TEST(FileDialogFilters, TheIndexCountsFromOneAndZeroOrTooLargeMeansTheFirst) {
  // Given 2, the combo box shows entry 1 and 2 comes back. Given 0, 4 or 99, none of which names
  // one of the three types, entry 0 is shown and 1 comes back, so the caller's value is corrected
  // and not just tolerated.
  const IndexCase cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 0, 1}, {99, 0, 1}};
  TempFolder folder;
  folder.File("a.tif");
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.given);
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = c.given;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.path().c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    // CB_GETCURSEL answers -1 when nothing is selected, so -2 tells a script that never ran from a
    // combo box without a selection.
    int shown = -2;
    // The script has to be in place before the call below, because that call does not return until
    // the dialog has been closed from inside its own loop.
    Scripted script([&](HWND frame) {
      shown = static_cast<int>(SendMessageA(GetDlgItem(frame, cmb1), CB_GETCURSEL, 0, 0));
      Type(frame, "a.tif");
      PressOk(frame);
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ofn.nFilterIndex, c.returned);
  }
}

TEST(FileDialogFilters, TheListShowsFoldersAndTheFilesOfTheChosenType) {
  TempFolder folder;
  folder.File("a.tif");
  folder.File("B.TIF");
  folder.File("c.pcx");
  folder.Folder("sub");
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.path().c_str();
  ofn.Flags = OFN_EXPLORER;
  std::vector<std::string> first, second;
  // Reads the list box row by row, in the order shown, so that the comparisons below cover sorting
  // as well as filtering.
  auto rows = [](HWND frame) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(frame, lst1);
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char row[512] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
      out.emplace_back(row);
    }
    return out;
  };
  Scripted script([&](HWND frame) {
    first = rows(frame);
    ChooseType(frame, 1);
    second = rows(frame);
    // Cancelling ends the modal loop without a choice, which is enough here because the rows were
    // already copied out.
    PressCancel(frame);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  // Cancel and failure both return FALSE; an extended error of 0 is what marks this one as a
  // cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The pattern *.tif takes B.TIF too, so matching ignores case. Order does not: 'B' sorts before
  // 'a' by character code. The folder comes first with a slash added, and it stays in the list
  // whichever type is chosen.
  EXPECT_EQ(first, (std::vector<std::string>{"sub/", "B.TIF", "a.tif"}));
  EXPECT_EQ(second, (std::vector<std::string>{"sub/", "c.pcx"}));
}

TEST(FileDialogNames, TheInitialFolderAndNameAndTheDefaultExtension) {
  TempFolder folder;
  const std::string other = folder.Folder("other");
  // An empty expectFolder or expectPath stands for the current directory, which is not known until
  // the test runs; the loop fills it in from cwd.
  struct Case {
    std::string initialName, initialDir, typed;
    const char* defExt;
    DWORD index;
    std::string expectFolder, expectField, expectPath;
  };
  // The extension rules in numbers: "scan" with type 2 becomes scan.pcx although the default is
  // tif. With type 3 the pattern *.* offers no extension, so the default gives scan.tif.
  // "scan.jpg" already has one and is left alone, even with the TIFF type chosen.
  const Case cases[] = {
      // A folder in the initial name wins over the initial folder.
      {other + "/pic.tif", folder.path(), "", nullptr, 1, other, "pic.tif", other + "/pic.tif"},
      {"pic", folder.path(), "", "tif", 1, folder.path(), "pic", folder.path() + "/pic.tif"},
      // The type's own extension before the default one.
      {"", folder.path(), "scan", "tif", 2, folder.path(), "", folder.path() + "/scan.pcx"},
      {"", folder.path(), "scan", "tif", 3, folder.path(), "", folder.path() + "/scan.tif"},
      {"", folder.path(), "scan.jpg", "tif", 1, folder.path(), "", folder.path() + "/scan.jpg"},
      // A missing initial folder gives the current one.
      {"", folder.path() + "/missing", "x.tif", nullptr, 1, "", "", ""},
      // Backslashes separate folders too.
      {"", folder.path(), "other\\y.tif", nullptr, 1, folder.path(), "", other + "/y.tif"},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initialName + " | " + c.typed);
    char file[MAX_PATH] = {};
    // lpstrFile works both ways: on entry it holds the proposed name, on return the confirmed
    // path. An empty string proposes nothing.
    std::strcpy(file, c.initialName.c_str());
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = c.index;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = c.initialDir.c_str();
    ofn.lpstrDefExt = c.defExt;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    std::string shownFolder, shownField;
    Scripted script([&](HWND frame) {
      char path[4096] = {};
      // The message takes the buffer size in wParam and the buffer in lParam. Folder and field are
      // read before anything is typed, so they show the dialog's starting state.
      SendMessageA(frame, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
      shownFolder = path;
      shownField = Text(GetDlgItem(frame, edt1));
      // Rows with nothing typed confirm the proposed name as it stands, which shows that the
      // initial name alone is enough to finish the dialog.
      if (!c.typed.empty()) Type(frame, c.typed);
      PressOk(frame);
    });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    const std::string expectFolder = c.expectFolder.empty() ? std::string(cwd) : c.expectFolder;
    EXPECT_EQ(shownFolder, expectFolder);
    if (c.typed.empty()) {
      EXPECT_EQ(shownField, c.expectField);
    }
    const std::string expectPath = c.expectPath.empty() ? std::string(cwd) + "/x.tif" : c.expectPath;
    EXPECT_EQ(std::string(file), expectPath);
    // nFileOffset must point just behind the last slash of the result: for "/d/x.tif" that is
    // offset 3, where "x.tif" begins.
    EXPECT_EQ(std::string(file + ofn.nFileOffset), expectPath.substr(expectPath.rfind('/') + 1));
  }
}

TEST(FileDialogChecks, OverwritePromptAskedAndNoKeepsTheDialog) {
  TempFolder folder;
  const std::string existing = folder.File("old.tif");
  for (const bool prompt : {true, false}) {
    SCOPED_TRACE(prompt);
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.path().c_str();
    ofn.Flags = OFN_EXPLORER | (prompt ? OFN_OVERWRITEPROMPT : 0);
    // The first question is answered No and the second Yes. With the prompt flag the first OK
    // leaves the dialog open and the second one confirms; without it no box appears and both
    // answers stay unused.
    Boxes boxes({IDNO, IDYES});
    bool openAfterNo = false;
    Scripted script([&](HWND frame) {
      Type(frame, "old.tif");
      PressOk(frame);
      openAfterNo = file[0] == '\0';
      // The second press is made only while the result is still empty; without the prompt the
      // first press has already confirmed the name.
      if (file[0] == '\0') PressOk(frame);
    });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), existing);
    EXPECT_EQ(boxes.texts.size(), prompt ? 2u : 0u);
    EXPECT_EQ(openAfterNo, prompt);
    if (prompt) {
      EXPECT_NE(boxes.texts[0].find("old.tif"), std::string::npos);
    }
  }
}

TEST(FileDialogChecks, PathMustExistKeepsTheDialogOnAMissingFolder) {
  TempFolder folder;
  // The same missing folder is tried with and without the flag. With it, one box appears and the
  // result stays empty until the script cancels; without it, the path is accepted although
  // "nowhere" does not exist.
  for (const DWORD flags : {OFN_PATHMUSTEXIST, DWORD{0}}) {
    SCOPED_TRACE(flags);
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.path().c_str();
    ofn.Flags = OFN_EXPLORER | flags;
    Boxes boxes({IDOK});
    bool confirmed = true;
    Scripted script([&](HWND frame) {
      Type(frame, "nowhere/x.tif");
      PressOk(frame);
      confirmed = file[0] != '\0';
      // A refused name leaves the modal loop running, so the script has to cancel or the call
      // below would not return.
      if (!confirmed) PressCancel(frame);
    });
    const BOOL ok = GetSaveFileNameA(&ofn);
    EXPECT_EQ(ok, flags == 0);
    EXPECT_EQ(confirmed, flags == 0);
    EXPECT_EQ(boxes.texts.size(), flags ? 1u : 0u);
  }
}

TEST(FileDialogMultiSelect, SeveralFilesComeAsFolderAndNamesOneAsAPath) {
  TempFolder folder;
  folder.File("a.tif");
  folder.File("b.tif");
  struct Case {
    std::string typed;
    std::vector<char> expect;
  };
  auto bytes = [](const std::string& s) { return std::vector<char>(s.begin(), s.end()); };
  const std::string f = folder.path();
  // The lengths are given because the literals contain NULs. Two names give the folder, a NUL,
  // each name with its NUL and a closing NUL, which is 14 bytes after the folder. A single name,
  // quoted or not, is joined to the folder with a slash and also ends in two NULs.
  const Case cases[] = {
      {"\"a.tif\" \"b.tif\"", bytes(f + std::string("\0a.tif\0b.tif\0\0", 14))},
      {"\"a.tif\"", bytes(f + std::string("/a.tif\0\0", 8))},
      {"b.tif", bytes(f + std::string("/b.tif\0\0", 8))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The filler is not zero, so the closing NULs in the expected bytes can match only if the
    // dialog wrote them. The first byte is cleared because the buffer is also the initial name.
    std::vector<char> file(1024, '\x7f');
    file[0] = '\0';
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = f.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    Scripted script([&](HWND frame) {
      Type(frame, c.typed);
      PressOk(frame);
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + static_cast<long>(c.expect.size())), c.expect);
    // The result also has to be readable by the parser that callers use, here given the whole
    // buffer with the filler behind the closing NULs.
    PfMultiSelection parsed;
    ASSERT_TRUE(PfParseMultiSelection(file.data(), file.size(), &parsed));
  }
}

TEST(FileDialogMultiSelect, ASelectionLargerThanTheBufferFailsAsTooSmall) {
  TempFolder folder;
  folder.File("a.tif");
  folder.File("b.tif");
  // The folder and its NUL, two names of five letters with a NUL each, and the closing NUL. A
  // folder of 10 characters needs 10 + 1 + 6 + 6 + 1 = 24 bytes.
  const size_t needed = folder.path().size() + 1 + 6 + 6 + 1;
  for (const size_t size : {needed - 1, needed}) {
    SCOPED_TRACE(size);
    // Sixteen bytes more than the dialog is told about; they keep their filler unless something
    // writes past nMaxFile.
    std::vector<char> file(size + 16, '\x7f');
    file[0] = '\0';
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrInitialDir = folder.path().c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    Scripted script([&](HWND frame) {
      Type(frame, "\"a.tif\" \"b.tif\"");
      PressOk(frame);
    });
    const BOOL ok = GetOpenFileNameA(&ofn);
    EXPECT_EQ(ok, size == needed);
    EXPECT_EQ(CommDlgExtendedError(), size == needed ? 0u : FNERR_BUFFERTOOSMALL);
    if (size < needed) {
      // On failure the first two bytes carry the needed size, low byte first: 24 is stored as 24
      // and 0, 300 as 44 and 1.
      EXPECT_EQ(static_cast<unsigned char>(file[0]) | (static_cast<unsigned char>(file[1]) << 8), needed);
    }
    for (size_t i = size; i < file.size(); ++i) ASSERT_EQ(file[i], '\x7f') << "byte " << i << " written";
  }
}

TEST(FileDialogErrors, BadArgumentsAndAMissingTemplateAreReported) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  // A size that does not match the structure is refused with its own code. The right size is put
  // back afterwards so that the next call gets as far as looking for the template.
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  ofn.lStructSize = sizeof ofn;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE;
  ofn.hInstance = PfThisModule();
  ofn.lpTemplateName = MAKEINTRESOURCEA(999);
  // No script is installed here, so nothing would close a dialog that opened after all; the
  // watchdog stands in for that.
  suite_test::QuitWatchdog watchdog("the dialog without its template to fail");
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
}

// A hook that records what it sees.
struct HookLog {
  std::vector<UINT> codes;
  HWND typeChangeFrom = nullptr;
  HWND frame = nullptr;
  // How many CDN_FILEOK notifications the hook still has to turn down; it counts down to 0, and
  // after that names are accepted.
  int refuse = 0;
  std::string fileOkPath;
};
// The hook's signature has no room for a context pointer, so it finds its log here. The pointer
// must be set before the dialog starts, and on the thread that runs it.
thread_local HookLog* t_log = nullptr;

// Stores the frame on WM_INITDIALOG and each notification code in order of arrival. Other messages
// return 0, which leaves them to the dialog's own handling.
UINT_PTR CALLBACK RecordingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    t_log->frame = GetParent(child);
    return TRUE;
  }
  if (message != WM_NOTIFY) return 0;
  const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
  t_log->codes.push_back(n->hdr.code);
  if (n->hdr.code == CDN_TYPECHANGE) t_log->typeChangeFrom = n->hdr.hwndFrom;
  if (n->hdr.code == CDN_FILEOK) {
    // At this point the structure already shows the complete path, so a hook can judge the name
    // before the dialog closes.
    t_log->fileOkPath = n->lpOFN->lpstrFile;
    if (t_log->refuse > 0) {
      --t_log->refuse;
      // A dialog procedure hands back a notification's result through DWLP_MSGRESULT, and
      // returning TRUE says that it was set. A value of 1 refuses the name and keeps the dialog
      // open; both steps are needed.
      SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
      return TRUE;
    }
  }
  return 0;
}

TEST(FileDialogHook, NotificationsReachTheHookAndFileOkMayRefuse) {
  TempFolder folder;
  folder.File("a.tif");
  HookLog log;
  log.refuse = 1;
  t_log = &log;
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.path().c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  ofn.lpfnHook = &RecordingHook;
  bool openAfterRefusal = false;
  Scripted script([&](HWND frame) {
    ChooseType(frame, 1);
    Type(frame, "a.tif");
    PressOk(frame);
    // After the refusal the frame must still be visible and the caller's buffer empty, although
    // the hook has seen the full path. The second press then finds refuse at 0 and goes through.
    openAfterRefusal = IsWindowVisible(frame) && file[0] == '\0';
    PressOk(frame);
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  // The log is a local of this test, so the pointer is dropped before the log goes out of scope.
  t_log = nullptr;
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(std::string(file), folder.path() + "/a.tif");
  EXPECT_EQ(log.fileOkPath, folder.path() + "/a.tif");
  // The frame is the sender of the notification, not the combo box in which the type was changed.
  EXPECT_EQ(log.typeChangeFrom, log.frame);
  ASSERT_FALSE(log.codes.empty());
  EXPECT_EQ(log.codes.front(), CDN_INITDONE);
  // One CDN_FILEOK for the refused press and one for the accepted press.
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_FILEOK), 2);
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_TYPECHANGE), 1);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

RECT RectIn(HWND window, HWND in) {
  RECT r;
  GetWindowRect(window, &r);
  // GetWindowRect answers in screen coordinates. A null source window means the screen, and the
  // rectangle is mapped as its two corner points, so positions from different parents become
  // comparable.
  MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// An explorer-style open request with the child dialog `templateId` of the
// test resources, its result written into `file`.
OPENFILENAMEA ChildTemplateRequest(char (&file)[MAX_PATH], WORD templateId) {
  // The request is returned by value but points into the caller's array, which must outlive the
  // dialog. Taking the array by reference keeps its length in the type, so sizeof gives the whole
  // buffer and not the size of a pointer.
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE;
  ofn.hInstance = PfThisModule();
  ofn.lpTemplateName = MAKEINTRESOURCEA(templateId);
  return ofn;
}

// The child window of `frame` (the child dialog) that holds the item `id`.
HWND ChildHolding(HWND frame, int id) {
  // The frame's own controls are its children as well, so each one is asked for the item until one
  // holds it. The result is null when none does.
  HWND child = GetWindow(frame, GW_CHILD);
  while (child && !GetDlgItem(child, id)) child = GetWindow(child, GW_HWNDNEXT);
  return child;
}

TEST(FileDialogTemplate, TheStandardControlsTakeThePlaceOf1119) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn = ChildTemplateRequest(file, IDD_CHILD_PLACED);
  RECT place{}, name{}, ok{}, list{}, right{}, below{}, left{}, frameClient{};
  // Where the template puts its controls, in dialog units; these numbers have to agree with the
  // test resource. MapDialogRect turns them into pixels with the frame's font, so they must be
  // mapped while the frame exists.
  RECT origRight{140, 10, 190, 24}, origBelow{10, 64, 60, 78}, origLeft{0, 10, 8, 18}, origPlace{10, 0, 110, 60};
  HWND child = nullptr;
  Scripted script([&](HWND frame) {
    child = ChildHolding(frame, stc32);
    ASSERT_NE(child, nullptr);
    place = RectIn(GetDlgItem(child, stc32), frame);
    name = RectIn(GetDlgItem(frame, edt1), frame);
    ok = RectIn(GetDlgItem(frame, IDOK), frame);
    list = RectIn(GetDlgItem(frame, lst1), frame);
    right = RectIn(GetDlgItem(child, IDC_RIGHT_BUTTON), frame);
    below = RectIn(GetDlgItem(child, IDC_BELOW_BUTTON), frame);
    left = RectIn(GetDlgItem(child, IDC_LEFT_LABEL), frame);
    GetClientRect(frame, &frameClient);
    MapDialogRect(frame, &origRight);
    MapDialogRect(frame, &origBelow);
    MapDialogRect(frame, &origLeft);
    MapDialogRect(frame, &origPlace);
    PressCancel(frame);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The standard controls lie inside 1119's place, which keeps its corner.
  EXPECT_EQ(place.left, origPlace.left);
  EXPECT_EQ(place.top, origPlace.top);
  for (const RECT& r : {name, ok, list}) {
    EXPECT_GE(r.left, place.left);
    EXPECT_GE(r.top, place.top);
    EXPECT_LE(r.right, place.right);
    EXPECT_LE(r.bottom, place.bottom);
  }
  // Controls right of and below the place move on by its growth; one
  // left of it stays.
  EXPECT_EQ(right.left - origRight.left, (place.right - place.left) - (origPlace.right - origPlace.left));
  // Growth in width moves this control sideways only. If the place becomes 200 pixels wider, the
  // button's left edge moves by 200 and its top stays; the button below moves by the growth in
  // height in the same way.
  EXPECT_EQ(right.top, origRight.top);
  EXPECT_EQ(below.top - origBelow.top, (place.bottom - place.top) - (origPlace.bottom - origPlace.top));
  EXPECT_EQ(below.left, origBelow.left);
  EXPECT_EQ(left.left, origLeft.left);
  EXPECT_EQ(left.top, origLeft.top);
  // The frame has to grow along with the moved controls, or they would be cut off at its edge.
  EXPECT_GE(frameClient.right, right.right);
  EXPECT_GE(frameClient.bottom, below.bottom);
}

TEST(FileDialogTemplate, AChildWithout1119LiesBelowTheStandardControls) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn = ChildTemplateRequest(file, IDD_CHILD_BARE);
  RECT extra{}, cancel{};
  Scripted script([&](HWND frame) {
    HWND child = ChildHolding(frame, IDC_RIGHT_BUTTON);
    ASSERT_NE(child, nullptr);
    extra = RectIn(GetDlgItem(child, IDC_RIGHT_BUTTON), frame);
    cancel = RectIn(GetDlgItem(frame, IDCANCEL), frame);
    PressCancel(frame);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  // Coordinates grow downwards, so a larger top than the Cancel button's bottom means that the
  // child's button lies wholly below it.
  EXPECT_GT(extra.top, cancel.bottom);
}

TEST(FileDialogFrame, ClearingTheHelpBitRemovesTheHelpButton) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER;
  bool before = false, after = true, bit = false;
  Scripted script([&](HWND frame) {
    bit = (GetWindowLongPtrA(frame, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
    before = IsWindowVisible(GetDlgItem(frame, PF_IDC_FRAMEHELP));
    // The style is changed on the live window and the button is looked at straight afterwards, so
    // it has to disappear during this call and not at some later repaint.
    SetWindowLongPtrA(frame, GWL_EXSTYLE, GetWindowLongPtrA(frame, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
    after = IsWindowVisible(GetDlgItem(frame, PF_IDC_FRAMEHELP));
    PressCancel(frame);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_TRUE(bit);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
}

// The frame's labels are drawn in a font whose lines fit them, so that
// "Files of type:" keeps its descenders.
TEST(FileDialogLook, TheLabelsFontFitsTheirHeight) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER;
  struct Seen {
    int id;
    int labelHeight = 0;
    int lineHeight = 0;
  };
  // Only the id is given for each label; the heights start at 0, so a label that was never
  // measured fails the check for a positive height.
  Seen seen[] = {{stc2}, {stc3}};
  Scripted script([&](HWND frame) {
    for (Seen& s : seen) {
      HWND label = GetDlgItem(frame, s.id);
      RECT client{};
      GetClientRect(label, &client);
      // A client rectangle starts at 0, 0, so its bottom is the height.
      s.labelHeight = client.bottom;
      HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0));
      HDC dc = GetDC(label);
      // WM_GETFONT answers null for a control that was given no font, and the stock GUI font is
      // measured in that case. The previous font goes back into the device context before it is
      // released.
      HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(label, dc);
      s.lineHeight = metrics.tmHeight;
    }
    PressCancel(frame);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.id);
    EXPECT_GT(s.labelHeight, 0);
    EXPECT_LE(s.lineHeight, s.labelHeight) << "a line of the label's font is taller than the label";
  }
}

}  // namespace
