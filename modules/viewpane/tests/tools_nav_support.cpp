/*
 * Sets up a shown viewer on a large grey image and steps its tool through posted input, each
 * message handled before the next is sent. Start has to run before the other helpers, because
 * SetUp makes no viewer. Views are compared as rounded extents, read directly or after a change
 * made to a named snapshot.
 */
#include "tools_nav_support.h"

#include <cstring>
#include <ostream>
#include <vector>

namespace nav_test {

std::ostream& operator<<(std::ostream& out, const Extent& e) {
  return out << "(" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << ")";
}

void NavTest::Start(int width, int height) {
  Make(width, height);
  ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  ::SetActiveWindow(host->frame.m_hWnd);
  ::SetFocus(window);
  auto* image = new MemoryImage(4000, 3000, 256);
  std::vector<RGBTRIPLE> greys(256);
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    greys[static_cast<std::size_t>(i)] = RGBTRIPLE{v, v, v};
  }
  image->SetColours(greys);
  // Fills with index 0x80, which the palette above makes the grey (128, 128, 128).
  image->fill = [](int, unsigned char* buffer, unsigned size) { std::memset(buffer, 0x80, size); };
  ASSERT_TRUE(Load(image));
  ASSERT_TRUE(viewer->ScaleClear());
  Repaint();
}

// UpdateWindow paints only when something is marked invalid, hence the invalidation of the whole
// client area before it.
void NavTest::Repaint() {
  PumpPending();
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
}

Extent NavTest::View() {
  Extent e;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &e.left, &e.top, &e.right, &e.bottom);
  for (double* v : {&e.left, &e.top, &e.right, &e.bottom}) *v = std::round(*v * 1000.0) / 1000.0;
  return e;
}

void NavTest::Post(UINT message, WPARAM keys, int x, int y) {
  ASSERT_TRUE(::PfPostInputMessage(window, message, keys, MAKELPARAM(x, y)));
  PumpPending();
}

void NavTest::Walk(const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    Post(s.message, s.keys, s.x, s.y);
    ASSERT_NE(Tool(), nullptr);
    // A wrong state does not stop the walk, so one run lists the steps that fail; a missing tool
    // does.
    EXPECT_EQ(Tool()->State(), s.state) << "step " << i << ": message 0x" << std::hex << s.message << std::dec
                                        << " at (" << s.x << ", " << s.y << ")";
  }
}

CViewerTool* NavTest::Tool() { return viewer->ToolHolder() ? viewer->ToolHolder()->Tool() : nullptr; }

Extent NavTest::ViewAfter(const char* name, const std::function<void()>& change) {
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(viewer->SetNamedView(name)) << name;
  change();
  return View();
}

COLORREF NavTest::Pixel(int x, int y) {
  HDC dc = ::GetDC(window);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return c;
}

}  // namespace nav_test
