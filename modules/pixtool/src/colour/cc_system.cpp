// The colour-calibration class: its methods and its registration.
#include "cc_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>

#include "chart/sheet_analysis.h"
#include "cm_system.h"
#include "colour/color_matrix_fit.h"
#include "colour_conversions.h"

namespace pixtool_calibration {
namespace {

// Chart cell of the white step of the grey scale.
constexpr std::int32_t kWhiteStepColumn = 0;
constexpr std::int32_t kWhiteStepRow = PX_CHART_GREY_ROW_TOP;

PxCCSystemData* DataOf(PXHANDLE object) { return pxCcDataOf(object); }

// The first child of `parent` with that ID, or null.
PXHANDLE ChildWithId(PXHANDLE parent, std::uint32_t id) {
  // Looks at direct children only. The chart is found under the calibration object this way, and
  // measurement objects under the chart.
  for (PXHANDLE child = ocFindChild(parent); child != nullptr; child = ocFindNext(child)) {
    if (ocGetID(child) == id) return child;
  }
  return nullptr;
}

// A double channel as an integer, truncated towards zero; NaN gives 0 and
// values beyond the 32-bit range stop at its ends.
std::int32_t TruncateToInt(double value) {
  // Converting NaN or an out-of-range double to an integer is undefined behaviour in C++, so these
  // cases must be settled before the cast.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// Camera numbers start at 1, while cameraFlags uses bit camera - 1. Camera 0 means that none has
// been chosen and cannot be set through SetCurrentCamera.
bool ValidCamera(std::int32_t camera) { return camera >= 1 && camera <= PX_CC_MOST_CAMERAS; }

// A field of the data block; 0 for a handle that is no live object of the class.
template <auto Field>
auto GetField(PXHANDLE object) -> std::remove_cvref_t<decltype(std::declval<PxCCSystemData&>().*Field)> {
  const PxCCSystemData* data = DataOf(object);
  // A 0 can also be the field's real value, so the caller cannot tell a dead handle from a zero
  // field.
  return data != nullptr ? data->*Field : 0;
}

PXHANDLE Create(PXHANDLE cls) { return ocCreate(cls, sizeof(PxCCSystemData), nullptr); }
std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_CC_SYSTEM); }

std::int32_t Notify(PXHANDLE object, std::uint32_t code, PxParam) {
  PxCCSystemData* data = DataOf(object);
  if (data != nullptr && code == PXN_DESTROYING) {
    // The object owns the sheet image and releases it here. The chart is a linked child object, so
    // only the pointer to it is dropped.
    std::free(data->sheet);
    data->sheet = nullptr;
    data->chart = nullptr;
  }
  return 0;
}

PxParam GetProp(PXHANDLE, std::int32_t) { return 0; }
PxParam SetProp(PXHANDLE, std::int32_t, PxParam) { return 0; }

std::int32_t OpenIT8File(PXHANDLE object, const char* fileName) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  // The old chart goes before the new file is read, so a failed open leaves the object without a
  // chart rather than with the previous one.
  if (PXHANDLE old = ChildWithId(object, PX_ID_IT8_CHART)) ocDestroy(old);
  // Cleared before mCreate can fail, or the early return would leave a pointer to the destroyed
  // chart.
  data->chart = nullptr;
  PXHANDLE cls = pxInitializeIt8Class();
  PXHANDLE chart = ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, fileName);
  if (chart == nullptr) return 0;
  // The ID is what ChildWithId searches for. The linked child and data->chart must name the same
  // chart: patch measurement reads the pointer, while GetNormRgb and pxCcCameraMeasurements search
  // by ID.
  ocSetID(chart, PX_ID_IT8_CHART);
  for (int i = 0; i < 3; ++i) data->referenceWhite[i] = kCcReferenceWhite[i];
  ocLink(object, chart, PX_LINK_FIRST_CHILD);
  data->chart = chart;
  return 1;
}

std::int32_t SetScannerHandle(PXHANDLE object, std::uint32_t handle) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  data->scannerHandle = handle;
  return 1;
}

std::int32_t GetIT8PrescanPos(PXHANDLE object, std::int32_t* x, std::int32_t* y) {
  const PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  // Either output may be null when the caller wants just one coordinate.
  if (x != nullptr) *x = data->prescan[0];
  if (y != nullptr) *y = data->prescan[1];
  return 1;
}

std::int32_t SetIT8PrescanPos(PXHANDLE object, std::int32_t x, std::int32_t y) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  data->prescan[0] = x;
  data->prescan[1] = y;
  return 1;
}

std::int32_t GetIt8Points(PXHANDLE object, std::int32_t* points) {
  const PxCCSystemData* data = DataOf(object);
  if (data == nullptr || points == nullptr) return 0;
  // The caller's array needs room for eight values: x and y in turn for the top-left, bottom-left,
  // bottom-right and top-right mark.
  for (int i = 0; i < 4; ++i) {
    points[2 * i] = data->marks[i].x;
    points[2 * i + 1] = data->marks[i].y;
  }
  return 1;
}

std::int32_t GetIt8Pos(PXHANDLE object, std::int32_t column, std::int32_t row, std::int32_t* x, std::int32_t* y) {
  const PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  PxCcPoint centre{};
  // Fails while the marks span no area; x and y are then left untouched.
  if (!pxCcCellCentre(data->marks, column, row, &centre)) return 0;
  if (x != nullptr) *x = centre.x;
  if (y != nullptr) *y = centre.y;
  return 1;
}

std::int32_t SetCurrentCamera(PXHANDLE object, std::int32_t camera) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr || !ValidCamera(camera)) return 0;
  data->currentCamera = camera;
  return 1;
}

PxSheetImage* GetIt8Image(PXHANDLE object) {
  const PxCCSystemData* data = DataOf(object);
  return data != nullptr ? data->sheet : nullptr;
}

std::int32_t SetIt8Image(PXHANDLE object, PxSheetImage* image, std::int32_t resolution) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  // Stored before the analysis, which checks the mark distances in millimetres at this resolution.
  data->resolution = resolution;
  // The object takes over the image and later releases it with std::free, so it must come from the
  // malloc family, as pxCreateSheetImage's does. Handing in the same pointer again must not free
  // it, since it is about to be analysed.
  if (data->sheet != image) std::free(data->sheet);
  data->sheet = image;
  // The return value is the analysis result, not whether the image was taken: after a 0 from here
  // the object still owns the image.
  return pxCcAnalyseSheet(object);
}

// The current camera's white point, black point or background as integers.
template <const char* Method>
std::int32_t GetCameraPoint(PXHANDLE object, std::int32_t* red, std::int32_t* green, std::int32_t* blue) {
  const PxCCSystemData* data = DataOf(object);
  if (data == nullptr || data->currentCamera == 0) return 0;
  // Passes false so that a mere query does not create a measurement object; a camera without one
  // gives 0.
  PXHANDLE cm = pxCcCameraMeasurements(object, data->currentCamera, false);
  if (cm == nullptr) return 0;
  double rgb[3] = {0, 0, 0};
  if (ocMethodAs<PxCmGetPointFn>(cm, Method)(cm, &rgb[0], &rgb[1], &rgb[2]) == 0) return 0;
  if (red != nullptr) *red = TruncateToInt(rgb[0]);
  if (green != nullptr) *green = TruncateToInt(rgb[1]);
  if (blue != nullptr) *blue = TruncateToInt(rgb[2]);
  return 1;
}
constexpr char kGetWhitePoint[] = "GetWhitePoint";
constexpr char kGetBlackPoint[] = "GetBlackPoint";
constexpr char kGetBackground[] = "GetBackground";

std::int32_t SetBackground(PXHANDLE object, std::int32_t red, std::int32_t green, std::int32_t blue) {
  const PxCCSystemData* data = DataOf(object);
  if (data == nullptr || data->currentCamera == 0) return 0;
  // Passes true, so a background can be set before the camera has been measured.
  PXHANDLE cm = pxCcCameraMeasurements(object, data->currentCamera, true);
  if (cm == nullptr) return 0;
  return ocMethodAs<PxCmSetPointFn>(cm, "SetBackground")(cm, red, green, blue);
}

std::int32_t SetState(PXHANDLE object, std::int32_t state) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return -1;
  // A negative state is a query: it returns the current state and changes nothing. A return of -1
  // marks a dead handle.
  if (state < 0) return data->state;
  // The flags record which cameras have had their colours measured, so they do not carry over into
  // another state. Setting the same state again keeps them.
  if (state != data->state) data->cameraFlags = 0;
  data->state = state;
  return state;
}

std::int32_t Flags(PXHANDLE object, std::int32_t bit, std::int32_t operation) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr || bit < 0 || bit >= PX_CC_MOST_CAMERAS) return 0;
  const std::uint32_t mask = 1u << bit;
  // A positive operation sets the bit, zero clears it and a negative one only reads. The result is
  // the bit after the operation; bit 0 belongs to camera 1.
  if (operation > 0) data->cameraFlags |= mask;
  if (operation == 0) data->cameraFlags &= ~mask;
  return (data->cameraFlags & mask) != 0 ? 1 : 0;
}

std::int32_t Clear(PXHANDLE object) {
  PxCCSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  PXHANDLE chart = ChildWithId(object, PX_ID_IT8_CHART);
  // Without a chart nothing is changed, and the current camera stays selected.
  if (chart == nullptr) return 0;
  data->currentCamera = 0;
  if (PXHANDLE newest = ChildWithId(chart, PX_ID_CAMERA_MEASUREMENTS)) ocDestroy(newest);
  data->cameraFlags = 0;
  return 1;
}

std::int32_t GetNormRgb(PXHANDLE object, std::int32_t* red, std::int32_t* green, std::int32_t* blue) {
  if (DataOf(object) == nullptr) return 0;
  PXHANDLE chart = ChildWithId(object, PX_ID_IT8_CHART);
  if (chart == nullptr) return 0;
  double x = 0, y = 0, z = 0;
  if (ocMethodAs<PxIt8GetXyzFn>(chart, "It8FileDataGetXyz")(chart, kWhiteStepColumn, kWhiteStepRow, &x, &y, &z) == 0) {
    return 0;
  }
  double rgb[3] = {0, 0, 0};
  // The left side of || runs first, so XyzD65ToNtsc receives x, y and z as LumD50ToD65 left them,
  // and it is skipped when that step fails.
  if (LumD50ToD65(&x, &y, &z) == 0 || XyzD65ToNtsc(&rgb[0], &rgb[1], &rgb[2], x, y, z) == 0) return 0;
  // Rescales from 0..100 to 0..255 and cuts off the fraction: 50 becomes 127.5 and then 127.
  if (red != nullptr) *red = TruncateToInt(rgb[0] * 255 / 100);
  if (green != nullptr) *green = TruncateToInt(rgb[1] * 255 / 100);
  if (blue != nullptr) *blue = TruncateToInt(rgb[2] * 255 / 100);
  return 1;
}

// Grid column -> first value index of its patches; -1 for a column without patches.
constexpr std::int32_t kPatchBase[] = {-1, 0, 12, 24, -1, 36, 48, 60, -1, 72, 84, 96};
// Each patch column holds rows 1 to 12, which is why the bases above rise in steps of 12. The nine
// columns together give indices 0 to 107.
constexpr std::int32_t kPatchRows = 12;

// a0 at t0, a1 at t1, straight between; a0 when t0 and t1 coincide.
std::int64_t Lerp(std::int64_t t, std::int64_t t0, std::int64_t a0, std::int64_t t1, std::int64_t a1) {
  // Guards the division below against a zero divisor.
  if (t1 == t0) return a0;
  // Multiplies before dividing so that integer division loses less than one unit. With t = 5
  // between 0 and 20 and values 10 and 14, this is 4 * 5 / 20 + 10 = 11.
  return (a1 - a0) * (t - t0) / (t1 - t0) + a0;
}

}  // namespace
}  // namespace pixtool_calibration

PxCCSystemData* pxCcDataOf(PXHANDLE object) {
  // The type is verified before the data is fetched, so the cast only sees a block of this class;
  // callers need only test for null.
  return ocVerifyType(object, PX_TYPE_CC_SYSTEM) ? static_cast<PxCCSystemData*>(ocGetData(object)) : nullptr;
}

std::int32_t pxCcPatchIndex(std::int32_t column, std::int32_t row) {
  using pixtool_calibration::kPatchBase;
  // The bounds are tested before the table is read. Columns 0, 4 and 8 hold no patches and give -1
  // as well.
  if (column < 0 || column >= static_cast<std::int32_t>(std::size(kPatchBase)) || kPatchBase[column] < 0) return -1;
  if (row < 1 || row > pixtool_calibration::kPatchRows) return -1;
  // Rows count from 1, hence the - 1: column 5, row 3 gives 36 + 3 - 1 = 38.
  return kPatchBase[column] + row - 1;
}

std::int32_t pxCcCellCentre(const PxCcPoint marks[4], std::int32_t column, std::int32_t row, PxCcPoint* centre) {
  using pixtool_calibration::Lerp;
  // The box around all four marks supplies the scale; the marks themselves then supply the slant.
  // 64-bit values keep the products below from overflowing for ordinary image coordinates.
  std::int64_t minX = marks[0].x, maxX = marks[0].x, minY = marks[0].y, maxY = marks[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min<std::int64_t>(minX, marks[i].x);
    maxX = std::max<std::int64_t>(maxX, marks[i].x);
    minY = std::min<std::int64_t>(minY, marks[i].y);
    maxY = std::max<std::int64_t>(maxY, marks[i].y);
  }
  const std::int64_t w = maxX - minX, h = maxY - minY;
  // Marks that coincide or lie on one horizontal or vertical line span no area, and w and h are
  // divisors below.
  if (w == 0 || h == 0) return 0;
  // The grid has 24 columns and 16 rows, so a centre lies at an odd multiple of 1/48 of the width
  // and 1/32 of the height. In a box of 480 x 320, column 5, row 3 gives u = 11 * 480 / 48 = 110
  // and v = 7 * 320 / 32 = 70.
  const std::int64_t u = (2 * static_cast<std::int64_t>(column) + 1) * w / 48;
  const std::int64_t v = (2 * static_cast<std::int64_t>(row) + 1) * h / 32;
  // Finds the x of the left and right chart edges at height v; the next line does the same for the
  // y of the top and bottom edges at offset u. If the left marks have x = 100 and x = 110, the
  // left edge is at 105 halfway down.
  const std::int64_t left = Lerp(v, 0, marks[0].x, h, marks[1].x), right = Lerp(v, 0, marks[3].x, h, marks[2].x);
  const std::int64_t top = Lerp(u, 0, marks[0].y, w, marks[3].y), bottom = Lerp(u, 0, marks[1].y, w, marks[2].y);
  // Places the point between the two edges in image coordinates. With upright marks from (100, 50)
  // to (580, 370), u = 110 and v = 70 give the centre (210, 120).
  centre->x = static_cast<std::int32_t>(u * (right - left) / w + left);
  centre->y = static_cast<std::int32_t>(v * (bottom - top) / h + top);
  return 1;
}

PXHANDLE pxCcCameraMeasurements(PXHANDLE object, std::int32_t camera, bool create) {
  using pixtool_calibration::ChildWithId;
  PXHANDLE chart = ChildWithId(object, PX_ID_IT8_CHART);
  if (chart == nullptr) return nullptr;
  for (PXHANDLE child = ocFindChild(chart); child != nullptr; child = ocFindNext(child)) {
    // GetCameraID is called on each child visited without checking its ID, so whatever is linked
    // under the chart must offer that method.
    if (ocMethodAs<PxCmGetCameraIdFn>(child, "GetCameraID")(child) == static_cast<std::uint32_t>(camera)) {
      return child;
    }
  }
  if (!create) return nullptr;
  PXHANDLE cls = pxInitializeCmSystemClass();
  PXHANDLE cm = ocMethodAs<PxCmCreateFn>(cls, "mCreate")(cls, PX_CC_PATCH_COUNT);
  if (cm == nullptr) return nullptr;
  ocSetID(cm, PX_ID_CAMERA_MEASUREMENTS);
  // The camera number is set before linking, so the search above finds this object next time
  // instead of creating a second one for the camera.
  ocMethodAs<PxCmSetCameraIdFn>(cm, "SetCameraID")(cm, static_cast<std::uint32_t>(camera));
  ocLink(chart, cm, PX_LINK_FIRST_CHILD);
  return cm;
}

PxSheetImage* pxCreateSheetImage(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) return nullptr;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Compares by division because the byte count itself could overflow.
  if (pixels > (std::numeric_limits<std::size_t>::max() - sizeof(PxSheetImage)) / PX_SHEET_PIXEL_BYTES) return nullptr;
  // Header and pixels share one block, which is why readers find the pixels at image + 1 and one
  // std::free releases both. calloc makes each pixel start black; a zero width or height gives a
  // header alone.
  auto* image = static_cast<PxSheetImage*>(std::calloc(1, sizeof(PxSheetImage) + pixels * PX_SHEET_PIXEL_BYTES));
  if (image == nullptr) return nullptr;
  image->width = width;
  image->height = height;
  return image;
}

PXHANDLE pxInitializeCCSystemClass() {
  using namespace pixtool_calibration;
  // The tables and the descriptor are static because the descriptor passed to ocRegisterClass
  // points into them; the null row ends the list.
  static const PxPropertyDef properties[] = {{"PrescanX", PX_CC_PROP_PRESCAN_X},
                                             {"PrescanY", PX_CC_PROP_PRESCAN_Y},
                                             {"ScannerHandle", PX_CC_PROP_SCANNER_HANDLE},
                                             {nullptr, 0}};
  // Callers look methods up by these strings, so renaming a row breaks them at run time, not at
  // compile time.
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),
      pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),
      pxMethodRow("mGetProp", 0, &GetProp),
      pxMethodRow("mSetProp", 0, &SetProp),
      pxMethodRow("OpenIT8File", 0, &OpenIT8File),
      pxMethodRow("GetScannerHandle", 0, &GetField<&PxCCSystemData::scannerHandle>),
      pxMethodRow("SetScannerHandle", 0, &SetScannerHandle),
      pxMethodRow("GetIT8PrescanPos", 0, &GetIT8PrescanPos),
      pxMethodRow("SetIT8PrescanPos", 0, &SetIT8PrescanPos),
      pxMethodRow("GetIt8Points", 0, &GetIt8Points),
      pxMethodRow("GetIt8Pos", 0, &GetIt8Pos),
      pxMethodRow("GetCurrentCamera", 0, &GetField<&PxCCSystemData::currentCamera>),
      pxMethodRow("SetCurrentCamera", 0, &SetCurrentCamera),
      pxMethodRow("GetIt8Image", 0, &GetIt8Image),
      pxMethodRow("SetIt8Image", 0, &SetIt8Image),
      pxMethodRow("GetWhitePoint", 0, &GetCameraPoint<kGetWhitePoint>),
      pxMethodRow("GetBlackPoint", 0, &GetCameraPoint<kGetBlackPoint>),
      pxMethodRow("GetBackground", 0, &GetCameraPoint<kGetBackground>),
      pxMethodRow("SetBackground", 0, &SetBackground),
      pxMethodRow("SetState", 0, &SetState),
      pxMethodRow("Flags", 0, &Flags),
      pxMethodRow("GetFlags", 0, &GetField<&PxCCSystemData::cameraFlags>),
      pxMethodRow("GenerateColorMatrix", 0, &pxGenerateColorMatrix),
      pxMethodRow("VerifyColorMatrix", 0, &pxVerifyColorMatrix),
      pxMethodRow("Clear", 0, &Clear),
      pxMethodRow("GetLastError", 0, &GetField<&PxCCSystemData::lastError>),
      pxMethodRow("GetNormRgb", 0, &GetNormRgb),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_CC_SYSTEM, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocCCSystemClass", &descriptor);
}
