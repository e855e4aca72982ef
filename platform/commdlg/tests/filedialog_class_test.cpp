// The framework's file dialog: its object is the child dialog, its virtual
// reactions follow the notifications.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "commdlg_internal.h"
#include "res/commdlg_test_ids.h"
#include "pf/commdlg.h"

namespace {

class Dialog : public CFileDialog {
 public:
  Dialog() : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "TIFF (*.tif)|*.tif|PCX (*.pcx)|*.pcx||") {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = PfThisModule();
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_CHILD_PLACED);
  }
  BOOL OnInitDialog() override {
    const BOOL result = CFileDialog::OnInitDialog();
    frameAtInit = ::GetParent(m_hWnd);
    HWND frame = ::GetParent(m_hWnd);
    ::SetWindowLongPtrA(frame, GWL_EXSTYLE, ::GetWindowLongPtrA(frame, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
    return result;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == CDN_TYPECHANGE) {
      typeChangeFrom = header->hwndFrom;
      *result = 0;
      return TRUE;
    }
    return CFileDialog::OnNotify(wParam, lParam, result);
  }
  void OnInitDone() override {
    ++initDone;
    initDoneHadLayout = ::GetDlgItem(::GetParent(m_hWnd), edt1) != nullptr;
  }
  BOOL OnFileNameOK() override { return ++fileNameOk < 3; }

  HWND frameAtInit = nullptr;
  HWND typeChangeFrom = nullptr;
  int initDone = 0;
  bool initDoneHadLayout = false;
  int fileNameOk = 0;
};

TEST(CFileDialogClass, NotificationsReachTheObjectAndOnFileNameOkKeepsTheDialog) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cfiledlgXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  ASSERT_NE(mkdtemp(buffer.data()), nullptr);
  char base[4096];
  ASSERT_NE(realpath(buffer.data(), base), nullptr);
  std::ofstream(std::string(base) + "/a.tif") << "x";
  Dialog dialog;
  dialog.m_ofn.lpstrInitialDir = base;
  HWND frame = nullptr;
  bool helpShown = true;
  std::vector<bool> openAfter;
  suite_test::QuitWatchdog watchdog("the file dialog object's run to end");
  pf_commdlg::SetDialogScript([&](HWND f) {
    frame = f;
    helpShown = IsWindowVisible(GetDlgItem(f, PF_IDC_FRAMEHELP));
    HWND combo = GetDlgItem(f, cmb1);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SendMessageA(f, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    SetDlgItemTextA(f, edt1, "a.tif");
    for (int i = 0; i < 3; ++i) {
      SendMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      openAfter.push_back(dialog.m_ofn.lpstrFile[0] == '\0');
    }
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  pf_commdlg::SetDialogScript(nullptr);
  EXPECT_EQ(dialog.frameAtInit, frame);
  EXPECT_FALSE(helpShown);
  EXPECT_EQ(dialog.typeChangeFrom, frame);
  EXPECT_EQ(dialog.initDone, 1);
  EXPECT_TRUE(dialog.initDoneHadLayout);
  EXPECT_EQ(dialog.fileNameOk, 3);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(std::string(dialog.GetPathName()), std::string(base) + "/a.tif");
  EXPECT_EQ(std::string(dialog.GetFileName()), "a.tif");
  EXPECT_EQ(std::string(dialog.GetFileExt()), "tif");
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  std::system((std::string("rm -rf '") + base + "'").c_str());
}

}  // namespace
