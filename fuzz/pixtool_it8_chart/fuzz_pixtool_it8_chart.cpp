// Reads arbitrary bytes as a chart reference file, from an anonymous memory
// file reached by its /proc name, and looks up every place of the grid and
// a few beyond it: a file that opens always gives an object, the grid's
// patches answer 1 and every other place 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "it8_chart.h"
#include "mem_file.h"

namespace {

volatile double sink;

bool OnGrid(std::int32_t column, std::int32_t row) {
  const bool patchRow = (row >= PX_CHART_FIRST_PATCH_ROW && row <= PX_CHART_LAST_PATCH_ROW) ||
                        row == PX_CHART_GREY_ROW_TOP || row == PX_CHART_GREY_ROW_BOTTOM;
  return patchRow && column >= 0 && column < PX_CHART_COLUMNS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const suite_fuzz::MemFile file("pixtool_it8_chart", data, size);
  PXHANDLE cls = pxInitializeIt8Class();
  PXHANDLE chart = ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, file.path());
  if (chart == nullptr) std::abort();
  auto get = ocMethodAs<PxIt8GetXyzFn>(chart, "It8FileDataGetXyz");
  double sum = 0.0;
  for (std::int32_t row = -1; row <= 17; ++row) {
    for (std::int32_t column = -1; column <= PX_CHART_COLUMNS; ++column) {
      double x = 0.0, y = 0.0, z = 0.0;
      const std::int32_t found = get(chart, column, row, &x, &y, &z);
      if (found != (OnGrid(column, row) ? 1 : 0)) std::abort();
      sum += x + y + z;
    }
  }
  sink = sum;
  ocDestroy(chart);
  return 0;
}
