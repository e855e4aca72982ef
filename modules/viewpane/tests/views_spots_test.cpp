// Named views, colour spots, the vector overlay, aligning the view to a
// line, the tools' services (selection from a line, snapping to pixel
// centres) and the background colour.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "huekit_colorhist.h"
#include "method_vocabulary.h"
#include "vengine_bitmap.h"
#include "vengine_vector.h"
#include "vengine_view.h"
#include "viewer_test_support.h"

using namespace viewer_test;
namespace dispid = viewer_dispid;

namespace views_spots_test {

constexpr int kGrey = 256;
// Lines of this type hold three bytes per pixel, which the fill in the spots test relies on.
constexpr int kRgb = 16;

class ViewsSpots : public ViewerTest {
 protected:
  // Ownership of the new image passes to Load. A failed assertion leaves only this helper, and the
  // test body runs on.
  void LoadImage(int width, int height, int dataType) { ASSERT_TRUE(Load(new MemoryImage(width, height, dataType))); }
  // Calls a member that takes one name.
  bool Named(DISPID id, const char* name) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    // Packs the 8-bit characters into the BSTR without widening them, so its length is counted in
    // bytes. VariantClear below frees it.
    arg.bstrVal = SysAllocStringByteLen(name, static_cast<UINT>(std::strlen(name)));
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(PfDispInvoke(dispatch.Get(), id, DISPATCH_METHOD, &arg, 1, &result), S_OK) << id << " " << name;
    // A result of another type than VT_BOOL counts as false.
    const bool yes = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    VariantClear(&arg);
    VariantClear(&result);
    return yes;
  }
  // The engine's rotation in degrees.
  double EngineDegrees() {
    OCHANDLE engine = viewer->GetHandle();
    double radians = 0;
    // The engine's methods are looked up by name and take the handle again as their first
    // argument. The angle comes back in radians.
    ocMethodAs<OcViewGetRotateFn>(engine, "mGetRotate")(engine, &radians);
    return radians * 180.0 / std::numbers::pi;
  }
  // The scale is the first argument of each event; the list runs from oldest to newest.
  std::vector<double> ScaleEvents() {
    std::vector<double> scales;
    for (const EventSink::Event& e : sink->Of(viewer_event::kScaleChange)) scales.push_back(e.values[0]);
    return scales;
  }
};

// ---------------------------------------------------------------------------
// Named views

TEST_F(ViewsSpots, NamedViewsAreStoredOncePerNameAndCaseMatters) {
  LoadImage(400, 200, kGrey);
  const double fit = viewer->ScaleValue();
  EXPECT_TRUE(Named(dispid::kCreateNamedView, "Page"));
  EXPECT_TRUE(viewer->ScaleMinus());
  const double zoomed = viewer->ScaleValue();
  // If both scales were equal, the later checks could not tell which of the two views is shown.
  ASSERT_NE(zoomed, fit);
  EXPECT_FALSE(Named(dispid::kCreateNamedView, "Page")) << "a second view of a name";
  EXPECT_TRUE(Named(dispid::kCreateNamedView, "page")) << "names differing in case are different views";

  EXPECT_TRUE(Named(dispid::kGetNamedView, "Page"));
  EXPECT_FALSE(Named(dispid::kGetNamedView, "PAGE"));
  EXPECT_EQ(viewer->ScaleValue(), zoomed) << "asking for a view does not show it";
  // Page exists, but it was stored before the zoom. The answer depends on whether the view now
  // shown matches the stored one, not on whether the name is known.
  EXPECT_FALSE(Named(dispid::kIsNamedView, "Page"));

  sink->events.clear();
  EXPECT_TRUE(Named(dispid::kSetNamedView, "Page"));
  EXPECT_DOUBLE_EQ(viewer->ScaleValue(), fit) << "the first stored view is unchanged";
  // Comparing the whole list also proves that showing a view fires exactly one scale event.
  EXPECT_EQ(ScaleEvents(), std::vector<double>{viewer->ScaleValue()});
  EXPECT_TRUE(Named(dispid::kIsNamedView, "Page"));
  EXPECT_FALSE(Named(dispid::kIsNamedView, "page"));
  EXPECT_FALSE(Named(dispid::kIsNamedView, "Other"));

  EXPECT_TRUE(Named(dispid::kSetNamedView, "page"));
  EXPECT_DOUBLE_EQ(viewer->ScaleValue(), zoomed);
  EXPECT_TRUE(Named(dispid::kIsNamedView, "page"));
  EXPECT_FALSE(Named(dispid::kIsNamedView, "Page"));

  EXPECT_TRUE(Named(dispid::kDeleteNamedView, "Page"));
  EXPECT_TRUE(Named(dispid::kGetNamedView, "Page")) << "named views are never deleted";
}

TEST_F(ViewsSpots, AnUnknownNameOrNoImageAnswersZeroAndFiresNothing) {
  for (DISPID id : {dispid::kGetNamedView, dispid::kCreateNamedView, dispid::kSetNamedView, dispid::kIsNamedView})
    EXPECT_FALSE(Named(id, "View")) << "without an image: " << id;
  LoadImage(400, 200, kGrey);
  // Drops what the load itself fired, so that only events of the refused calls below could remain.
  sink->events.clear();
  const double before = viewer->ScaleValue();
  EXPECT_FALSE(Named(dispid::kSetNamedView, "Nowhere"));
  EXPECT_FALSE(Named(dispid::kGetNamedView, "Nowhere"));
  EXPECT_FALSE(Named(dispid::kIsNamedView, "Nowhere"));
  EXPECT_TRUE(ScaleEvents().empty());
  EXPECT_EQ(viewer->ScaleValue(), before);
}

TEST_F(ViewsSpots, ANamedViewBringsBackItsFlipsAndTheirBits) {
  LoadImage(400, 200, kGrey);
  ASSERT_TRUE(viewer->FlipImage(TRUE, FALSE));
  EXPECT_TRUE(viewer->MethodActivated(kFlagFlipX)) << "the flip's own mark";
  ASSERT_TRUE(Named(dispid::kCreateNamedView, "Mirrored"));
  // The same flip a second time undoes the first, so Plain is stored without a flip.
  ASSERT_TRUE(viewer->FlipImage(TRUE, FALSE));
  EXPECT_FALSE(viewer->MethodActivated(kFlagFlipX));
  ASSERT_TRUE(Named(dispid::kCreateNamedView, "Plain"));
  ASSERT_TRUE(Named(dispid::kSetNamedView, "Mirrored"));
  // The flip bits must follow the view shown, not the last call to FlipImage, which left this one
  // off.
  EXPECT_TRUE(viewer->MethodActivated(kFlagFlipX));
  EXPECT_FALSE(viewer->MethodActivated(kFlagFlipY));
  ASSERT_TRUE(Named(dispid::kSetNamedView, "Plain"));
  EXPECT_FALSE(viewer->MethodActivated(kFlagFlipX));
}

TEST_F(ViewsSpots, WithASelectionTheNamedViewZoomsToItAndTheToolStartsAfresh) {
  LoadImage(400, 200, kGrey);  // fits the 200 x 100 client at 2
  ASSERT_TRUE(Named(dispid::kCreateNamedView, "Whole"));
  const double whole = viewer->ScaleValue();
  // With a second argument the call sets the tool's mark; the later call without it reads the
  // mark.
  viewer->MethodActivated(kToolsSelect, 1);
  CToolPolyline line;
  line.Create(2);
  line.SetPoint(0, 50, 25);
  line.SetPoint(1, 100, 50);  // a quarter of the window, of its aspect
  ASSERT_TRUE(viewer->SetSelectionFromLine(line));
  ASSERT_TRUE(Named(dispid::kSetNamedView, "Whole"));
  // The selection is 50 x 25 in a 200 x 100 window, a quarter each way, so the scale falls from 2
  // to 0.5. A smaller value means a larger picture.
  EXPECT_NEAR(viewer->ScaleValue(), whole / 4, 1e-9);
  EXPECT_FALSE(viewer->MethodActivated(kToolsSelect)) << "the tool was made again";
  EXPECT_TRUE(viewer->Selection().IsEmpty());
  ASSERT_FALSE(ScaleEvents().empty());
  // More than one scale event may be fired on the way; only the last must carry the final scale.
  EXPECT_DOUBLE_EQ(ScaleEvents().back(), viewer->ScaleValue());
}

// ---------------------------------------------------------------------------
// Align

TEST_F(ViewsSpots, AligningTurnsTheShortWayUntilTheLineLiesLevel) {
  // In the table the line's direction is first brought into 0 to 360 degrees. Up to 90 it is the
  // turn itself, above 90 and up to 270 half a turn is taken off, and beyond that it stays as it
  // is. So 100 gives -80, 270 gives 90, 271 stays 271, and -30 becomes 330.
  struct Case {
    double lineDegrees;
    double turn;
  };
  for (const Case& c : {Case{180, 0}, Case{100, -80}, Case{300, 300}, Case{90, 90}, Case{-30, 330}, Case{0, 0},
                        Case{270, 90}, Case{271, 271}}) {
    SCOPED_TRACE(c.lineDegrees);
    // Loading again in each round starts from an unturned view; the assertion below confirms it,
    // so the turns do not add up.
    LoadImage(100, 50, kGrey);
    ASSERT_NEAR(EngineDegrees(), 0, 1e-9);
    // The line runs from point 1 to point 0.
    const double a = c.lineDegrees * std::numbers::pi / 180.0;
    CToolPolyline line;
    line.Create(2);
    line.SetPoint(1, 100.0, 50.0, 0.0);
    // For 90 degrees point 0 lands at (100, 90), below point 1, because window y grows downwards.
    line.SetPoint(0, 100.0 + 40 * std::cos(a), 50.0 + 40 * std::sin(a), 0.0);
    EXPECT_TRUE(viewer->AlignToLine(line));
    EXPECT_NEAR(EngineDegrees(), c.turn, 1e-6);
    EXPECT_TRUE(viewer->IsImageModified());
  }
}

TEST_F(ViewsSpots, AligningKeepsTheLinesFirstPointInPlace) {
  // Keeps the view from being pulled back into the window, which would move the pivot for a reason
  // other than the turn.
  ASSERT_TRUE(viewer->KeepViewInsideWindow(FALSE));
  LoadImage(400, 200, kGrey);
  CToolPolyline line;
  line.Create(2);
  line.SetPoint(1, 60.0, 20.0, 0.0);
  line.SetPoint(0, 120.0, 80.0, 0.0);  // 45 degrees
  CToolPolyline pivot;
  pivot.Create(1);
  pivot.SetPoint(0, 120, 80);
  // The pivot is turned into image coordinates under the old view and back into window coordinates
  // under the new one. It returns to (120, 80) only if the turn left that image point where it
  // was.
  viewer->MapPolyPointToWorld(pivot);
  ASSERT_TRUE(viewer->AlignToLine(line));
  EXPECT_NEAR(EngineDegrees(), 45, 1e-6);
  viewer->MapPolyPointToPort(pivot);
  ToolPoint p;
  pivot.GetPoint(0, p);
  EXPECT_NEAR(p.x, 120, 1e-6);
  EXPECT_NEAR(p.y, 80, 1e-6);
}

TEST_F(ViewsSpots, AlignWithAOnePointToolTurnsNothingAndAnswersTrue) {
  LoadImage(100, 50, kGrey);
  // True here says that the call was accepted, not that the view turned.
  EXPECT_TRUE(Bool(dispid::kAlign, {}));
  EXPECT_NEAR(EngineDegrees(), 0, 1e-9);
}

// ---------------------------------------------------------------------------
// The tools' services

TEST_F(ViewsSpots, TheSelectionTakesTheLinesFirstTwoPoints) {
  // No image is loaded in this test: setting a selection does not need one.
  CToolPolyline line;
  line.Create(3);
  line.SetPoint(0, 1.5, 2.25, 0.0);
  line.SetPoint(1, -3.0, 4.0, 0.0);
  line.SetPoint(2, 9.0, 9.0, 0.0);
  ASSERT_TRUE(viewer->SetSelectionFromLine(line));
  EXPECT_EQ(viewer->Selection().Count(), 2);
  ToolPoint a, b;
  viewer->Selection().GetPoint(0, a);
  viewer->Selection().GetPoint(1, b);
  EXPECT_EQ(a.x, 1.5);
  EXPECT_EQ(a.y, 2.25);
  EXPECT_EQ(b.x, -3.0);
  EXPECT_EQ(b.y, 4.0);
  // The extent sorts the edges and drops the fractions: x values 1.5 and -3 give left -3 and right
  // 1, y values 2.25 and 4 give top 2 and bottom 4.
  const ToolIntExtent e = viewer->Selection().GetExtentInt();
  EXPECT_EQ(e.left, -3);
  EXPECT_EQ(e.top, 2);
  EXPECT_EQ(e.right, 1);
  EXPECT_EQ(e.bottom, 4);
}

TEST_F(ViewsSpots, SnappingPutsTheChosenPointsOnPixelCentres) {
  LoadImage(100, 50, kGrey);  // at 1:1, centred: image (0, 0) at window (50, 25)
  ASSERT_DOUBLE_EQ(viewer->ScaleValue(), 1.0);
  CToolPolyline line;
  line.Create(3);
  line.SetPoint(0, 60.2, 30.9, 0.0);
  line.SetPoint(1, 70.99, 41.01, 0.0);
  line.SetPoint(2, 80.3, 35.3, 0.0);
  // The two numbers select points 0 and 1; point 2 must keep its place.
  ASSERT_TRUE(viewer->SnapToPixelCentres(line, 0, 2));
  ToolPoint p0, p1, p2;
  line.GetPoint(0, p0);
  line.GetPoint(1, p1);
  line.GetPoint(2, p2);
  // Window x 60.2 is image x 10.2, whose pixel centre 10.5 lies at window 60.5. Likewise y 30.9 is
  // image y 5.9, which moves back to 5.5 and so to 30.5.
  EXPECT_NEAR(p0.x, 60.5, 1e-9);
  EXPECT_NEAR(p0.y, 30.5, 1e-9);
  EXPECT_NEAR(p1.x, 70.5, 1e-9);
  EXPECT_NEAR(p1.y, 41.5, 1e-9);
  EXPECT_NEAR(p2.x, 80.3, 1e-9) << "outside the range";

  // Zoomed twice: a pixel covers two window pixels.
  ASSERT_TRUE(viewer->Scale(0.5, TRUE));
  CToolPolyline zoomed;
  zoomed.Create(1);
  zoomed.SetPoint(0, 101.0, 51.0, 0.0);
  // Mapping overwrites the point in place. The first pass only finds its image position w, from
  // which the expected centre follows, and the window position is then set again for the snap.
  viewer->MapPolyPointToWorld(zoomed);
  ToolPoint w;
  zoomed.GetPoint(0, w);
  zoomed.SetPoint(0, 101.0, 51.0, 0.0);
  ASSERT_TRUE(viewer->SnapToPixelCentres(zoomed, 0, 1));
  viewer->MapPolyPointToWorld(zoomed);
  ToolPoint snapped;
  zoomed.GetPoint(0, snapped);
  // Whole image coordinates are pixel edges, so the centre is the floor plus one half, at any
  // zoom.
  EXPECT_NEAR(snapped.x, std::floor(w.x) + 0.5, 1e-9);
  EXPECT_NEAR(snapped.y, std::floor(w.y) + 0.5, 1e-9);
}

TEST_F(ViewsSpots, SnappingWithoutAnImageLeavesThePoints) {
  CToolPolyline line;
  line.Create(1);
  line.SetPoint(0, 3.3, 4.4, 0.0);
  // The call fails without rounding or mapping anything, so the coordinates can be compared
  // exactly below.
  EXPECT_FALSE(viewer->SnapToPixelCentres(line, 0, 1));
  ToolPoint p;
  line.GetPoint(0, p);
  EXPECT_EQ(p.x, 3.3);
  EXPECT_EQ(p.y, 4.4);
}

// ---------------------------------------------------------------------------
// Spots

std::vector<LONG> Counts(ColorHist* h) {
  int r = 0, g = 0, b = 0;
  ColorHistGetRgbBitCount(h, &r, &g, &b);
  // The table has one entry per combination of the channels' bits: with 5 bits each, 1 << 15 or
  // 32768 entries.
  std::vector<LONG> counts(std::size_t{1} << (r + g + b));
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = ColorHistIndexGetCount(h, static_cast<int>(i));
  return counts;
}

TEST_F(ViewsSpots, SpotsNeedTheirBitsAndApplyingWithoutThemRestoresTheLoadedCounts) {
  auto* image = new MemoryImage(40, 20, kRgb);
  image->fill = [](int y, unsigned char* buffer, unsigned) {
    for (int x = 0; x < 40; ++x) {
      buffer[3 * x] = static_cast<unsigned char>(x < 20 ? 250 : 10);
      buffer[3 * x + 1] = static_cast<unsigned char>(y * 10);
      buffer[3 * x + 2] = 40;
    }
  };
  ASSERT_TRUE(Load(image));
  const std::vector<LONG> loaded = Counts(viewer->InitialLut());
  // Both tables start with the same counts, so a later difference comes from the spots alone.
  ASSERT_EQ(Counts(viewer->Lut()), loaded);

  // Takes away the bit that allows adding a spot. The call must then fail and leave applying
  // unavailable as well.
  viewer->MethodAvailable(kLutAddSpot, 0);
  EXPECT_FALSE(Bool(dispid::kAddSpot, {}));
  EXPECT_FALSE(viewer->MethodAvailable(kLutApplySpot));
  EXPECT_FALSE(Bool(dispid::kApplySpots, {Arg::Bool(true)}));

  viewer->MethodAvailable(kLutAddSpot, 1);
  SIZE client = viewer->ClientSize();
  CToolPolyline line;
  line.Create(2);
  // In the 200 x 100 client the points are (85, 45) and (95, 55). With the 40 x 20 image centred
  // at 1:1 from (80, 40), they span image columns 5 to 15, all in the half filled with 250.
  line.SetPoint(0, client.cx / 2 - 15, client.cy / 2 - 5);
  line.SetPoint(1, client.cx / 2 - 5, client.cy / 2 + 5);
  viewer->SetSelectionFromLine(line);
  EXPECT_TRUE(Bool(dispid::kAddSpot, {}));
  // The first spot added is what makes applying available.
  EXPECT_TRUE(viewer->MethodAvailable(kLutApplySpot));

  sink->events.clear();
  EXPECT_TRUE(Bool(dispid::kApplySpots, {Arg::Bool(true)}));
  EXPECT_NE(Counts(viewer->Lut()), loaded) << "the spot's colours gain weight";
  EXPECT_TRUE(Bool(dispid::kApplySpots, {Arg::Bool(false)}));
  EXPECT_EQ(Counts(viewer->Lut()), loaded);
  const auto changes = sink->Of(viewer_event::kLutChanged);
  // Restoring the loaded counts is announced as well, so the two calls give two events.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].values[0], static_cast<double>(ColorHistGetId(viewer->Lut())));
}

// ---------------------------------------------------------------------------
// Vectors and the background

TEST_F(ViewsSpots, EachNewVectorManagerBecomesCurrentAndTheEarlierOnesStay) {
  EXPECT_FALSE(Bool(dispid::kNewVector, {})) << "no engine to own it";
  LoadImage(40, 20, kGrey);
  OCHANDLE engine = viewer->GetHandle();
  // Asks the engine anew on each call, so it follows the change of the current manager.
  auto current = [&] { return ocMethodAs<OcViewGetObjectFn>(engine, "mGetVectorHandle")(engine); };
  EXPECT_TRUE(Bool(dispid::kNewVector, {}));
  OCHANDLE first = current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ocGetType(first), OC_TYPE_VECTOR_MANAGER);
  EXPECT_TRUE(Bool(dispid::kNewVector, {}));
  OCHANDLE second = current();
  EXPECT_NE(second, first);
  int managers = 0;
  // The search takes children in every one of these states, so an earlier manager is counted even
  // if it is disabled or hidden.
  constexpr std::uint32_t kEveryChild = OCF_ENABLED | OCF_DISABLED | OCF_VISIBLE | OCF_HIDDEN;
  for (OCHANDLE c = ocFind(engine, OCF_FIRST_CHILD, kEveryChild); c; c = ocFind(c, OCF_NEXT, kEveryChild))
    if (ocGetType(c) == OC_TYPE_VECTOR_MANAGER) ++managers;
  EXPECT_EQ(managers, 2);
}

TEST_F(ViewsSpots, TheBackgroundColoursLowestByteIsRed) {
  LoadImage(10, 10, kRgb);
  // 255 sets only the lowest byte, so a mix-up of the channel order would show up as blue.
  ASSERT_TRUE(Bool(dispid::kSetBgColor, {Arg::I4(255)}));
  OCHANDLE engine = viewer->GetHandle();
  // The window's corner lies outside the centred image.
  OCHANDLE bitmap = ocMethodAs<OcViewUpdatePartialFn>(engine, "mUpdatePartial")(engine, 0, 0, 2, 2);
  ASSERT_NE(bitmap, nullptr);
  std::int32_t bits = 0;
  ocMethodAs<OcBmBitsPerPixelFn>(bitmap, "mBitsPerPixel")(bitmap, &bits);
  // The checks below read three separate bytes of the first pixel, which needs at least 24 bits
  // per pixel.
  ASSERT_GE(bits, 24);
  const std::uint8_t* row = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, 0);
  ASSERT_NE(row, nullptr);
  // The bitmap stores blue first and red third, the reverse of the colour value's byte order.
  EXPECT_EQ(row[0], 0) << "blue";
  EXPECT_EQ(row[1], 0) << "green";
  EXPECT_EQ(row[2], 255) << "red";
  // The partial update hands back a bitmap that the test destroys itself.
  ocDestroy(bitmap);
}

}  // namespace views_spots_test
