// Opens a dialog offscreen that hosts the container tests' control (created
// by its ProgID, its Value set through InvokeHelper so that it draws a bar
// of 65 percent), and saves what the window layer shows as a PNG picture in
// the test's temporary folder. Run with PF_TEST_KEEP=1 to keep the folder;
// the test prints where the picture is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "container_controls_ids.h"
#include "demo_picture.h"
#include "pf/afxdisp.h"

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
  SettleDemoWindows();

  const QImage picture = DemoPicture(dialog.m_hWnd);
  ASSERT_FALSE(picture.isNull());
  // The control's bar (its fill colour) is in the picture.
  int barPixels = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == qRgb(30, 90, 200)) ++barPixels;
  EXPECT_GT(barPixels, 100) << "the hosted control is not in the picture";

  ASSERT_TRUE(SaveDemoPicture(picture, "hosted_control.png"));
  dialog.DestroyWindow();
  CoFreeUnusedLibraries();
}

}  // namespace
