// The print-to-file name asked through the layer's save-as dialog, driven
// offscreen by a thread timer that finds the dialog once its modal loop runs;
// every run is bounded by a watchdog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "pf/commdlg.h"
#include "pf/ui.h"
#include "rastra_dialogdeviceui.h"
#include "temp_folder.h"

namespace {

// A fresh folder under the test's temp folder.
class TempFolder : public suite_test::TempFolder {
 public:
  TempFolder() : suite_test::TempFolder("printtofile") {}
};

// Runs `script` once on the save dialog titled for printing to file, from a
// timer of this thread that fires inside the dialog's modal loop.
class SaveDialogScript {
 public:
  explicit SaveDialogScript(std::function<void(HWND)> script) : m_script(std::move(script)) {
    s_current = this;
    m_timer = ::SetTimer(nullptr, 0, 10, &SaveDialogScript::Tick);
  }
  ~SaveDialogScript() {
    ::KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  SaveDialogScript(const SaveDialogScript&) = delete;
  SaveDialogScript& operator=(const SaveDialogScript&) = delete;
  int runs = 0;
  std::string className;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    SaveDialogScript* self = s_current;
    if (!self || self->runs) return;
    HWND frame = ::GetActiveWindow();
    char title[256] = {};
    if (!frame || !::GetWindowTextA(frame, title, sizeof title) || std::string(title) != kCIPrintToFileTitle) return;
    char name[64] = {};
    ::GetClassNameA(frame, name, sizeof name);
    self->className = name;
    ++self->runs;
    self->m_script(frame);
  }
  static inline SaveDialogScript* s_current = nullptr;
  std::function<void(HWND)> m_script;
  UINT_PTR m_timer = 0;
};

void Type(HWND frame, const std::string& text) { ::SetDlgItemTextA(frame, edt1, text.c_str()); }
void Press(HWND frame, int id) { ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Answers message boxes from a list, recording their texts.
class Boxes {
 public:
  explicit Boxes(std::vector<int> answers) : m_answers(std::move(answers)) {
    PfSetMessageBoxResponder(&Boxes::Respond, this);
  }
  ~Boxes() { PfSetMessageBoxResponder(nullptr, nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  std::vector<std::string> texts;

 private:
  static int Respond(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
    auto* self = static_cast<Boxes*>(context);
    self->texts.emplace_back(text ? text : "");
    if (self->m_answers.empty()) return IDCANCEL;
    const int answer = self->m_answers.front();
    self->m_answers.erase(self->m_answers.begin());
    return answer;
  }
  std::vector<int> m_answers;
};

TEST(PrintToFileName, ALongChosenPathComesBackWhole) {
  TempFolder folder;
  // A folder deeper than 260 characters: the name must not be cut.
  std::string deep = folder.path();
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << deep;
  }
  const std::string chosen = deep + "/job.prn";
  CIDialogDeviceUi ui;
  SaveDialogScript script([&](HWND frame) {
    Type(frame, chosen);
    Press(frame, IDOK);
  });
  CXString path;
  DWORD extended = 123;
  suite_test::QuitWatchdog watchdog("the print-to-file save dialog to close");
  EXPECT_EQ(ui.AskPrintToFileName(&path, &extended), 1);
  EXPECT_EQ(script.runs, 1);
  EXPECT_EQ(script.className, "#32770");
  EXPECT_EQ(std::string(path), chosen);
  EXPECT_EQ(extended, 0u);
}

TEST(PrintToFileName, OverwritingIsConfirmedAndAMissingFolderKeepsTheDialog) {
  TempFolder folder;
  const std::string existing = folder.path() + "/old.prn";
  std::ofstream(existing) << "x";
  CIDialogDeviceUi ui;
  // "No" to the overwrite question keeps the dialog, a missing folder is
  // refused with a box, then "Yes" takes the existing file.
  Boxes boxes({IDNO, IDOK, IDYES});
  std::vector<bool> openAfter;
  SaveDialogScript script([&](HWND frame) {
    Type(frame, existing);
    Press(frame, IDOK);
    openAfter.push_back(::IsWindow(frame) != FALSE);
    Type(frame, folder.path() + "/nowhere/new.prn");
    Press(frame, IDOK);
    openAfter.push_back(::IsWindow(frame) != FALSE);
    Type(frame, existing);
    Press(frame, IDOK);
  });
  CXString path;
  DWORD extended = 0;
  suite_test::QuitWatchdog watchdog("the print-to-file save dialog to close");
  EXPECT_EQ(ui.AskPrintToFileName(&path, &extended), 1);
  EXPECT_EQ(std::string(path), existing);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_NE(boxes.texts[0].find("old.prn"), std::string::npos);
  EXPECT_NE(boxes.texts[2].find("old.prn"), std::string::npos);
}

TEST(PrintToFileName, CancelAndFailureGiveZeroWithTheDialogsCode) {
  struct Case {
    const char* what;
    bool tooLong;
    DWORD code;
  };
  for (const Case& c : {Case{"cancelled", false, 0}, Case{"too long", true, FNERR_BUFFERTOOSMALL}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    CIDialogDeviceUi ui;
    SaveDialogScript script([&](HWND frame) {
      if (c.tooLong) {
        Type(frame, folder.path() + "/" + std::string(5000, 'n'));
        Press(frame, IDOK);
      } else {
        Press(frame, IDCANCEL);
      }
    });
    CXString path = "unchanged";
    DWORD extended = 123;
    suite_test::QuitWatchdog watchdog("the print-to-file save dialog to end");
    EXPECT_EQ(ui.AskPrintToFileName(&path, &extended), 0);
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(extended, c.code);
    EXPECT_EQ(std::string(path), "unchanged");
  }
}

}  // namespace
