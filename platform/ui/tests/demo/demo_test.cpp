// Opens the TIFF options dialog of the image library offscreen, fills it as
// the dialog does when it opens, and saves what the window layer shows as
// a PNG picture in the test's temporary folder. Run with PF_TEST_KEEP=1 to
// keep the folder; the test prints where the picture is.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "pf/afxwin.h"
#include "pf/ui_qt.h"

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

// What the display shows of the dialog and its controls.
QImage Picture(HWND window) {
  QImage picture = PfGrabWindowScreen(window);
  if (picture.isNull()) {
    if (QWidget* widget = PfWindowWidget(window)) picture = widget->window()->grab().toImage();
  }
  return picture;
}

TEST(Demonstration, TiffSettingsDialogPicture) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";

  TiffSettingsDialog dialog;
  ASSERT_TRUE(dialog.Create(130));
  dialog.ShowWindow(SW_SHOW);
  for (int i = 0; i < 5; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    PfProcessGuiEvents();
  }

  const QImage picture = Picture(dialog.m_hWnd);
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

  const std::string path = folder + "/tiff_settings.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  RecordProperty("picture", path);
  std::cout << "The dialog's picture: " << path << std::endl;
  dialog.DestroyWindow();
}

}  // namespace
