// The camera geometry tables and the scanner accessors of a calibration object.
#include <gtest/gtest.h>

#include <array>

#include "camera_geometry.h"
#include "oc_scanner_system_data.h"
#include "pf/optix.h"

namespace camera_geometry_test {

using Row = std::array<std::int32_t, 5>;  // group, x, y, w, l
using LookFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t*, double*, std::int32_t*,
                                std::int32_t*, std::int32_t*, std::int32_t*);

// Each case calls one table's lookup with generation, camera count and camera number. The first
// two cases share the key 5, 4, 4, and only x tells their tables apart: 1948 stitched, 2098
// unstitched.
TEST(CameraGeometry, RowsOfBothTables) {
  struct Case {
    LookFn look;
    std::int32_t generation, cameras, camera;
    float position;
    Row row;
  };
  const Case cases[] = {
      {&GetCamPosStitched, 5, 4, 4, 10.2f, {2, 1948, 38, 424, 400}},
      {&GetCamPosUnstitched, 5, 4, 4, 10.2f, {2, 2098, 38, 424, 400}},
      {&GetCamPosStitched, 4, 2, 1, 2.2f, {1, 254, 42, 424, 400}},
      {&GetCamPosUnstitched, 4, 3, 2, 4.2f, {1, 708, 42, 424, 400}},
      {&GetCamPosStitched, 5, 3, 3, 8.3f, {2, 1461, 38, 424, 400}},
  };
  for (const Case& c : cases) {
    Row out{};
    double position = 0;
    // A good lookup answers 1 and fills all six outputs. ASSERT stops the test at the first key
    // that isn't found, so no untouched row is compared.
    ASSERT_EQ(c.look(c.generation, c.cameras, c.camera, &out[0], &position, &out[1], &out[2], &out[3], &out[4]), 1);
    EXPECT_EQ(out, c.row) << c.generation << c.cameras << c.camera;
    // The comparison is exact, so the expected value has to start as a float too. The double 10.2
    // differs from the widened 10.2f and would fail here.
    EXPECT_EQ(position, static_cast<double>(c.position)) << "single precision widened";
  }
  double position = 0;
  Row out{};
  GetCamPosStitched(4, 2, 1, &out[0], &position, &out[1], &out[2], &out[3], &out[4]);
  // This is 2.2f written out as a double, which pins the value without going through the cast used
  // in the loop.
  EXPECT_EQ(position, 2.2000000476837158);
}

TEST(CameraGeometry, KeysOutsideTheTablesWriteNothing) {
  // In turn: generation 4 with four cameras, generation 3, a single camera, camera 5 of four, and
  // camera 0, as camera numbers start at 1.
  const std::array<std::int32_t, 3> keys[] = {{4, 4, 1}, {3, 2, 1}, {5, 1, 1}, {5, 4, 5}, {5, 4, 0}};
  for (const auto& k : keys) {
    for (LookFn look : {&GetCamPosStitched, &GetCamPosUnstitched}) {
      // No row above holds a -1, so a lookup that wrote anything before refusing would show.
      Row out{-1, -1, -1, -1, -1};
      double position = -1;
      EXPECT_EQ(look(k[0], k[1], k[2], &out[0], &position, &out[1], &out[2], &out[3], &out[4]), 0);
      EXPECT_EQ(out, (Row{-1, -1, -1, -1, -1}));
      EXPECT_EQ(position, -1);
    }
  }
  std::int32_t v = -1;
  // The key 5, 4, 4 is a valid one, so the 0 comes from the null position alone. One variable
  // serves all five other outputs, so a write through any of them changes it.
  EXPECT_EQ(GetCamPosStitched(5, 4, 4, &v, nullptr, &v, &v, &v, &v), 0);
  EXPECT_EQ(v, -1);
}

// A calibration object's stand-in: an object of its type id with its data block.
class ScannerAccessors : public ::testing::Test {
 protected:
  void SetUp() override {
    static const PxMethodDef methods[] = {pxMethodEnd()};
    static const PxClassDescriptor descriptor{nullptr, PX_TYPE_SCANNER_SYSTEM, {0, 0}, nullptr, nullptr, methods};
    cls_ = ocRegisterClass("CameraGeometryTestSystem", &descriptor);
    PxScannerSystemData data{};
    data.scannerHandle = 17;
    data.currentCamera = 1;
    // The object's data block starts from this struct, which is why the accessors read back 17 and
    // 1.
    object_ = ocCreate(cls_, sizeof data, &data);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override { ocDestroy(object_); }
  const PxScannerSystemData& Data() { return *static_cast<PxScannerSystemData*>(ocGetData(object_)); }
  PXHANDLE cls_ = nullptr;
  PXHANDLE object_ = nullptr;
};

TEST_F(ScannerAccessors, ReadAndWriteTheFields) {
  std::int32_t value = 0;
  EXPECT_EQ(GetOPTIXScnHdl(object_, &value), 1);
  EXPECT_EQ(value, 17);
  EXPECT_EQ(SetCamCurr(object_, 9), 1) << "no range check";
  EXPECT_EQ(GetCamCurr(object_, &value), 1);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(SetCamLog(object_, 1), 1);
  EXPECT_EQ(Data().cameraLog, 1);
  EXPECT_EQ(SetOPTIXScannerBufferSize(object_, 8192), OX_BUFFER_OK);
  EXPECT_EQ(Data().readBufferSize, 8192);
  // The size goes to two places, the object's field and the scanner library, and both are read
  // back.
  EXPECT_EQ(oxReadProc_BufferSize(), 8192);
  EXPECT_EQ(SetOPTIXScannerBufferSize(object_, 0), OX_BUFFER_REFUSED) << "the library's answer, unchanged";
  // The field takes the new size even when the library refuses it, so it records the last request
  // and not what the library accepted.
  EXPECT_EQ(Data().readBufferSize, 0);
}

TEST_F(ScannerAccessors, OtherObjectsAreRefused) {
  PXHANDLE other = ocCreate(ocGetClassHandle("CameraGeometryTestSystem"), 4, nullptr);
  // The handle comes from the right class but its object is gone by the time the accessors get it,
  // so the loop covers null, a stale handle and a class handle.
  ocDestroy(other);
  std::int32_t value = -1;
  for (PXHANDLE bad : {static_cast<PXHANDLE>(nullptr), other, cls_}) {
    EXPECT_EQ(GetOPTIXScnHdl(bad, &value), 0);
    EXPECT_EQ(GetCamCurr(bad, &value), 0);
    EXPECT_EQ(SetCamCurr(bad, 2), 0);
    EXPECT_EQ(SetCamLog(bad, 2), 0);
  }
  EXPECT_EQ(value, -1);
  EXPECT_EQ(GetOPTIXScnHdl(object_, nullptr), 0);
  EXPECT_EQ(GetCamCurr(object_, nullptr), 0);
  // A known size is set first; if a refused call reached the library, 4096 would replace 1234.
  ASSERT_EQ(oxReadProc_BufferAlloc(1234), OX_BUFFER_OK);
  EXPECT_EQ(SetOPTIXScannerBufferSize(nullptr, 4096), 0);
  EXPECT_EQ(SetOPTIXScannerBufferSize(cls_, 4096), 0);
  EXPECT_EQ(oxReadProc_BufferSize(), 1234) << "the scanner library was not called";
}

}  // namespace camera_geometry_test
