// Pictures of qiv's dialogs as the operator sees them: the About box with a
// scanner, the unit dialog, the image information of a TIFF and the colour
// space dialog, each shown offscreen and saved as a PNG in the picture
// folder ($SUITE_SCREENSHOT_DIR when that names a folder, else the test's
// temporary folder).
#include <gtest/gtest.h>
#include <string>

#include "dialog_test_support.h"
#include "dialogs/about_dialog.h"
#include "dialogs/color_space_dialog.h"
#include "dialogs/image_info_dialog.h"
#include "dialogs/units_dialog.h"
#include "temp_folder.h"
#include "window_picture.h"

namespace {

class OneScanner : public qiv::ScannerInfoSource {
 public:
  CString InfoText(const char* name) override {
    const std::string n(name);
    if (n == "Info Scanner Name") return "WF 3600";
    if (n == "Info EPC Revision") return "V1";
    if (n == "Info FPGA Revision") return "FP21";
    if (n == "Info Firmware Revision") return "FW34";
    if (n == "Info Firmware Date") return "2004-03-17";
    if (n == "Info Firmware Time") return "10:42";
    return CString();
  }
  int InfoNumber(const char*) override { return 4; }
  bool IsApertureCardScanner() override { return false; }
};

// Shows the dialog modelessly and saves its picture.
void ExpectPicture(CDialog& dialog, UINT templateId, const char* name) {
  const WindowPictureFacts facts = SaveDialogPicture(dialog, templateId, name);
  EXPECT_TRUE(facts.taken) << name;
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << name << " is blank";
}

TEST(DialogPictures, TheAboutBoxWithAScanner) {
  OneScanner scanner;
  qiv::CAboutDlg dialog(CString("Qiv Pro"), CString("2.10"), &scanner);
  ExpectPicture(dialog, qiv::kAboutDialog, "qiv_about.png");
}

TEST(DialogPictures, TheUnitDialog) {
  qiv::CUnitsDlg dialog;
  dialog.SetUnit(qiv::kUnitMillimetre);
  ExpectPicture(dialog, qiv::kUnitsDialog, "qiv_units.png");
}

TEST(DialogPictures, TheImageInformationOfATiff) {
  suite_test::TempFolder folder("infopicture");
  const std::string file = folder.path() + "/plan.tif";
  ASSERT_TRUE(qiv_test::MakeTiff(file, 1000, 500, 300));
  qiv::CImageInfoDlg dialog(CString(file.c_str()));
  ExpectPicture(dialog, qiv::kImageInfoDialog, "qiv_image_info.png");
}

TEST(DialogPictures, TheColorSpaceDialog) {
  qiv::CColorSpaceDlg dialog;
  dialog.SetColorSpace(qiv::kColorSpaceHsv);
  ExpectPicture(dialog, qiv::kColorSpaceDialog, "qiv_color_space.png");
}

}  // namespace
