// The library-wide white gains and the gains of one camera.
#include "colour/white_gains.h"

#include <cmath>
#include <cstdint>

#include "cc_system.h"

namespace {

// Holds one set of channel gains for the whole process and works out the set of one camera. Both
// writers check all three channels before storing the first, so a refusal never leaves a mixed
// set. A camera's gains are only handed back; they take effect through pxSetWhiteGains.
constexpr double kInitialGain = 255.0;
double g_whiteGains[3] = {kInitialGain, kInitialGain, kInitialGain};

bool UsableGain(double gain) { return gain != 0.0 && std::isfinite(gain); }

}  // namespace

// Points at the live set, so a later pxSetWhiteGains shows through a kept pointer.
const double* pxWhiteGains() { return g_whiteGains; }

bool pxSetWhiteGains(const double gains[3]) {
  for (int c = 0; c < 3; ++c) {
    if (!UsableGain(gains[c])) return false;
  }
  for (int c = 0; c < 3; ++c) g_whiteGains[c] = gains[c];
  return true;
}

bool pxCameraWhiteGains(PXHANDLE calibration, double whiteLevel, double gains[3]) {
  std::int32_t white[3] = {0, 0, 0};
  std::int32_t expected[3] = {0, 0, 0};
  if (ocMethodAs<PxCcGetRgbFn>(calibration, "GetWhitePoint")(calibration, &white[0], &white[1], &white[2]) == 0) {
    return false;
  }
  if (ocMethodAs<PxCcGetRgbFn>(calibration, "GetNormRgb")(calibration, &expected[0], &expected[1], &expected[2]) == 0) {
    return false;
  }
  double computed[3];
  for (int c = 0; c < 3; ++c) {
    if (expected[c] == 0) return false;
    // White 220, level 210 and expected 240 give 192.5.
    computed[c] = static_cast<double>(white[c]) * whiteLevel / static_cast<double>(expected[c]);
    if (!UsableGain(computed[c])) return false;
  }
  for (int c = 0; c < 3; ++c) gains[c] = computed[c];
  return true;
}
