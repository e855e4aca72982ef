// The verification of one camera against the chart: every patch's measured
// colour, its XYZ and L*a*b*, the chart's L*a*b* and the colour difference go
// into the log as user-data records, then the eight worst patches and the
// mean difference.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "cm_system.h"
#include "colour/color_matrix_fit.h"
#include "colour/colour_list.h"
#include "colour/sheet_rgb_to_xyz.h"
#include "colour/white_gains.h"
#include "colour/worst_patches.h"
#include "colour_conversions.h"
#include "dynamic_data.h"

namespace {

constexpr double kNotVerified = -1.0;
constexpr std::size_t kRecordTextSize = 4096;

// Writes the records of one verification into the log, each text formatted
// into one bounded buffer.
class VerificationLog {
 public:
  VerificationLog(PXHANDLE log, char* buffer) : log_(log), buffer_(buffer) {}

  [[gnu::format(printf, 3, 4)]] void Add(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer_, kRecordTextSize, format, arguments);
    va_end(arguments);
    const auto length = static_cast<std::uint32_t>(std::strlen(buffer_));
    ocMethodAs<PxAddUserDataFn>(log_, "AddUserData")(log_, name, buffer_, length + 1);
  }

 private:
  PXHANDLE log_;
  char* buffer_;
};

void Lab(const double xyz[3], const double white[3], double lab[3]) {
  XyzToLab(&lab[0], &lab[1], &lab[2], xyz[0], xyz[1], xyz[2], white[0], white[1], white[2]);
}

}  // namespace

std::int32_t pxVerifyColorMatrix(PXHANDLE object, double* meanError, PXHANDLE log, double whiteLevel) {
  PxCCSystemData* data = pxCcDataOf(object);
  if (data == nullptr) return 0;
  if (meanError != nullptr) *meanError = kNotVerified;
  if (data->currentCamera == 0) return 0;
  PXHANDLE cm = pxCcCameraMeasurements(object, data->currentCamera, false);
  if (cm == nullptr) return 0;
  double gains[3];
  if (!pxCameraWhiteGains(object, whiteLevel, gains) || !pxSetWhiteGains(gains)) return 0;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kRecordTextSize]());
  if (!buffer) return 0;
  const ColourList measured(cm, "CreateColorList");
  const ColourList references(cm, "CreateRefList");
  const std::int32_t n = measured.count();
  double white[3];
  if (n <= 0 || references.count() != n || !pxSheetWhite(white)) return 0;

  // Every conversion of the loop is made before anything is logged, so that
  // a failing one leaves the log as it was.
  struct Patch {
    double xyz[3], lab[3], referenceLab[3], difference;
  };
  std::unique_ptr<Patch[]> patches(new (std::nothrow) Patch[static_cast<std::size_t>(n)]);
  if (!patches) return 0;
  for (std::int32_t i = 0; i < n; ++i) {
    Patch& p = patches[i];
    if (!pxSheetRgbToXyz(measured.data() + 3 * i, pxWhiteGains(), data->referenceWhite, white, p.xyz)) return 0;
    Lab(p.xyz, white, p.lab);
    Lab(references.data() + 3 * i, white, p.referenceLab);
    double squared = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double d = p.lab[c] - p.referenceLab[c];
      squared += d * d;
    }
    p.difference = std::sqrt(squared);
  }

  VerificationLog records(log, buffer.get());
  WorstPatches worst;
  double sum = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Patch& p = patches[i];
    const double* rgb = measured.data() + 3 * i;
    records.Add("VALRGB", "%d %.1lf %.1lf %.1lf", i, rgb[0], rgb[1], rgb[2]);
    records.Add("VALXYZ", "%d %.1lf %.1lf %.1lf", i, p.xyz[0], p.xyz[1], p.xyz[2]);
    records.Add("VALLAB", "%d %.1lf %.1lf %.1lf", i, p.lab[0], p.lab[1], p.lab[2]);
    records.Add("It8-verify-Lr", "\n %lf %lf %lf %d", p.referenceLab[0], p.referenceLab[1], p.referenceLab[2], i);
    sum += p.difference;
    records.Add("CSALE", "%d %.1lf", i, p.difference);
    worst.Insert(i, p.difference);
  }
  for (const WorstPatches::Entry& entry : worst.entries()) {
    records.Add("MCSALE", "%d %.1lf", entry.index, entry.difference);
  }
  const double mean = sum / n;
  records.Add("ALE", "%lf", mean);
  if (meanError != nullptr) *meanError = mean;
  return 1;
}
