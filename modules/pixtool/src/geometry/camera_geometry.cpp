// The camera geometry tables and the scanner accessors of the calibration object.
#include "camera_geometry.h"

#include "oc_scanner_system_data.h"
#include "pf/optix.h"

namespace pixtool_geometry {

// Answers where a camera's arrow and picture area lie on a chart, and reads or sets a few scanner
// fields of the calibration object. The two position exports share Look, which searches a fixed
// table by generation, number of cameras and camera, and differ in the x column they take. The
// accessors instead resolve their object through pxScannerDataOf and answer 0 when it yields no
// data. The two halves share no state: a lookup does not consult the current camera held in the
// object.
struct CameraRow {
  std::int32_t generation, cameras, camera, group;
  float position;  // where the chart's arrow goes, in scanner units
  std::int32_t xStitched, xUnstitched, y, w, l;
};

// Each triple of generation, cameras and camera occurs once, so the order of the rows does not
// matter. The unstitched x runs ahead of the stitched one by a fixed step per camera: 0, 50, 100
// and 150 for {5, 4}, 0, 30 and 60 for {4, 3}, and nothing for {4, 2}.
constexpr CameraRow kRows[] = {
    {4, 2, 1, 1, 2.2f, 254, 254, 42, 424, 400},    {4, 2, 2, 2, 6.4f, 1144, 1144, 42, 424, 400},
    {4, 3, 1, 1, 1.5f, 106, 106, 42, 424, 400},    {4, 3, 2, 1, 4.2f, 678, 708, 42, 424, 400},
    {4, 3, 3, 2, 7.0f, 1271, 1331, 42, 424, 400},  {5, 3, 1, 1, 1.6f, 127, 127, 48, 424, 400},
    {5, 3, 2, 1, 4.7f, 741, 791, 48, 424, 400},    {5, 3, 3, 2, 8.3f, 1461, 1561, 38, 424, 400},
    {5, 4, 1, 1, 1.6f, 127, 127, 48, 424, 400},    {5, 4, 2, 1, 4.5f, 741, 791, 48, 424, 400},
    {5, 4, 3, 2, 7.3f, 1334, 1434, 38, 424, 400},  {5, 4, 4, 2, 10.2f, 1948, 2098, 38, 424, 400},
};

std::int32_t Look(bool stitched, std::int32_t generation, std::int32_t cameras, std::int32_t camera,
                  std::int32_t* group, double* position, std::int32_t* x, std::int32_t* y, std::int32_t* w,
                  std::int32_t* l) {
  // Every output is required, and the test comes before any store, so a refused call writes
  // nothing.
  if (!group || !position || !x || !y || !w || !l) return 0;
  for (const CameraRow& row : kRows) {
    if (row.generation != generation || row.cameras != cameras || row.camera != camera) continue;
    *group = row.group;
    *position = static_cast<double>(row.position);
    *x = stitched ? row.xStitched : row.xUnstitched;
    *y = row.y;
    *w = row.w;
    *l = row.l;
    return 1;
  }
  // No row matched, for example camera 3 of {4, 2}; the outputs keep their old values.
  return 0;
}

}  // namespace pixtool_geometry

extern "C" {

std::int32_t GetOPTIXScnHdl(PXHANDLE object, std::int32_t* handle) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || handle == nullptr) return 0;
  *handle = data->scannerHandle;
  return 1;
}

std::int32_t SetOPTIXScannerBufferSize(PXHANDLE object, std::int32_t size) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  // The size is recorded before the buffer is asked for, and the caller gets the allocation's own
  // answer.
  data->readBufferSize = size;
  return oxReadProc_BufferAlloc(size);
}

std::int32_t GetCamCurr(PXHANDLE object, std::int32_t* camera) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || camera == nullptr) return 0;
  *camera = data->currentCamera;
  return 1;
}

std::int32_t SetCamCurr(PXHANDLE object, std::int32_t camera) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  // Stored as given, for GetCamCurr to read back.
  data->currentCamera = camera;
  return 1;
}

std::int32_t SetCamLog(PXHANDLE object, std::int32_t flag) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  data->cameraLog = flag;
  return 1;
}

std::int32_t GetCamPosStitched(std::int32_t generation, std::int32_t cameras, std::int32_t camera,
                               std::int32_t* group, double* position, std::int32_t* x, std::int32_t* y,
                               std::int32_t* w, std::int32_t* l) {
  return pixtool_geometry::Look(true, generation, cameras, camera, group, position, x, y, w, l);
}

std::int32_t GetCamPosUnstitched(std::int32_t generation, std::int32_t cameras, std::int32_t camera,
                                 std::int32_t* group, double* position, std::int32_t* x, std::int32_t* y,
                                 std::int32_t* w, std::int32_t* l) {
  // Generation 5 with 3 cameras, camera 3, gives x 1561 here and 1461 from GetCamPosStitched; the
  // other outputs are equal.
  return pixtool_geometry::Look(false, generation, cameras, camera, group, position, x, y, w, l);
}

}  // extern "C"
