// Opens the TIFF options dialog of the image library offscreen, fills it as
// the dialog does when it opens, and saves what the window layer shows as
// a PNG picture in the picture folder: $SUITE_SCREENSHOT_DIR when set, else
// the test's temporary folder (run with PF_TEST_KEEP=1 to keep it). The test
// prints where the picture is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pf/afxwin.h"
#include "scoped_env.h"
#include "window_picture.h"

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

  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "tiff_settings.png");
  ASSERT_TRUE(facts.taken);
  RECT client;
  dialog.GetClientRect(&client);
  EXPECT_GE(facts.width, client.right);
  EXPECT_GE(facts.height, client.bottom);
  EXPECT_GT(facts.colours, 4) << "nothing was drawn";
  EXPECT_TRUE(facts.saved) << facts.path;
  dialog.DestroyWindow();
}

TEST(Demonstration, PicturesGoWhereTheScreenshotFolderVariableSays) {
  const std::string tmp = std::getenv("TMPDIR");
  const std::string chosen = tmp + "/screenshots/of-this-run";  // not there yet: made on the way
  struct Case {
    const char* value;  // of SUITE_SCREENSHOT_DIR; nullptr: unset
    std::string folder;
  };
  const Case cases[] = {
      {nullptr, tmp},
      {"", tmp},
      {chosen.c_str(), chosen},
  };
  TiffSettingsDialog dialog;
  ASSERT_TRUE(dialog.Create(130));
  dialog.ShowWindow(SW_SHOW);
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? std::string("SUITE_SCREENSHOT_DIR=") + c.value : "SUITE_SCREENSHOT_DIR unset");
    const suite_test::ScopedEnv variable(kScreenshotFolderVariable, c.value);
    const std::string name = "placed_" + std::to_string(index++) + ".png";
    const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, name.c_str());
    EXPECT_TRUE(facts.saved);
    EXPECT_EQ(facts.path, c.folder + "/" + name);
    EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/" + name));
  }
  EXPECT_FALSE(std::filesystem::exists(tmp + "/placed_2.png")) << "the chosen folder alone has it";
  dialog.DestroyWindow();
}

}  // namespace
