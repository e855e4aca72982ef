// The viewport: the view quadrilateral under set-up, scale, rotation, moves,
// flips, port resizes and saved states, and the port <-> world mapping
// checked against a projective transform from the port's corners to the
// view's corners, solved here independently in long double.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "vengine_geometry.h"
#include "vengine_sys.h"
#include "vengine_test_util.h"
#include "vengine_viewport.h"

namespace {

using Quad = std::array<OcVPoint, 4>;

// The class object is itself a handle, so mCreate is looked up on it and called with it as the
// receiver. The caller owns the new viewport and ends it with ocDestroy.
OCHANDLE NewViewport(std::uint32_t id = 0) {
  OCHANDLE cls = InitViewPortClass();
  return ocMethodAs<OcVPortCreateFn>(cls, "mCreate")(cls, id);
}

// Passes back the method's own answer: 1 when the change was made, 0 when it was refused, as
// mScale does with a zero factor.
std::int32_t Pair(OCHANDLE v, const char* name, double a, double b) {
  return ocMethodAs<OcVPortPairFn>(v, name)(v, a, b);
}
std::int32_t Action(OCHANDLE v, const char* name) { return ocMethodAs<OcVPortActionFn>(v, name)(v); }
std::int32_t Angle(OCHANDLE v, const char* name, double a) { return ocMethodAs<OcVPortAngleFn>(v, name)(v, a); }
std::int32_t Flip(OCHANDLE v, std::int32_t h, std::int32_t vert) {
  return ocMethodAs<OcVPortFlipFn>(v, "mFlip")(v, h, vert);
}

// The corners come in the order of Rect below: top-left, bottom-left, bottom-right, top-right of
// the port, each given as the world point seen there. A failed read is recorded but does not end
// the test, and the zeroed quad is returned.
Quad View(OCHANDLE v) {
  Quad q{};
  EXPECT_EQ(ocMethodAs<OcVPortGetViewFn>(v, "mGetView")(v, q.data()), 1);
  return q;
}

std::pair<double, double> GetPair(OCHANDLE v, const char* name) {
  // Starting at -1 keeps an output the method left unwritten from passing as an expected 0.
  double a = -1, b = -1;
  EXPECT_EQ(ocMethodAs<OcVPortGetPairFn>(v, name)(v, &a, &b), 1);
  return {a, b};
}

// A tolerance of 0 demands equal coordinates, which the tests use where a state must come back
// untouched rather than recomputed. z is not compared.
void ExpectQuad(const Quad& q, const Quad& expected, double tolerance = 1e-9) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q[i].x, expected[i].x, tolerance) << "V" << i << ".x";
    EXPECT_NEAR(q[i].y, expected[i].y, tolerance) << "V" << i << ".y";
  }
}

// The edges may be given in reverse: l greater than r describes a view mirrored left to right, t
// greater than b one mirrored top to bottom.
Quad Rect(double l, double t, double r, double b) {
  return Quad{OcVPoint{l, t, 0}, OcVPoint{l, b, 0}, OcVPoint{r, b, 0}, OcVPoint{r, t, 0}};
}

// The set-up a view engine makes for a 100 x 50 image, then a 200 x 100 window.
OCHANDLE ImageAtOneToOne() {
  OCHANDLE v = NewViewport();
  Pair(v, "mDefWorld", 100, 50);
  // A 1 x 1 view over a 1 x 1 port fixes the ratio at one world unit a port pixel. mSetPort has to
  // come last, because it stretches the view by new port over old port: 1 * 200 / 1 by 1 * 100 / 1
  // gives a view of 200 x 100.
  Pair(v, "mDefView", 1, 1);
  Pair(v, "mDefPort", 1, 1);
  Pair(v, "mSetPort", 200, 100);
  return v;
}

TEST(Viewport, CreateGivesUnitScaleAndNothingElse) {
  OCHANDLE v = NewViewport(0x351135b4u);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ocGetID(v), 0x351135b4u);
  EXPECT_EQ(Action(v, "mVerify"), 1);
  EXPECT_EQ(GetPair(v, "mGetScale"), std::make_pair(1.0, 1.0));
  EXPECT_EQ(GetPair(v, "mGetPort"), std::make_pair(0.0, 0.0));
  EXPECT_EQ(GetPair(v, "mGetWorld"), std::make_pair(0.0, 0.0));
  ExpectQuad(View(v), Rect(0, 0, 0, 0), 0);
  double rotation = -1;
  ocMethodAs<OcVPortGetRotateFn>(v, "mGetRotate")(v, &rotation);
  EXPECT_EQ(rotation, 0);
  std::int32_t fx = -1, fy = -1;
  ocMethodAs<OcVPortGetFlipFn>(v, "mGetFlip")(v, &fx, &fy);
  EXPECT_EQ(fx, 0);
  EXPECT_EQ(fy, 0);
  ocDestroy(v);
}

TEST(Viewport, FirstPortShowsTheImageAtOneToOneTopLeft) {
  OCHANDLE v = ImageAtOneToOne();
  ExpectQuad(View(v), Rect(0, 0, 200, 100));
  EXPECT_EQ(GetPair(v, "mGetPort"), std::make_pair(200.0, 100.0));
  double l, t, r, b;
  // The extent is the world's bounding box in port coordinates, so the 100 x 50 image covers the
  // top-left quarter of the 200 x 100 port.
  ocMethodAs<OcVPortGetExtentFn>(v, "mGetExtent")(v, &l, &t, &r, &b);
  EXPECT_NEAR(l, 0, 1e-12);
  EXPECT_NEAR(t, 0, 1e-12);
  EXPECT_NEAR(r, 100, 1e-12);
  EXPECT_NEAR(b, 50, 1e-12);
  // A resize keeps world pixels per window pixel and the top-left corner.
  Pair(v, "mSetPort", 300, 50);
  ExpectQuad(View(v), Rect(0, 0, 300, 50));
  ocDestroy(v);
}

// A port of size 0 (a new viewport, or "mDefPort"(0, 0)) counts as 1 x 1;
// the sizes given are raised to 1.
TEST(Viewport, SetPortTreatsSizesBelowOneAsOne) {
  // oldW and oldH are set through mDefPort, w and h through mSetPort; portW and portH are the size
  // mGetPort must report afterwards.
  struct Case {
    const char* what;
    double oldW, oldH, w, h;
    Quad expected;
    double portW, portH;
  } cases[] = {
      {"old port 0 x 0", 0, 0, 200, 100, Rect(0, 0, 200, 100), 200, 100},
      {"old port 0.5 x 0.25", 0.5, 0.25, 20, 10, Rect(0, 0, 20, 10), 20, 10},
      {"new port 0 x 0", 1, 1, 0, 0, Rect(0, 0, 1, 1), 1, 1},
      {"new port negative", 1, 1, -5, 3, Rect(0, 0, 1, 3), 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OCHANDLE v = NewViewport();
    Pair(v, "mDefView", 1, 1);
    // The old size is the divisor when mSetPort stretches the view. Raised to 1 x 1, an old port
    // of 0.5 x 0.25 and a new one of 20 x 10 give a 20 x 10 view; dividing by the raw sizes would
    // give 40 x 40.
    Pair(v, "mDefPort", c.oldW, c.oldH);
    EXPECT_EQ(Pair(v, "mSetPort", c.w, c.h), 1);
    const Quad q = View(v);
    for (const OcVPoint& p : q) {
      // Dividing by a port size of 0 would show up here as an infinity or NaN.
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    ExpectQuad(q, c.expected);
    EXPECT_EQ(GetPair(v, "mGetPort"), std::make_pair(c.portW, c.portH));
    ocDestroy(v);
  }
}

TEST(Viewport, ScaleAboutTheCentreAndClear) {
  OCHANDLE v = ImageAtOneToOne();
  EXPECT_EQ(Pair(v, "mScale", 2, 2), 1);
  // A factor above 1 shows more of the world. The centre (100, 50) stays and the half sizes 100
  // and 50 double, so x runs from 100 - 200 to 100 + 200 and y from 50 - 100 to 50 + 100.
  ExpectQuad(View(v), Rect(-100, -50, 300, 150));
  EXPECT_EQ(GetPair(v, "mGetScale"), std::make_pair(2.0, 2.0));
  EXPECT_EQ(GetPair(v, "mGetVPortSize"), std::make_pair(400.0, 200.0));
  // A zero factor on either axis would collapse the view, so the call is refused as a whole and
  // the scale stays at 2, 2.
  EXPECT_EQ(Pair(v, "mScale", 0, 2), 0);
  EXPECT_EQ(Pair(v, "mScale", 2, 0), 0);
  EXPECT_EQ(GetPair(v, "mGetScale"), std::make_pair(2.0, 2.0));
  // Uneven factors make mScaleClear undo a different scale on each axis.
  Pair(v, "mScale", 1.5, 0.5);
  EXPECT_EQ(Action(v, "mScaleClear"), 1);
  ExpectQuad(View(v), Rect(0, 0, 200, 100));
  EXPECT_EQ(GetPair(v, "mGetScale"), std::make_pair(1.0, 1.0));
  ocDestroy(v);
}

TEST(Viewport, RotateZeroChangesNothingAndClearRestores) {
  OCHANDLE v = ImageAtOneToOne();
  const Quad before = View(v);
  EXPECT_EQ(Angle(v, "mRotate", 0), 1);
  // Compared with tolerance 0: a turn by nothing must leave the corners bit for bit as they were,
  // without a rounding error from recomputing them.
  ExpectQuad(View(v), before, 0);
  EXPECT_EQ(Angle(v, "mRotateDeg", 90), 1);
  double rotation = 0;
  ocMethodAs<OcVPortGetRotateFn>(v, "mGetRotate")(v, &rotation);
  // The angle goes in as degrees through mRotateDeg and is read back in radians.
  EXPECT_NEAR(rotation, std::numbers::pi / 2, 1e-15);
  // A quarter turn about the port's centre (100, 50): V0 shows the point
  // the port's corner (0, 0) turned onto, (150, -50).
  ExpectQuad(View(v), Quad{OcVPoint{150, -50, 0}, OcVPoint{50, -50, 0}, OcVPoint{50, 150, 0}, OcVPoint{150, 150, 0}});
  // Turning back recomputes the corners, so they are compared within the default tolerance, while
  // the stored angle must be exactly 0.
  EXPECT_EQ(Action(v, "mRotateClear"), 1);
  ExpectQuad(View(v), before);
  ocMethodAs<OcVPortGetRotateFn>(v, "mGetRotate")(v, &rotation);
  EXPECT_EQ(rotation, 0);
  ocDestroy(v);
}

TEST(Viewport, FlipTwiceRestoresAndClearsTheFlag) {
  struct Case {
    std::int32_t h, v;
    Quad once;
  } cases[] = {
      {1, 0, Rect(200, 0, 0, 100)},
      {0, 1, Rect(0, 100, 200, 0)},
      {1, 1, Rect(200, 100, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flip " + std::to_string(c.h) + ", " + std::to_string(c.v));
    OCHANDLE v = ImageAtOneToOne();
    // The turn there and back leaves the angle sum at 0 but may leave rounding in the corners, so
    // the double flip is checked against the view read afterwards and not against a clean
    // rectangle.
    Angle(v, "mRotate", 0.25);
    Angle(v, "mRotate", -0.25);
    const Quad before = View(v);
    EXPECT_EQ(Flip(v, c.h, c.v), 1);
    ExpectQuad(View(v), c.once);
    std::int32_t fx = -1, fy = -1;
    ocMethodAs<OcVPortGetFlipFn>(v, "mGetFlip")(v, &fx, &fy);
    EXPECT_EQ(fx, c.h);
    EXPECT_EQ(fy, c.v);
    // Flip toggles: the same axes given a second time mirror the view back and clear their flags.
    EXPECT_EQ(Flip(v, c.h, c.v), 1);
    ExpectQuad(View(v), before);
    ocMethodAs<OcVPortGetFlipFn>(v, "mGetFlip")(v, &fx, &fy);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    ocDestroy(v);
  }
  // A flip mirrors the turn: the rotation sum changes sign.
  OCHANDLE v = ImageAtOneToOne();
  Angle(v, "mRotate", 0.5);
  Flip(v, 1, 0);
  double rotation = 0;
  ocMethodAs<OcVPortGetRotateFn>(v, "mGetRotate")(v, &rotation);
  // Only the sign changes, so the comparison can be exact.
  EXPECT_EQ(rotation, -0.5);
  ocDestroy(v);
}

TEST(Viewport, MovesAndCentre) {
  OCHANDLE v = ImageAtOneToOne();
  Pair(v, "mScale", 2, 2);  // two world pixels a window pixel
  // Offsets are in port pixels. At scale 2, (10, -5) moves the view by (20, -10) in the world: the
  // left edge goes from -100 to -80 and the top from -50 to -60.
  EXPECT_EQ(Pair(v, "mOffset", 10, -5), 1);
  ExpectQuad(View(v), Rect(-80, -60, 320, 140));
  // mMove uses the same units and direction as mOffset, so the opposite amounts bring the view
  // back.
  EXPECT_EQ(Pair(v, "mMove", -10, 5), 1);
  ExpectQuad(View(v), Rect(-100, -50, 300, 150));
  EXPECT_EQ(Action(v, "mMoveCenter"), 1);
  // The view keeps its 400 x 200 size and is centred on the middle of the world, (50, 25): x from
  // 50 - 200 to 50 + 200, y from 25 - 100 to 25 + 100.
  ExpectQuad(View(v), Rect(-150, -75, 250, 125));
  ocDestroy(v);
}

// Fitting: the world's whole extent inside the port, centred, touching the
// port on one side.
TEST(Viewport, ScaleExtentFitsTheWorldCentred) {
  struct Case {
    double worldW, worldH, portW, portH, degrees;
  } cases[] = {{100, 50, 200, 100, 0},
               {1000, 10, 200, 100, 0},
               {10, 1000, 200, 100, 0},
               {300, 200, 640, 480, 30},
               {5000, 7000, 1920, 1080, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.worldW) + " x " + std::to_string(c.worldH) + " at " + std::to_string(c.degrees));
    OCHANDLE v = NewViewport();
    Pair(v, "mDefWorld", c.worldW, c.worldH);
    Pair(v, "mDefView", 1, 1);
    Pair(v, "mDefPort", 1, 1);
    Pair(v, "mSetPort", c.portW, c.portH);
    // The turn comes before the fit, since the box to be fitted is that of the turned world. At 90
    // degrees, 5000 x 7000 becomes 7000 x 5000; the height limits it in a 1920 x 1080 port, giving
    // 1512 x 1080.
    Angle(v, "mRotateDeg", c.degrees);
    EXPECT_EQ(Action(v, "mScaleExtent"), 1);
    double l, t, r, b;
    ocMethodAs<OcVPortGetExtentFn>(v, "mGetExtent")(v, &l, &t, &r, &b);
    EXPECT_LE(r - l, c.portW + 1e-6);
    EXPECT_LE(b - t, c.portH + 1e-6);
    // The tighter side must fill the port, otherwise a fit that is merely small enough would pass.
    // The 1000 x 10 world becomes 200 x 2 and touches on the width alone.
    EXPECT_TRUE(std::fabs(r - l - c.portW) < 1e-6 || std::fabs(b - t - c.portH) < 1e-6);
    EXPECT_NEAR((l + r) / 2, c.portW / 2, 1e-6);
    EXPECT_NEAR((t + b) / 2, c.portH / 2, 1e-6);
    ocDestroy(v);
  }
}

TEST(Viewport, PushPopAndCopies) {
  OCHANDLE v = ImageAtOneToOne();
  const Quad original = View(v);
  EXPECT_EQ(Action(v, "mPop"), 0) << "nothing saved";
  // Saved states are children of the viewport too, so mPop has to tell a name string from a state
  // when it looks at the first child.
  ocLinkAsChild(v, ocCreateString("Main"));
  EXPECT_EQ(Action(v, "mPop"), 1) << "a name string first: nothing changes";
  ExpectQuad(View(v), original, 0);
  EXPECT_NE(ocFindChild(v), nullptr);

  EXPECT_EQ(Action(v, "mPush"), 1);
  Pair(v, "mScale", 3, 3);
  EXPECT_EQ(Action(v, "mPush"), 1);
  Angle(v, "mRotate", 1);
  // The newest saved state is the viewport's first child. It holds the view after mScale and
  // before mRotate, since the second mPush stood between them.
  const Quad scaled = [&] {
    OCHANDLE saved = ocFindChild(v);
    return View(saved);
  }();

  // A deep copy keeps the saved states newest first.
  OCHANDLE copy = ocCopyHandle(v, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Action(copy, "mPop"), 1);
  ExpectQuad(View(copy), scaled, 0);
  EXPECT_EQ(Action(copy, "mPop"), 1);
  ExpectQuad(View(copy), original, 0);

  // The pops on the copy must not have used up the source's own saved states, so the source still
  // returns to the scaled view and then to the original.
  EXPECT_EQ(Action(v, "mPop"), 1);
  ExpectQuad(View(v), scaled, 0);
  EXPECT_EQ(GetPair(v, "mGetScale"), std::make_pair(3.0, 3.0));
  EXPECT_EQ(Action(v, "mPop"), 1);
  ExpectQuad(View(v), original, 0);
  // With both states gone, the string linked at the start is the first child again, hence 1 and
  // not the 0 of an empty viewport.
  EXPECT_EQ(Action(v, "mPop"), 1) << "the name string is left";

  // mCopyHandle: an unlinked viewport without children; mFillHandle back.
  OCHANDLE saved = ocMethodAs<OcVPortCopyHandleFn>(v, "mCopyHandle")(v);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(ocFindChild(saved), nullptr);
  EXPECT_EQ(ocFindParent(saved), nullptr);
  // The view is changed first, so that mFillHandle has something to restore.
  Pair(v, "mScale", 5, 5);
  EXPECT_EQ(ocMethodAs<OcVPortFillHandleFn>(v, "mFillHandle")(v, saved), 1);
  ExpectQuad(View(v), original, 0);
  OCHANDLE notAViewport = ocCreateString("x");
  // An object of another class is refused as the source.
  EXPECT_EQ(ocMethodAs<OcVPortFillHandleFn>(v, "mFillHandle")(v, notAViewport), 0);
  for (OCHANDLE o : {notAViewport, saved, copy, v}) ocDestroy(o);
}

TEST(Viewport, CopiedThenDestroyedInBothOrders) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source first" : "copy first");
    OCHANDLE v = ImageAtOneToOne();
    ocLinkAsChild(v, ocCreateString("Main"));
    Action(v, "mPush");
    OCHANDLE copy = ocCopyHandle(v, nullptr);
    ASSERT_NE(copy, nullptr);
    // Whichever of the two goes first, the other must still hold a saved state of its own; one
    // shared between them would be gone by the mPop below.
    ocDestroy(sourceFirst ? v : copy);
    OCHANDLE survivor = sourceFirst ? copy : v;
    Pair(survivor, "mScale", 2, 2);
    EXPECT_EQ(Action(survivor, "mPop"), 1);
    ExpectQuad(View(survivor), Rect(0, 0, 200, 100), 0);
    ocDestroy(survivor);
  }
}

TEST(Viewport, MapsPolylinesInPlace) {
  OCHANDLE v = ImageAtOneToOne();
  Pair(v, "mScale", 2, 2);
  OCHANDLE cls = ocInitVPolyPointClass();
  OCHANDLE poly = ocMethodAs<OcVPolyCreateFn>(cls, "mCreate")(cls, 0, 2);
  auto set = ocMethodAs<OcVPolySetValueFn>(poly, "mSetValue");
  auto get = ocMethodAs<OcVPolyGetValueFn>(poly, "mGetValue");
  set(poly, 0, 0, 0, 7);
  set(poly, 1, 100, 50, 0);
  // The view runs from (-100, -50) to (300, 150) over a 200 x 100 port. Port point (0, 0)
  // therefore maps to (-100, -50), while (100, 50), the port's centre, maps to itself. z is
  // carried through unchanged.
  EXPECT_EQ(ocMethodAs<OcVPortMapPolyFn>(v, "mMapPolyPointToWorld")(v, poly), 1);
  double x, y, z;
  get(poly, 0, &x, &y, &z);
  EXPECT_NEAR(x, -100, 1e-12);
  EXPECT_NEAR(y, -50, 1e-12);
  EXPECT_EQ(z, 7);
  get(poly, 1, &x, &y, &z);
  EXPECT_NEAR(x, 100, 1e-12);
  EXPECT_NEAR(y, 50, 1e-12);
  EXPECT_EQ(ocMethodAs<OcVPortMapPolyFn>(v, "mMapPolyPointToPort")(v, poly), 1);
  get(poly, 1, &x, &y, &z);
  EXPECT_NEAR(x, 100, 1e-12);
  EXPECT_NEAR(y, 50, 1e-12);
  EXPECT_EQ(ocMethodAs<OcVPortMapPolyFn>(v, "mMapPolyPointToPort")(v, nullptr), 0);
  ocDestroy(poly);
  ocDestroy(v);
}

// ---- the mapping against an independent projective solution ----

using LD = long double;

// The 3 x 3 homography H (h33 = 1) taking src[i] to dst[i], from the eight
// linear equations of the four correspondences, by Gaussian elimination with
// partial pivoting.
std::array<LD, 9> SolveHomography(const std::array<std::array<LD, 2>, 4>& src,
                                  const std::array<std::array<LD, 2>, 4>& dst) {
  // Eight equations in the unknowns h[0] to h[7], with the right-hand side in column 8. The source
  // points must form a true quadrilateral, no three on one line, or there is no unique solution.
  LD a[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    const LD x = src[i][0], y = src[i][1], u = dst[i][0], w = dst[i][1];
    LD* r0 = a[2 * i];
    LD* r1 = a[2 * i + 1];
    // From u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1): multiplying out and moving the h6 and h7
    // terms to the left leaves u alone on the right. The second row does the same for w.
    r0[0] = x, r0[1] = y, r0[2] = 1, r0[6] = -u * x, r0[7] = -u * y, r0[8] = u;
    r1[3] = x, r1[4] = y, r1[5] = 1, r1[6] = -w * x, r1[7] = -w * y, r1[8] = w;
  }
  for (int c = 0; c < 8; ++c) {
    // Pivoting is required here, not just more accurate: with the port's corner (0, 0) as the
    // first source point, a[0][0] is 0 and would be the divisor.
    int pivot = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[pivot][k]);
    // Rows above the pivot are cleared as well as those below, which leaves a diagonal matrix and
    // no back substitution. Columns left of c are already zero in the pivot row, so the inner loop
    // can start at c.
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const LD f = a[r][c] / a[c][c];
      for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::array<LD, 9> h{};
  for (int i = 0; i < 8; ++i) h[i] = a[i][8] / a[i][i];
  h[8] = 1;
  return h;
}

std::array<LD, 2> Apply(const std::array<LD, 9>& h, LD x, LD y) {
  // The common divisor carries the perspective part. For a view that is a parallelogram h[6] and
  // h[7] come out as zero up to rounding, and d is about 1.
  const LD d = h[6] * x + h[7] * y + h[8];
  return {(h[0] * x + h[1] * y + h[2]) / d, (h[3] * x + h[4] * y + h[5]) / d};
}

// Random views built from random operations: points mapped port -> world
// agree with the transform that takes the port's corners to the view's
// corners, and world -> port with its inverse (solved the other way).
TEST(Viewport, MappingAgreesWithTheProjectiveTransformOfTheCorners) {
  // With a fixed seed a failing round can be run again in the same build. The rounds share one
  // generator, so adding or removing a draw changes all the values after it.
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    OCHANDLE v = NewViewport();
    Pair(v, "mDefWorld", 1 + 5000 * unit(random), 1 + 5000 * unit(random));
    Pair(v, "mDefView", 1, 1);
    Pair(v, "mDefPort", 1, 1);
    Pair(v, "mSetPort", 1 + 2000 * unit(random), 1 + 2000 * unit(random));
    for (int step = 0; step < 6; ++step) {
      switch (random() % 7) {
        // The factor lies between 0.1 and 4.1, away from the 0 that mScale refuses.
        case 0: Pair(v, "mScale", 0.1 + 4 * unit(random), 0.1 + 4 * unit(random)); break;
        case 1: Angle(v, "mRotate", 6.3 * unit(random) - 3.15); break;
        case 2: Pair(v, "mOffset", 400 * unit(random) - 200, 400 * unit(random) - 200); break;
        // Both flags can come out 0, which asks for a flip about no axis.
        case 3: Flip(v, static_cast<std::int32_t>(random() % 2), static_cast<std::int32_t>(random() % 2)); break;
        case 4: Pair(v, "mSetPort", 1 + 2000 * unit(random), 1 + 2000 * unit(random)); break;
        case 5: Action(v, "mScaleExtent"); break;
        default: Pair(v, "mMove", 100 * unit(random) - 50, 100 * unit(random) - 50); break;
      }
    }
    const Quad view = View(v);
    // Read back after the steps, because a step may have resized the port.
    const auto [pw, ph] = GetPair(v, "mGetPort");
    // The same corner order as mGetView, so that port[i] and world[i] belong together.
    const std::array<std::array<LD, 2>, 4> port = {{{0, 0}, {0, ph}, {pw, ph}, {pw, 0}}};
    std::array<std::array<LD, 2>, 4> world{};
    for (int i = 0; i < 4; ++i) world[i] = {view[i].x, view[i].y};
    const auto toWorld = SolveHomography(port, world);
    const auto toPort = SolveHomography(world, port);
    // The tolerance follows the largest world coordinate and is at least 1e-9: a view reaching to
    // 5000 is allowed an error of 5e-6.
    LD scale = 1;
    for (const auto& p : world) scale = std::max({scale, std::fabs(p[0]), std::fabs(p[1])});

    OcVPoint points[8];
    // The points range from -0.2 to 1.2 of the port's size, so places outside the window are
    // mapped as well.
    for (OcVPoint& p : points) p = OcVPoint{(1.4 * unit(random) - 0.2) * pw, (1.4 * unit(random) - 0.2) * ph, 0};
    OcVPoint mapped[8];
    // Mapping overwrites its input, and the original points are needed for both comparisons below.
    std::copy(std::begin(points), std::end(points), mapped);
    ASSERT_EQ(ocMethodAs<OcVPortMapFn>(v, "mMapPortToWorld")(v, mapped, 8), 1);
    for (int i = 0; i < 8; ++i) {
      const auto expected = Apply(toWorld, points[i].x, points[i].y);
      EXPECT_NEAR(mapped[i].x, static_cast<double>(expected[0]), 1e-9 * static_cast<double>(scale));
      EXPECT_NEAR(mapped[i].y, static_cast<double>(expected[1]), 1e-9 * static_cast<double>(scale));
    }
    // The input is the viewport's own result from the first mapping, so this is a round trip. It
    // is checked against the independent transforms and then against the starting points.
    ASSERT_EQ(ocMethodAs<OcVPortMapFn>(v, "mMapWorldToPort")(v, mapped, 8), 1);
    for (int i = 0; i < 8; ++i) {
      const auto world = Apply(toWorld, points[i].x, points[i].y);
      const auto back = Apply(toPort, world[0], world[1]);
      EXPECT_NEAR(mapped[i].x, static_cast<double>(back[0]), 1e-9 * std::max(1.0, pw));
      EXPECT_NEAR(mapped[i].y, static_cast<double>(back[1]), 1e-9 * std::max(1.0, ph));
      EXPECT_NEAR(mapped[i].x, points[i].x, 1e-9 * std::max(1.0, pw));
      EXPECT_NEAR(mapped[i].y, points[i].y, 1e-9 * std::max(1.0, ph));
    }
    ocDestroy(v);
  }
}

}  // namespace
