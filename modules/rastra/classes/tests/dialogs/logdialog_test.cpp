// The result log: lines joined by Write and ended by WriteLine, buttons,
// lines and place kept into the modal phase, writes after it ignored, and a
// log file that cannot be written reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_facade.h"
#include "rastra_logdialog.h"
#include "whole_file.h"

namespace {

// Reads the rows from the list box itself, not from the log's own record, so a test can compare
// the two. It takes a window handle because the log has one window before the modal phase and
// another during it.
std::vector<std::string> ListRows(HWND dialog) {
  HWND list = ::GetDlgItem(dialog, CI_IDC_LOG_LIST);
  std::vector<std::string> rows;
  const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT has no parameter for a buffer size and copies the whole row, so a test entry has
    // to stay below 1024 bytes with its terminating null. The zero fill gives an empty row if
    // nothing is copied.
    char buffer[1024] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}

// IsWindowVisible also asks the parent windows, so a button counts as shown only while its dialog
// is visible too.
bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

// Records the boxes shown.
class Boxes {
 public:
  // Registers this object's address as the context of the callback. That is why copying is
  // disabled and why the destructor takes the responder out again before the address becomes
  // invalid.
  Boxes() { PfSetMessageBoxResponder(&Boxes::Answer, this); }
  ~Boxes() { PfSetMessageBoxResponder(nullptr, nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  std::vector<std::string> texts;

 private:
  // Static because the responder is a plain function pointer; the context leads back to the
  // object. A null text is recorded as an empty string, and the box is answered with OK.
  static int Answer(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
    static_cast<Boxes*>(context)->texts.emplace_back(text ? text : "");
    return IDOK;
  }
};

// A log whose modal phase runs a script once it is initialised.
class ScriptedLog : public CILogDialog {
 public:
  std::function<void(CILogDialog*)> script;

 protected:
  BOOL OnInitDialog() override {
    // The base class goes first, so the script finds the dialog initialised, with the lines and
    // buttons carried over.
    const BOOL result = CILogDialog::OnInitDialog();
    // Calling an empty std::function would throw, so a log without a script skips this step.
    if (script) script(this);
    return result;
  }
};

// Posted rather than sent: the click waits in the queue until the initialisation has returned and
// the modal loop fetches it.
void Click(CWnd* dialog, int id) { dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The first three calls all return 0 since they build the same entry. WriteLine ends it, so the
// next Write opens entry 1, although that one is never ended.
TEST(LogDialog, WriteJoinsUntilWriteLineAndEachCallReturnsItsEntry) {
  CILogDialog log;
  ASSERT_NE(log.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(log.GetSafeHwnd()));
  EXPECT_EQ(log.Write("a.tif"), 0);
  EXPECT_EQ(log.Write(" -> a.pcx"), 0);
  EXPECT_EQ(log.WriteLine(": OK"), 0);
  EXPECT_EQ(log.Write("b.tif"), 1);
  EXPECT_EQ(ListRows(log.GetSafeHwnd()), (std::vector<std::string>{"a.tif -> a.pcx: OK", "b.tif"}));
  EXPECT_EQ(log.Lines(), ListRows(log.GetSafeHwnd()));
}

// On an empty log WriteLine opens entry 0 and ends it at once, so the second call gives 1.
TEST(LogDialog, TheFirstCallStartsAnEntryWhicheverItIs) {
  CILogDialog first;
  EXPECT_EQ(first.WriteLine("one"), 0);
  EXPECT_EQ(first.WriteLine("two"), 1);
  CILogDialog second;
  EXPECT_EQ(second.Write("x"), 0);
  EXPECT_EQ(ListRows(second.GetSafeHwnd()), (std::vector<std::string>{"x"}));
}

TEST(LogDialog, LinesButtonsAndPlaceAreKeptIntoTheModalPhaseAndLaterWritesAreIgnored) {
  ScriptedLog log;
  HWND modeless = log.GetSafeHwnd();
  ASSERT_NE(modeless, nullptr);
  // The buttons start hidden.
  EXPECT_FALSE(Shown(modeless, IDOK));
  EXPECT_FALSE(Shown(modeless, IDCANCEL));
  EXPECT_FALSE(Shown(modeless, CI_IDC_LOG_SAVE));
  log.EnableAbort(1);
  EXPECT_TRUE(Shown(modeless, IDCANCEL));
  log.Write("first");
  log.Write(" part");
  log.WriteLine(" end");
  log.Write("second");
  log.EnableAbort(0);
  log.EnableClose(1);
  log.EnableSave(1);
  ::SetWindowPos(modeless, nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT before{};
  ::GetWindowRect(modeless, &before);

  std::vector<std::string> rows;
  // Each flag starts as the opposite of what is expected later, so a script that did not run
  // cannot pass.
  bool close = false, abort = true, save = false;
  RECT during{};
  HWND modal = nullptr;
  log.script = [&](CILogDialog* dialog) {
    modal = dialog->GetSafeHwnd();
    rows = ListRows(modal);
    close = Shown(modal, IDOK);
    abort = Shown(modal, IDCANCEL);
    save = Shown(modal, CI_IDC_LOG_SAVE);
    ::GetWindowRect(modal, &during);
    // Abort in the modal phase only sets the flag; Close ends it.
    Click(dialog, IDCANCEL);
    Click(dialog, IDOK);
  };
  INT_PTR result;
  {
    suite_test::QuitWatchdog watchdog("the log dialog's Close to end its modal run");
    result = log.DoModal();
  }
  // The Cancel click was queued before the OK click, so ending with IDOK also shows that Abort did
  // not close the dialog.
  EXPECT_EQ(result, IDOK);
  EXPECT_NE(modal, nullptr);
  EXPECT_FALSE(::IsWindow(modeless));
  EXPECT_EQ(rows, (std::vector<std::string>{"first part end", "second"}));
  EXPECT_TRUE(close);
  EXPECT_FALSE(abort);
  EXPECT_TRUE(save);
  EXPECT_EQ(during.left, before.left);
  EXPECT_EQ(during.top, before.top);
  EXPECT_EQ(log.IsAborted(), 1);
  // The window is gone: later lines are refused, not written anywhere.
  EXPECT_EQ(log.Write("late"), -1);
  EXPECT_EQ(log.WriteLine("late"), -1);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first part end", "second"}));
}

// The clicks are sent, not posted, so their handler has finished when the call returns and the
// flag can be read without a message loop.
TEST(LogDialog, AbortSetsTheFlagAndLeavesTheWindow) {
  CILogDialog log;
  log.EnableAbort(1);
  EXPECT_EQ(log.IsAborted(), 0);
  ::SendMessageA(log.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(log.IsAborted(), 1);
  EXPECT_TRUE(::IsWindowVisible(log.GetSafeHwnd()));
  // Enter in the modeless phase ends nothing either.
  ::SendMessageA(log.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(::IsWindowVisible(log.GetSafeHwnd()));
}

// An empty TMPDIR counts as unset. An empty name gives the folder itself with a closing slash,
// which a later test uses as a path that cannot be written.
std::string TempPath(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + name;
}

TEST(LogDialog, SavingWritesOneLinePerEntryAndEmptiesAnOldFile) {
  const std::string path = TempPath("log_saved.txt");
  // The temporary stream closes at the end of this statement, so the old content is in the file
  // before SaveTo opens it. It is longer than the new text, so any remainder would show.
  std::ofstream(path) << "an older and much longer content\nthat must go\n";
  CILogDialog log;
  log.WriteLine("eins");
  log.WriteLine("変換しました");
  Boxes boxes;
  EXPECT_TRUE(log.SaveTo(path.c_str()));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(suite_test::ReadWholeFile(path), "eins\n変換しました\n");
  ::unlink(path.c_str());
}

TEST(LogDialog, ALogFileThatCannotBeWrittenIsReportedWithItsNameAndReason) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {TempPath("no_such_folder/log.txt"), "No such file or directory"},
      {TempPath(""), "Is a directory"},
      // Opens, but the data cannot be written: seen at the writes or the close.
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CILogDialog log;
    log.WriteLine("entry");
    Boxes boxes;
    EXPECT_FALSE(log.SaveTo(c.path.c_str()));
    // Stops the test here if no box came up, because the next lines index the first text.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(c.path), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(c.reason), std::string::npos) << boxes.texts[0];
  }
}

// Write and WriteLine through the handle give the same entry numbers as the log itself: 0 and 0
// for the joined line, then 1. The handle belongs to the caller, who deletes it.
TEST(LogDialog, TheFacadeHandsOutAHandleThatForwardsAndIgnoresLateLines) {
  CFLogDialog* log = rastra::CreateLogDialog();
  ASSERT_NE(log, nullptr);
  char one[] = "one", two[] = "two";
  EXPECT_EQ(log->Write(one), 0);
  EXPECT_EQ(log->WriteLine(two), 0);
  EXPECT_EQ(log->Write(one), 1);
  EXPECT_EQ(log->IsAborted(), 0);
  log->EnableClose(1);
  delete log;
}

}  // namespace
