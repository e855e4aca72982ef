// Feeds arbitrary bytes, as a curve string, to the table computation. The
// reader must stay inside the text and the grid, the gamma within its range,
// and what it read must write and read back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamma_curve_string.h"
#include "gamma_curve_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CurveTable red{}, green{}, blue{};
  ComputeTables(text.c_str(), &red, &green, &blue);
  const CurveSettings settings = ReadCurveString(text.c_str());
  if (settings.gamma < kCurveGammaMin || settings.gamma > kCurveGammaMax) std::abort();
  for (const CurveChannelPoints& channel : settings.channels) {
    if (channel.points.size() < 2 || channel.points.front().x != 0 || channel.points.back().x != kCurveTop)
      std::abort();
    for (std::size_t k = 0; k < channel.points.size(); ++k) {
      const CurveKnot p = channel.points[k];
      if (p.y < 0 || p.y > kCurveTop || (k > 0 && p.x <= channel.points[k - 1].x)) std::abort();
    }
  }
  const std::string written = WriteCurveString(settings);
  if (ReadCurveString(written.c_str()).channels != settings.channels) std::abort();
  return 0;
}
