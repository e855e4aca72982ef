// The tools' cursor resources with their hotspots, and the marks drawn from
// them on the window.
#include <string>
#include <vector>

#include "tool_holder.h"
#include "viewer_test_support.h"
#include "viewpane_resource.h"

using namespace viewer_test;

namespace {

TEST(ToolCursors, EachCursorIs32By32WithItsHotspot) {
  const struct {
    int id, x, y;
  } cursors[] = {
      {104, 1, 1},   {202, 15, 15}, {206, 7, 7},   {207, 8, 7},   {208, 7, 8},   {209, 11, 12}, {223, 7, 7},
      {224, 16, 15}, {226, 5, 15},  {228, 5, 14},  {229, 5, 4},   {231, 5, 4},   {232, 15, 15}, {233, 15, 15},
      {234, 4, 16},  {235, 4, 16},  {236, 4, 16},  {237, 15, 15}, {238, 15, 15}, {239, 15, 15},
  };
  for (const auto& c : cursors) {
    SCOPED_TRACE(c.id);
    HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(c.id));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(c.x));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(c.y));
    BITMAP bitmap{};
    ASSERT_NE(::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 32);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
  }
}

class ToolMarks : public ViewerTest {
 protected:
  void SetUp() override {
    Make(64, 40);
    viewer->SetUiMode(0);
    tool = viewer->ToolHolder()->Tool();
    HDC dc = ::GetDC(window);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) ::SetPixel(dc, x, y, RGB(0, 0, 255));
    ::ReleaseDC(window, dc);
  }
  // Rows y0 to y1 - 1 of columns x0 to x1 - 1: 'b' the blue ground, 'k'
  // black, 'g' grey, 'r' red, 'w' white.
  std::vector<std::string> Grid(int x0, int y0, int x1, int y1) const {
    HDC dc = ::GetDC(window);
    std::vector<std::string> rows;
    for (int y = y0; y < y1; ++y) {
      std::string row;
      for (int x = x0; x < x1; ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        row += c == RGB(0, 0, 255)       ? 'b'
               : c == RGB(0, 0, 0)       ? 'k'
               : c == RGB(128, 128, 128) ? 'g'
               : c == RGB(255, 0, 0)     ? 'r'
               : c == RGB(255, 255, 255) ? 'w'
                                         : '?';
      }
      rows.push_back(row);
    }
    ::ReleaseDC(window, dc);
    return rows;
  }
  CViewerTool* tool = nullptr;
};

// Golden pixels: the default mark, a grey square with a black frame, has
// its hotspot (15, 15) on the point given; the rest of the cursor is
// transparent.
TEST_F(ToolMarks, TheDefaultMarkIsTheGreySquareWithItsHotspotOnThePoint) {
  tool->DrawMark(30, 20, 0);
  const std::vector<std::string> expected = {
      "bbbbbbbbbbb",  // y 15
      "bbbbbbbbbbb",  //
      "bbkkkkkkkbb",  // y 17
      "bbkgggggkbb",  //
      "bbkgggggkbb",  //
      "bbkgggggkbb",  // y 20: the hotspot is the centre
      "bbkgggggkbb",  //
      "bbkgggggkbb",  //
      "bbkkkkkkkbb",  // y 23
      "bbbbbbbbbbb",  //
      "bbbbbbbbbbb",  // y 25
  };
  EXPECT_EQ(Grid(25, 15, 36, 26), expected);
  EXPECT_EQ(Grid(0, 0, 64, 14), std::vector<std::string>(14, std::string(64, 'b'))) << "nothing else drawn";
}

TEST_F(ToolMarks, AnotherCursorIsDrawnAtItsOwnHotspotAndAMissingOneDrawsNothing) {
  tool->DrawMark(20, 20, IDC_TOOL_SECOND_END);
  const std::vector<std::string> frame = Grid(15, 15, 26, 16);
  EXPECT_EQ(frame[0], "rrrrrrrrrrr") << "the red square's top edge from (10, 10) of the cursor";
  EXPECT_EQ(Grid(15, 14, 26, 15)[0], "bbbbbbbbbbb") << "the cursor's transparent part above it";
  tool->DrawMark(50, 10, 999);
  EXPECT_EQ(Grid(40, 0, 64, 20), std::vector<std::string>(20, std::string(24, 'b')));
}

}  // namespace
