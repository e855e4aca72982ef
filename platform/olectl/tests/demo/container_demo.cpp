// Opens a dialog offscreen that hosts the container tests' control (created
// by its ProgID, its Value set through InvokeHelper so that it draws a bar
// of 65 percent), and saves what the window layer shows as a PNG picture in
// the picture folder ($SUITE_SCREENSHOT_DIR, else the test's temporary
// folder: run with PF_TEST_KEEP=1 to keep it); the test prints where the
// picture is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "container_controls_ids.h"
#include "pf/afxdisp.h"
#include "window_picture.h"

namespace {

class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(140) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    RECT rect{12, 40, 205, 85};
    created = m_control.CreateControl(kPfHostedProgID, "", WS_CHILD | WS_VISIBLE, rect, this, 110);
    if (created) m_control.SetProperty(kHostValue, VT_I4, 65);
    return TRUE;
  }

  CWnd m_control;
  BOOL created = FALSE;
};

TEST(Demonstration, DialogHostingTheTestControl) {
  std::string command = "'";
  command.append(PF_REGCONTROL).append("' '").append(PF_OLECTL_HOSTED_MODULE).append("' >/dev/null");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(AfxOleInit());
  AfxEnableControlContainer();

  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(140));
  ASSERT_TRUE(dialog.created);
  dialog.ShowWindow(SW_SHOW);

  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "hosted_control.png");
  ASSERT_TRUE(facts.taken);
  ASSERT_TRUE(facts.saved) << facts.path;
  // The control's bar (its fill colour) is in the picture.
  EXPECT_GT(CountPicturePixels(facts.path, RGB(30, 90, 200)), 100) << "the hosted control is not in the picture";
  dialog.DestroyWindow();
  CoFreeUnusedLibraries();
}

}  // namespace
