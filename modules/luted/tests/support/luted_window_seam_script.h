// A scripted stand-in for the windows the LUT editor opens: it records every
// call and answers with what the test set beforehand.
#pragma once

#include <string>
#include <vector>

#include "luted_window_seam.h"

namespace luted_test {

class ScriptedLutWindow : public CLutWindowSeam {
 public:
  // ---- What the next calls answer ----
  bool createOk = true;
  LutCreateDialogValues createAnswer;  // used when createEdits is set
  bool createEdits = false;
  bool setupOk = true;
  LutSetupDialogValues setupAnswer;
  bool importOk = true;
  LutImportDialogResult importAnswer;
  bool fileOk = true;
  std::string filePath;

  // ---- What happened ----
  std::vector<UINT> stopBoxes;
  std::vector<std::string> errorBoxes;
  std::vector<LutCreateDialogValues> createShown;
  std::vector<LutSetupDialogValues> setupShown;
  int importShown = 0;
  std::vector<LutFileDialogRequest> fileRequests;
  int waitDepth = 0;  // begins minus ends
  int waitBegun = 0;
  std::vector<LutApplyDialogSpec> dialogsOpened;
  std::vector<int> dialogsClosed;  // the numbers of the closed dialogs (1-based)

  void ShowStopBox(UINT stringId) override { stopBoxes.push_back(stringId); }
  void ShowErrorBox(CWnd*, const CString& text) override { errorBoxes.emplace_back(static_cast<const char*>(text)); }

  bool RunCreateLutDialog(CWnd*, LutCreateDialogValues& values) override {
    createShown.push_back(values);
    if (createOk && createEdits) values = createAnswer;
    return createOk;
  }
  bool RunSetupDialog(CWnd*, LutSetupDialogValues& values) override {
    setupShown.push_back(values);
    if (setupOk) values = setupAnswer;
    return setupOk;
  }
  bool RunImportColorDialog(CWnd*, LutImportDialogResult& result) override {
    ++importShown;
    if (importOk) result = importAnswer;
    return importOk;
  }
  bool RunFileDialog(CWnd*, const LutFileDialogRequest& request, CString& path) override {
    fileRequests.push_back(request);
    if (fileOk) path = filePath.c_str();
    return fileOk;
  }
  void BeginWaitCursor(CWnd*) override {
    ++waitDepth;
    ++waitBegun;
  }
  void EndWaitCursor(CWnd*) override { --waitDepth; }

  // The dialog is a token the core never dereferences: the address of a
  // slot of `tokens_`, numbered from 1.
  CApplyFunctionDlg* OpenApplyFunctionDialog(CLutEditCore&, CWnd*, const LutApplyDialogSpec& spec) override {
    dialogsOpened.push_back(spec);
    return reinterpret_cast<CApplyFunctionDlg*>(&tokens_[dialogsOpened.size() % kTokens]);
  }
  void CloseApplyFunctionDialog(CApplyFunctionDlg* dialog) override {
    const char* token = reinterpret_cast<const char*>(dialog);
    dialogsClosed.push_back(static_cast<int>(token - tokens_));
  }
  int OpenDialogs() const { return static_cast<int>(dialogsOpened.size() - dialogsClosed.size()); }

 private:
  static constexpr int kTokens = 64;
  char tokens_[kTokens] = {};
};

}  // namespace luted_test
