// Writes the chart files of the wizard's runs on the emulated scanner into
// the folder named by its argument: "IT8DATA.IT8", a chart reference file,
// and "chart.ppm", the chart sheet as the scanner's cameras see it (200 dpi,
// a camera with some cross talk). Run at build time: the sheet is drawn by
// pixtool's chart generator, which reaches pixtool's inner functions.
#include <cstdio>
#include <fstream>
#include <string>

#include "chart_sheet_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string chart = folder + "/IT8DATA.IT8";
  chart_sheet::SheetSpec spec;
  spec.chartFile = chart;
  spec.dpi = 200;
  constexpr double kCrossTalk[3][3] = {{0.90, 0.07, 0.03}, {0.05, 0.88, 0.07}, {0.02, 0.08, 0.90}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) spec.camera.crossTalk[r][c] = kCrossTalk[r][c];
  chart_sheet::ChartSheet sheet;
  std::string error;
  if (!chart_sheet::WriteSyntheticChartFile(chart) || !chart_sheet::RenderChartSheet(spec, &sheet, &error)) {
    std::fprintf(stderr, "no chart: %s\n", error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> ppm = chart_sheet::ToPpm(sheet);
  std::ofstream out(folder + "/chart.ppm", std::ios::binary);
  out.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
  return out ? 0 : 1;
}
