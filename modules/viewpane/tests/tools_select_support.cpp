/*
 * Sets up the viewer for the tool tests and turns scripted input into posted messages whose
 * effects are complete when each call returns. Show has to come first: it makes the window and its
 * image and stores the client size that Pixels reads later. Drag and Walk go through Post, which
 * pumps the queue after each message, so a state can be checked at once.
 */
#include "tools_select_support.h"

#include <cmath>

#include "lut_filters_fixtures.h"
#include "viewer_tool.h"

namespace tools_test {

void HostedTool::Show(int w, int h, int imageWidth, int imageHeight) {
  width = w;
  height = h;
  ASSERT_NO_FATAL_FAILURE(Make(w, h));
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  ::SetActiveWindow(host->frame.m_hWnd);
  ::SetFocus(window);
  // A light colour image: the spots' black outlines and the dashes show.
  ASSERT_TRUE(Load(viewer_test::ColourImage(
      imageWidth, imageHeight, [](int x, int y) { return RGB(150 + x % 100, 170 + y % 80, 210 + (x + y) % 40); })));
  ASSERT_TRUE(viewer->ScaleClear());
  Paint();
}

void HostedTool::Post(UINT message, WPARAM flags, int x, int y) {
  ::PfPostInputMessage(window, message, flags, MAKELPARAM(x, y));
  viewer_test::PumpPending();
}

void HostedTool::Drag(int x0, int y0, int x1, int y1) {
  Post(WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
  Post(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
  Post(WM_LBUTTONUP, 0, x1, y1);
}

void HostedTool::Walk(const std::vector<StateStep>& steps) {
  // Held for the whole walk, so no step may make the control replace its tool.
  CViewerTool* tool = viewer->ToolHolder()->Tool();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const StateStep& s = steps[i];
    Post(s.message, s.flags, s.x, s.y);
    EXPECT_EQ(tool->State(), s.state) << "step " << i << " at (" << s.x << ", " << s.y << ")";
    EXPECT_EQ(tool->CursorId(), s.cursor) << "step " << i;
  }
}

void HostedTool::Paint() { ::UpdateWindow(window); }

std::vector<COLORREF> HostedTool::Pixels() { return viewer_test::ClientPixels(window, width, height); }

POINT HostedTool::ImageOrigin() {
  double left = 0, top = 0, right = 0, bottom = 0;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
  // Rounds to the nearest pixel, since a plain cast would turn 169.9999 into 169.
  return POINT{static_cast<LONG>(std::lround(left)), static_cast<LONG>(std::lround(top))};
}

}  // namespace tools_test
