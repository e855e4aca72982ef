// The chart reference data class: its methods and its registration.
#include "it8_chart.h"

#include <cstdlib>
#include <string_view>

#include "chart/it8_data_lines.h"
#include "records/oc_file.h"

namespace pixtool_chart {

namespace {

// The object's data block.
struct It8Chart {
  PXHANDLE file;       // open for the object's whole life
  char* text;          // the whole file plus a terminating zero, or null
  std::uint32_t size;  // bytes of text, without the terminating zero
  PatchTable table;
};

It8Chart* Chart(PXHANDLE object) {
  return ocVerifyType(object, PX_TYPE_IT8_CHART) ? static_cast<It8Chart*>(ocGetData(object)) : nullptr;
}

// Reads the whole file into chart->text; false (no text) when it is empty or
// cannot be read.
bool ReadText(It8Chart* chart) {
  PXHANDLE file = chart->file;
  const std::uint32_t size = ocMethodAs<PxFileGetSizeFn>(file, "GetSize")(file);
  if (size == 0) return false;
  char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  if (text == nullptr) return false;
  ocMethodAs<PxFileSetPointerFn>(file, "SetPointer")(file, PX_FILE_BEGIN, 0);
  if (ocMethodAs<PxFileReadFn>(file, "Read")(file, size, text) != 1) {
    std::free(text);
    return false;
  }
  text[size] = '\0';
  chart->text = text;
  chart->size = size;
  return true;
}

PXHANDLE Create(PXHANDLE cls, const char* fileName) {
  PXHANDLE fileClass = pxInitializeFileClass();
  PXHANDLE file = ocMethodAs<PxFileCreateFn>(fileClass, "mCreate")(fileClass, fileName);
  if (file == nullptr) return nullptr;
  if (ocMethodAs<PxFileOpFn>(file, "Open")(file) != 1) {
    ocDestroy(file);
    return nullptr;
  }
  // The core gives a zeroed data block: the table starts all 0.0.
  PXHANDLE object = ocCreate(cls, sizeof(It8Chart), nullptr);
  if (object == nullptr) {
    ocDestroy(file);
    return nullptr;
  }
  It8Chart* chart = Chart(object);
  chart->file = file;
  if (ReadText(chart)) ParseText(std::string_view(chart->text, chart->size), chart->table);
  return object;
}

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_IT8_CHART); }

std::int32_t Notify(PXHANDLE object, std::uint32_t code, PxParam) {
  It8Chart* chart = Chart(object);
  if (chart == nullptr || code != PXN_DESTROYING) return 0;
  ocDestroy(chart->file);
  chart->file = nullptr;
  std::free(chart->text);
  chart->text = nullptr;
  chart->size = 0;
  return 1;
}

// The table row of a grid row: patch rows 1..12 -> 0..11, both grey-scale
// grid rows -> the grey-scale row; -1 for any other grid row.
int TableRow(std::int32_t gridRow) {
  if (gridRow >= PX_CHART_FIRST_PATCH_ROW && gridRow <= PX_CHART_LAST_PATCH_ROW) return gridRow - 1;
  if (gridRow == PX_CHART_GREY_ROW_TOP || gridRow == PX_CHART_GREY_ROW_BOTTOM) return kGreyScaleRow;
  return -1;
}

std::int32_t GetXyz(PXHANDLE object, std::int32_t column, std::int32_t row, double* x, double* y, double* z) {
  const It8Chart* chart = Chart(object);
  const int tableRow = TableRow(row);
  if (chart == nullptr || column < 0 || column >= PX_CHART_COLUMNS || tableRow < 0) return 0;
  const double* patch = chart->table.patch[tableRow][column];
  if (x != nullptr) *x = patch[0];
  if (y != nullptr) *y = patch[1];
  if (z != nullptr) *z = patch[2];
  return 1;
}

}  // namespace

}  // namespace pixtool_chart

PXHANDLE pxInitializeIt8Class() {
  using namespace pixtool_chart;
  static const PxPropertyDef properties[] = {{nullptr, 0}};
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),
      pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),
      pxMethodRow("It8FileDataGetXyz", 0, &GetXyz),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_IT8_CHART, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocIt8SystemClass", &descriptor);
}
