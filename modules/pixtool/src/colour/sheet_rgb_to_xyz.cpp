// Sheet colour -> D50 XYZ -> divided by the gains -> scaled to the reference white.
#include "colour/sheet_rgb_to_xyz.h"

#include "colour_conversions.h"

namespace {

// Turns sheet colours into XYZ relative to a reference white. The white and the colours both pass
// through NtscToD50, so dividing by the sheet white is a ratio within one path.
constexpr double kFullScale = 100.0;

bool NtscToD50(double r, double g, double b, double xyz[3]) {
  double x = 0, y = 0, z = 0;
  if (NtscToXyzD65(&x, &y, &z, r, g, b) == 0 || LumD65ToD50(&x, &y, &z) == 0) return false;
  xyz[0] = x;
  xyz[1] = y;
  xyz[2] = z;
  return true;
}

}  // namespace

bool pxSheetWhite(double white[3]) { return NtscToD50(kFullScale, kFullScale, kFullScale, white); }

bool pxSheetRgbToXyz(const double rgb[3], const double gains[3], const double referenceWhite[3],
                     const double sheetWhite[3], double xyz[3]) {
  double p[3];
  if (!NtscToD50(rgb[0], rgb[1], rgb[2], p)) return false;
  for (int c = 0; c < 3; ++c) {
    p[c] = p[c] * kFullScale / gains[c];
    // A component of 50 with gain 250 becomes 20; with reference white 90 and sheet white 100 it
    // ends as 18.
    xyz[c] = p[c] * referenceWhite[c] / sheetWhite[c];
  }
  return true;
}
