// The framework's file dialog: its object is the child dialog, its virtual
// reactions follow the notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commdlg_internal.h"
#include "commdlg_test_support.h"
#include "res/commdlg_test_ids.h"
#include "pf/commdlg.h"

namespace {

using namespace commdlg_test;

// Runs a CFileDialog subclass through its modal loop and checks that the notifications arrive as
// virtual calls on the object. The constructor adds a child template to m_ofn, which has to happen
// before DoModal reads it. While the loop runs, the overrides record what they see in public
// fields; a script presses the controls meanwhile, and the test compares the fields once DoModal
// has returned.
class Dialog : public CFileDialog {
 public:
  Dialog() : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "TIFF (*.tif)|*.tif|PCX (*.pcx)|*.pcx||") {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = PfThisModule();
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_CHILD_PLACED);
  }
  BOOL OnInitDialog() override {
    // The base class goes first; the frame is then reached as the parent of m_hWnd, since the
    // object is the child dialog and not the frame.
    const BOOL result = CFileDialog::OnInitDialog();
    frameAtInit = ::GetParent(m_hWnd);
    HWND frame = ::GetParent(m_hWnd);
    ::SetWindowLongPtrA(frame, GWL_EXSTYLE, ::GetWindowLongPtrA(frame, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
    return result;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A type change is answered here and never gets to the base class; the other codes must be
    // passed on, because the base turns them into OnInitDone and OnFileNameOK.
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
  // A nonzero result keeps the dialog open: the counter gives TRUE at 1 and 2 and FALSE at 3, so
  // the third OK confirms.
  BOOL OnFileNameOK() override { return ++fileNameOk < 3; }

  HWND frameAtInit = nullptr;
  HWND typeChangeFrom = nullptr;
  int initDone = 0;
  bool initDoneHadLayout = false;
  int fileNameOk = 0;
};

TEST(CFileDialogClass, NotificationsReachTheObjectAndOnFileNameOkKeepsTheDialog) {
  TempFolder folder;
  folder.File("a.tif");
  const std::string base = folder.path();
  Dialog dialog;
  dialog.m_ofn.lpstrInitialDir = base.c_str();
  HWND frame = nullptr;
  bool helpShown = true;
  std::vector<bool> openAfter;
  Scripted script(
      [&](HWND f) {
        frame = f;
        helpShown = IsWindowVisible(GetDlgItem(f, PF_IDC_FRAMEHELP));
        ChooseType(f, 1);
        Type(f, "a.tif");
        for (int i = 0; i < 3; ++i) {
          PressOk(f);
          // The path is filled in on confirming, so an empty buffer after a press means that the
          // dialog is still open.
          openAfter.push_back(dialog.m_ofn.lpstrFile[0] == '\0');
        }
      },
      "the file dialog object's run to end");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.frameAtInit, frame);
  EXPECT_FALSE(helpShown);
  EXPECT_EQ(dialog.typeChangeFrom, frame);
  EXPECT_EQ(dialog.initDone, 1);
  EXPECT_TRUE(dialog.initDoneHadLayout);
  EXPECT_EQ(dialog.fileNameOk, 3);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(std::string(dialog.GetPathName()), base + "/a.tif");
  EXPECT_EQ(std::string(dialog.GetFileName()), "a.tif");
  EXPECT_EQ(std::string(dialog.GetFileExt()), "tif");
  // The script chose entry 1 of the combo box, counted from 0, and nFilterIndex counts from 1.
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
