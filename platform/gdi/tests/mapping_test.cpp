// Mapping modes: logical to device coordinates through the window and
// viewport origins and extents, and what SetMapMode and the extent calls
// keep and hand back.
#include "gdi_test_support.h"

namespace {

// Each axis is mapped alone: device = (logical - windowOrg) * viewportExt / windowExt +
// viewportOrg. In MM_TEXT the extents given here have no effect and the scale stays 1.
struct MappingCase {
  const char* name;
  int mode;
  POINT windowOrg, viewportOrg;
  SIZE windowExt, viewportExt;
  POINT logical, device;
};

TEST(Mapping, LogicalPointsReachTheDeviceThroughOriginsAndExtents) {
  // With y upwards, x is (12 - 10) * 4 / 2 + 5 = 9 and y is (12 - 10) * -4 / 2 + 5 = 1. The
  // rounded case turns 2/3 into 1 and 1/3 into 0. The isotropic one has scales 3 and 2, so the
  // width 300 shrinks to 200 and 50 becomes 100.
  const MappingCase cases[] = {
      {"text: origins only", MM_TEXT, {2, 3}, {10, 20}, {1, 1}, {1, 1}, {5, 5}, {13, 22}},
      {"text: extents ignored", MM_TEXT, {0, 0}, {0, 0}, {8, 8}, {16, 16}, {3, 5}, {3, 5}},
      {"anisotropic: doubled", MM_ANISOTROPIC, {0, 0}, {0, 0}, {8, 8}, {16, 16}, {3, 5}, {6, 10}},
      {"anisotropic: each axis its own", MM_ANISOTROPIC, {0, 0}, {0, 0}, {10, 4}, {30, 2}, {3, 6}, {9, 3}},
      {"anisotropic: rounded to nearest", MM_ANISOTROPIC, {0, 0}, {0, 0}, {3, 3}, {1, 1}, {2, 1}, {1, 0}},
      {"anisotropic: y upwards", MM_ANISOTROPIC, {10, 10}, {5, 5}, {2, 2}, {4, -4}, {12, 12}, {9, 1}},
      {"isotropic: the larger scale shrinks", MM_ISOTROPIC, {0, 0}, {0, 0}, {100, 100}, {300, -200}, {50, 50},
       {100, -100}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    // The mode comes before the extents: in MM_TEXT, where a DC starts, the extent calls succeed
    // without changing anything.
    SetMapMode(dc, c.mode);
    ASSERT_TRUE(SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr));
    ASSERT_TRUE(SetViewportOrgEx(dc, c.viewportOrg.x, c.viewportOrg.y, nullptr));
    // Window before viewport, because isotropic mode fits the viewport extent to the window's
    // shape.
    ASSERT_TRUE(SetWindowExtEx(dc, c.windowExt.cx, c.windowExt.cy, nullptr));
    ASSERT_TRUE(SetViewportExtEx(dc, c.viewportExt.cx, c.viewportExt.cy, nullptr));
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
  }
}

TEST(Mapping, IsotropicModeKeepsTheSignOfTheShrunkExtent) {
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  ASSERT_EQ(SetMapMode(dc, MM_ISOTROPIC), MM_TEXT);
  // The starting extents are the device's tenths of a millimetre, y upwards.
  SIZE window{}, viewport{};
  // The last argument receives the extents from before the call, so each call here reads the
  // result of the one before it.
  SetWindowExtEx(dc, 100, 100, &window);
  EXPECT_EQ(window.cx, GetDeviceCaps(dc, HORZSIZE) * 10);
  EXPECT_EQ(window.cy, GetDeviceCaps(dc, VERTSIZE) * 10);
  SetViewportExtEx(dc, 300, -200, &viewport);
  EXPECT_LT(viewport.cy, 0);
  SetViewportExtEx(dc, -50, 400, &viewport);
  // 300 x -200 over a 100 x 100 window was kept as 200 x -200: only the size of the larger extent
  // was cut.
  EXPECT_EQ(viewport.cx, 200);
  EXPECT_EQ(viewport.cy, -200);
  SetViewportExtEx(dc, 1, 1, &viewport);
  // Here the height gave way, 400 to 50, while the width kept its minus sign. The call with 1, 1
  // serves only to read this back.
  EXPECT_EQ(viewport.cx, -50);
  EXPECT_EQ(viewport.cy, 50);
}

TEST(Mapping, SetMapModeReturnsThePreviousModeAndRefusesOthers) {
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  SIZE previous{};
  ASSERT_TRUE(SetWindowExtEx(dc, 8, 8, &previous));
  // Entering MM_ANISOTROPIC from MM_TEXT keeps the 1 x 1 extents.
  EXPECT_EQ(previous.cx, 1);
  ASSERT_TRUE(SetViewportExtEx(dc, 16, 16, nullptr));
  EXPECT_EQ(SetMapMode(dc, 3), 0) << "a fixed metric mode is not kept";
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 8, nullptr)) << "a zero extent would divide by zero";
  ASSERT_TRUE(SetWindowExtEx(dc, 8, 8, &previous));
  // Still 8 x 8, so neither the refused mode nor the refused zero extent left a trace.
  EXPECT_EQ(previous.cx, 8);
  EXPECT_EQ(previous.cy, 8);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
  // Back in MM_TEXT the extents are 1 x 1 again and cannot be changed.
  ASSERT_TRUE(SetViewportExtEx(dc, 5, 5, &previous));
  EXPECT_EQ(previous.cx, 1);
  EXPECT_EQ(previous.cy, 1);
  // Unscaled, the point stays 3, 4; had the 5 x 5 viewport been taken over, it would be 15, 20.
  POINT p{3, 4};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(SetMapMode(nullptr, MM_TEXT), 0);
}

TEST(Mapping, SaveDCKeepsTheMappingAndTheClipBoxIsLogical) {
  Canvas canvas(16, 16);
  HDC dc = canvas.dc();
  // Saved before the mapping changes, so RestoreDC has to bring back both MM_TEXT and the
  // unclipped box.
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 8, 8, nullptr);
  SetViewportExtEx(dc, 16, 16, nullptr);
  RECT box{};
  ASSERT_NE(GetClipBox(dc, &box), ERROR);
  // Two device pixels per logical unit make the 16-pixel canvas 8 units wide.
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 8, 8}));
  // A logical clip rectangle is clipped in device pixels.
  IntersectClipRect(dc, 2, 2, 4, 4);
  // The clip 2 to 4 covers device pixels 4 to 8 and is converted back to 2 to 4 here.
  GetClipBox(dc, &box);
  EXPECT_TRUE(SameRect(box, RECT{2, 2, 4, 4}));
  ASSERT_TRUE(RestoreDC(dc, saved));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  GetClipBox(dc, &box);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 16, 16}));
}

}  // namespace
