// Spot measurement through a view engine: each spot is rendered at 1:1,
// turned so that its top edge lies horizontal, and its colours go to the
// spot measurement, which applies them to a colour histogram.
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

void RotateAbout(OCHANDLE poly, double cx, double cy, double angle) {
  auto offset = ocMethodAs<OcVPolyTripleFn>(poly, "mOffset");
  offset(poly, -cx, -cy, 0);
  ocMethodAs<OcVPolyTripleFn>(poly, "mRotate")(poly, 0, 0, angle);
  offset(poly, cx, cy, 0);
}

}  // namespace

std::int32_t AddSpot(OCHANDLE engine, double x, double y, double w, double h) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->spots) return 0;
  ocMethodAs<OcSpotAddFn>(e->spots, "mAdd")(e->spots, x, y, w, h);
  return 1;
}

std::int32_t ApplySpot(OCHANDLE engine, ColorHist* histogram) {
  EngineRecord* e = Rec(engine);
  if (!e || !e->spots || !histogram) return 0;
  OCHANDLE set = e->spots;
  ocMethodAs<OcSpotPlainFn>(set, "mClear")(set);
  double pw = 0, ph = 0;
  GetPort(engine, &pw, &ph);
  const double cx = pw / 2, cy = ph / 2;
  auto enumerate = ocMethodAs<OcSpotEnumFn>(set, "mEnum");
  for (OCHANDLE spot = enumerate(set, nullptr); spot; spot = enumerate(set, spot)) {
    PushPort(engine);
    Scale(engine, 1, 1);
    OCHANDLE points = ocMethodAs<OcSpotPointsFn>(spot, "mPoints")(spot);
    double angle = 0;
    ocMethodAs<OcVPolyAngleFn>(points, "mAngleXY")(points, &angle, 0, 1);  // the top edge
    // Turning the view by the edge's angle (on top of its own rotation)
    // moves what the window shows by minus that angle about the port's
    // centre; the spot's points turn with it, so they stay over the same
    // image pixels and their top edge becomes horizontal.
    RotateRad(engine, angle, 0);
    RotateAbout(points, cx, cy, -angle);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto get = ocMethodAs<OcVPolyGetValueFn>(points, "mGetValue");
    get(points, 0, &x0, &y0, nullptr);
    get(points, 2, &x1, &y1, nullptr);
    auto add = ocMethodAs<OcSpotBitmapFn>(spot, "mAddColors");
    for (double row = y0; row < y1; row += 1) {
      if (OCHANDLE strip = UpdatePartial(engine, x0, row, x1 - x0, 1)) {
        add(spot, strip);
        ocDestroy(strip);
      }
    }
    RotateAbout(points, cx, cy, angle);
    PopPort(engine);
  }
  ocMethodAs<OcSpotApplyFn>(set, "mApply")(set, histogram, pw, ph);
  return 1;
}

}  // namespace vengine_view::engine
