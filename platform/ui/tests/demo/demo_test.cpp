// Opens the TIFF options dialog of the image library offscreen, fills it as
// the dialog does when it opens, and saves what the window layer shows as
// a PNG picture in the test's temporary folder. Run with PF_TEST_KEEP=1 to
// keep the folder; the test prints where the picture is.
#include <gtest/gtest.h>

#include <set>

#include "demo_picture.h"

namespace {

class TiffSettingsDialog : public CDialog {
 public:
  TiffSettingsDialog() : CDialog(130) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* compression = static_cast<CComboBox*>(GetDlgItem(1010));
    for (const char* name : {"None", "Group 3", "Group 4", "LZW", "Packbit"}) compression->AddString(name);
    compression->SetCurSel(2);
    CheckRadioButton(1012, 1018, 1012);
    CheckDlgButton(1013, BST_CHECKED);
    SetDlgItemInt(1014, 512);
    SetDlgItemInt(1015, 256);
    SetDlgItemInt(1016, 256);
    return TRUE;
  }
};

TEST(Demonstration, TiffSettingsDialogPicture) {
  TiffSettingsDialog dialog;
  ASSERT_TRUE(dialog.Create(130));
  dialog.ShowWindow(SW_SHOW);
  SettleDemoWindows();

  const QImage picture = DemoPicture(dialog.m_hWnd);
  ASSERT_FALSE(picture.isNull());
  RECT client;
  dialog.GetClientRect(&client);
  EXPECT_GE(picture.width(), client.right);
  EXPECT_GE(picture.height(), client.bottom);
  // Something was drawn: more than a handful of colours.
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 3) {
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 4u);

  ASSERT_TRUE(SaveDemoPicture(picture, "tiff_settings.png"));
  dialog.DestroyWindow();
}

}  // namespace
