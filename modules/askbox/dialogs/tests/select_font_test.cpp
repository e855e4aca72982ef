// The font chooser: it starts at Arial of 32 pixels with TrueType faces
// only; OK gives a font made from the choice, Cancel none.
#include <cstring>

#include "bxl_common_dialogs.h"
#include "dialogs_fixture.h"
#include "pf/commdlg.h"

namespace askbox_test {
namespace {

// Owns the parent window for the chooser: SetUp creates it before each test and TearDown destroys
// it afterwards, so no window is left for the next test.
class SelectFont : public ::testing::Test {
 protected:
  void SetUp() override { owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr); }
  void TearDown() override { owner.DestroyWindow(); }

  // Opens the chooser over the owner and operates it from the first callback, which answers false
  // until the face box exists. The face and size texts are copied out before the click is posted,
  // because the controls are gone once the dialog closes. The returned font is the caller's to
  // delete.
  HFONT Run(int button, std::string* face, std::string* size) {
    BxlCommonDialogs dialogs;
    HFONT font = nullptr;
    EXPECT_TRUE(control_test::DriveModal(
        "font chooser",
        [&](HWND active) {
          // In the system font dialog cmb1 is the face box and cmb3 the size box.
          HWND faces = ::GetDlgItem(active, cmb1);
          if (!faces) return false;
          char text[64] = {};
          ::GetWindowTextA(faces, text, sizeof text);
          *face = text;
          ::GetWindowTextA(::GetDlgItem(active, cmb3), text, sizeof text);
          *size = text;
          PostClick(active, button);
          return true;
        },
        [&] { font = dialogs.DoSelectFont(&owner, nullptr); }));
    return font;
  }

  CWnd owner;
};

TEST_F(SelectFont, StartsAtArialOf32PixelsAndOkGivesTheFont) {
  std::string face, size;
  HFONT font = Run(IDOK, &face, &size);
  EXPECT_EQ(face, "Arial");
  // Stops the test here on a null font, since the calls below need a real one.
  ASSERT_NE(font, nullptr);
  LOGFONTA chosen{};
  ASSERT_EQ(::GetObjectA(font, sizeof chosen, &chosen), static_cast<int>(sizeof chosen));
  EXPECT_STREQ(chosen.lfFaceName, "Arial");
  // A negative lfHeight asks for a character height, a positive one for a cell height, so the sign
  // is checked before the size.
  EXPECT_LT(chosen.lfHeight, 0) << "the height is not a character height";
  // The chooser works in points, so converting from pixels and back may round by one; at 96 dpi 32
  // pixels are exactly 24 points.
  EXPECT_NEAR(-chosen.lfHeight, 32, 1) << "size shown: " << size;
  ::DeleteObject(font);
}

TEST_F(SelectFont, CancelGivesNoFont) {
  std::string face, size;
  EXPECT_EQ(Run(IDCANCEL, &face, &size), nullptr);
}

}  // namespace
}  // namespace askbox_test
