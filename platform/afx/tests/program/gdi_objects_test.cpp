// The GDI object wrappers: who owns a handle, and regions combined and hit
// tested.
#include <array>

#include "afx_test_support.h"

namespace {

TEST(GdiObjects, DetachHandsTheHandleToTheCaller) {
  HGDIOBJ handle = nullptr;
  {
    // The wrapper owns the brush it creates, and would delete it at the end of this block if it
    // were not detached.
    CBrush brush(RGB(1, 2, 3));
    handle = brush.GetSafeHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(brush.Detach(), handle);
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    EXPECT_EQ(brush.Detach(), nullptr) << "nothing left to give";
  }
  EXPECT_EQ(GetObjectType(handle), OBJ_BRUSH) << "the brush went without its detached handle";
  // A handle lent to a wrapper and taken back stays its owner's.
  {
    CGdiObject borrower;
    ASSERT_TRUE(borrower.Attach(handle));
    EXPECT_FALSE(borrower.Attach(GetStockObject(BLACK_BRUSH))) << "one handle at a time";
    // Getting the first handle back also shows that the refused Attach did not replace it.
    EXPECT_EQ(borrower.Detach(), handle);
  }
  EXPECT_EQ(GetObjectType(handle), OBJ_BRUSH);
  // Left attached, it goes with the wrapper.
  {
    CGdiObject owner;
    ASSERT_TRUE(owner.Attach(handle));
  }
  EXPECT_EQ(GetObjectType(handle), 0u);
}

// One mode, whether the second region is passed, and the expected hit for each of the four probe
// points, in the order of the points array.
struct CombineCase {
  const char* name;
  int mode;
  bool withSecond;
  std::array<bool, 4> inside;  // only in a, in both, only in b, in neither
};

TEST(Regions, CombinedRegionsHoldThePointsTheirModeSays) {
  // Two overlapping discs side by side.
  CRgn a, b;
  ASSERT_TRUE(a.CreateEllipticRgn(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateEllipticRgn(6, 0, 16, 10));
  // The discs span x 0 to 10 and 6 to 16, so at y 5 they share 6 to 10. That puts 2 in a alone, 8
  // in both, 13 in b alone and 20 in neither.
  const std::array<POINT, 4> points = {POINT{2, 5}, POINT{8, 5}, POINT{13, 5}, POINT{20, 5}};
  const CombineCase cases[] = {
      {"and", RGN_AND, true, {false, true, false, false}},   {"or", RGN_OR, true, {true, true, true, false}},
      {"xor", RGN_XOR, true, {true, false, true, false}},    {"diff", RGN_DIFF, true, {true, false, false, false}},
      {"copy", RGN_COPY, false, {true, true, false, false}},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRgn result;
    // CombineRgn stores into a region that already exists, so an empty one is made first to
    // provide the handle.
    ASSERT_TRUE(result.CreateEllipticRgn(0, 0, 0, 0));
    // A disc is not a single rectangle, so each of these results counts as complex, the plain copy
    // included.
    EXPECT_EQ(result.CombineRgn(&a, c.withSecond ? &b : nullptr, c.mode), COMPLEXREGION);
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(result.PtInRegion(points[i]) != FALSE, c.inside[i]) << points[i].x << "," << points[i].y;
    }
  }
  CRgn far, result;
  ASSERT_TRUE(far.CreateEllipticRgn(30, 0, 40, 10));
  ASSERT_TRUE(result.CreateEllipticRgn(0, 0, 0, 0));
  EXPECT_EQ(result.CombineRgn(&a, &far, RGN_AND), NULLREGION);
  EXPECT_FALSE(result.PtInRegion(2, 5));
  // A region may take in another one.
  EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  // This point was only in b before, so finding it in a shows the union was stored although a was
  // also a source.
  EXPECT_TRUE(a.PtInRegion(13, 5));
}

TEST(Regions, CombiningNeedsADestinationAndTheSourcesTheModeUses) {
  CRgn a, b, result, unmade;
  ASSERT_TRUE(a.CreateEllipticRgn(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateEllipticRgn(6, 0, 16, 10));
  ASSERT_TRUE(result.CreateEllipticRgn(0, 0, 0, 0));
  // The wrapper unmade was never given a region, so it has no handle to receive the result.
  EXPECT_EQ(unmade.CombineRgn(&a, &b, RGN_OR), ERROR) << "no region to store into";
  EXPECT_EQ(result.CombineRgn(&a, nullptr, RGN_OR), ERROR) << "no second source";
  EXPECT_EQ(result.CombineRgn(nullptr, &b, RGN_COPY), ERROR) << "nothing to copy";
  EXPECT_EQ(result.CombineRgn(&a, &b, 99), ERROR) << "no such mode";
  // The region started empty and (5, 5) is the centre of a, so a hit would mean a failed call had
  // stored a after all.
  EXPECT_FALSE(result.PtInRegion(5, 5)) << "a failed combination leaves the region as it was";
  EXPECT_FALSE(unmade.PtInRegion(5, 5));
}

}  // namespace
