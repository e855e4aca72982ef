// Pictures of the viewer with a selection and its corner marks, and with
// spots, one of them picked; saved as PNG files to be looked at.
#include "method_vocabulary.h"
#include "tools/select_tool.h"
#include "tools/spot_tool.h"
#include "tools_select_support.h"
#include "window_picture.h"

using namespace tools_test;

namespace {

class ToolPictures : public HostedTool {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Show(320, 240, 320, 240)); }
  void Save(const char* name) {
    ::InvalidateRect(window, nullptr, FALSE);
    Paint();
    const WindowPictureFacts facts = SaveWindowPicture(window, name);
    ASSERT_TRUE(facts.taken) << name;
    EXPECT_TRUE(facts.saved) << facts.path;
    EXPECT_GT(facts.colours, 2) << name << " is blank";
  }
};

TEST_F(ToolPictures, ASelectionWithItsCornerMarks) {
  Mode<CSelectTool>(kToolsSelect);
  Drag(60, 50, 220, 170);
  ASSERT_NO_FATAL_FAILURE(Save("tools-select.png"));
  // Black dashes on the band's lines.
  const std::vector<COLORREF> pixels = Pixels();
  int dark = 0;
  for (int x = 60; x < 220; ++x) dark += pixels[static_cast<std::size_t>(50) * width + x] == RGB(0, 0, 0);
  EXPECT_GT(dark, 40) << "the top line is dashed";
}

TEST_F(ToolPictures, SpotsWithThePickedOnesCornerMarks) {
  CSpotTool* tool = Mode<CSpotTool>(kToolsSpot);
  Post(WM_MOUSEMOVE, 0, 40, 40);
  Drag(40, 40, 120, 100);
  Post(WM_MOUSEMOVE, 0, 180, 120);
  Drag(180, 120, 280, 200);
  Post(WM_MOUSEMOVE, 0, 280, 200);
  ASSERT_EQ(tool->State(), kSpotOverHandle);
  ASSERT_NO_FATAL_FAILURE(Save("tools-spots.png"));
}

}  // namespace
