// Pictures of the settings page on a wide-format scanner (standard paper
// formats) and on an aperture-card scanner (automatic paper by card code).
#include <gtest/gtest.h>

#include "plexor_vocabulary.h"
#include "so_page_settings_fixture.h"
#include "window_picture.h"

namespace settings_page_test {
namespace {

struct PictureCase {
  const char* name;
  int type;
  UINT paperCommand;
};

class SettingsPagePicture : public SettingsPageTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SettingsPagePicture, ShowsThePagesControls) {
  const PictureCase& c = GetParam();
  scanner_.Set(naType, c.type);
  Open();
  page_.Command(c.paperCommand);
  host_.ShowWindow(SW_SHOW);
  page_.ShowWindow(SW_SHOW);
  const WindowPictureFacts facts = SaveWindowPicture(page_.m_hWnd, c.name);
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the controls are drawn";
}

INSTANTIATE_TEST_SUITE_P(Scanners, SettingsPagePicture,
                         ::testing::Values(PictureCase{"settings-page-wide.png", 0, ID_PAPER_STANDARD},
                                           PictureCase{"settings-page-card.png", 2, ID_PAPER_AUTOMATIC}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return std::string(info.param.type == 2 ? "Card" : "Wide");
                         });

}  // namespace
}  // namespace settings_page_test
