/*
 * Reads average colours from the view engine, treating a single pixel as an area of no size.
 */
#include "tools/colour_reading.h"

#include "vengine_view.h"

namespace colour_reading {

bool Area(OCHANDLE engine, const ToolIntPoint& a, const ToolIntPoint& b, ColourReading& out) {
  if (!engine) return false;
  // The sides may be negative: a.x = 30 and b.x = 10 pass -20.
  return ocMethodAs<OcViewAverageColorFn>(engine, "mAverageColor")(engine, a.x, a.y, b.x - a.x, b.y - a.y, &out.red,
                                                                   &out.green, &out.blue, &out.grey) != 0;
}

bool Pixel(OCHANDLE engine, const ToolIntPoint& p, ColourReading& out) { return Area(engine, p, p, out); }

}  // namespace colour_reading
