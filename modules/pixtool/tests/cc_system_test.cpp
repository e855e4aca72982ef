// The colour-calibration object: cameras and their flags, states, the
// measurement objects below the chart reference object, Clear, cell centres,
// patch indexes and the sheet image it owns.
#include "cc_system.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "cm_system.h"
#include "temp_folder.h"

namespace cc_system_test {

using Rgb = std::array<std::int32_t, 3>;

class Calibration : public ::testing::Test {
 protected:
  void SetUp() override {
    PXHANDLE cls = pxInitializeCCSystemClass();
    ASSERT_NE(cls, nullptr);
    // Methods are fetched by name and cast to the function type given by the caller, so name and
    // type must agree. The class handle is itself the first argument of mCreate.
    object_ = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override { ocDestroy(object_); }
  // A stand-in for the chart reference object: any object carrying its ID as first child.
  PXHANDLE PlantChart() {  // (the real one needs a chart file)
    PXHANDLE cls = pxInitializeCmSystemClass();
    PXHANDLE chart = ocMethodAs<PxCmCreateFn>(cls, "mCreate")(cls, 0);
    ocSetID(chart, PX_ID_IT8_CHART);
    ocLink(object_, chart, PX_LINK_FIRST_CHILD);
    return chart;
  }
  std::int32_t Int(const char* name) { return ocMethodAs<PxCcIntFn>(object_, name)(object_); }
  std::int32_t Set(const char* name, std::int32_t value) {
    return ocMethodAs<PxCcSetIntFn>(object_, name)(object_, value);
  }
  // An operation of -1 only reads the bit, 0 clears it, and other values such as 1 or 7 set it.
  // The answer is the bit's state afterwards, or 0 for a bit outside 0 to 31.
  std::int32_t Flag(std::int32_t bit, std::int32_t operation) {
    return ocMethodAs<PxCcFlagsFn>(object_, "Flags")(object_, bit, operation);
  }
  std::uint32_t Flags() { return ocMethodAs<PxCcGetFlagsFn>(object_, "GetFlags")(object_); }
  std::int32_t GetRgb(const char* name, Rgb* rgb) {
    return ocMethodAs<PxCcGetRgbFn>(object_, name)(object_, &(*rgb)[0], &(*rgb)[1], &(*rgb)[2]);
  }
  PxCCSystemData* Data() { return pxCcDataOf(object_); }
  PXHANDLE object_ = nullptr;
};

TEST_F(Calibration, ClassAndCreation) {
  EXPECT_EQ(ocGetType(object_), PX_TYPE_CC_SYSTEM);
  EXPECT_STREQ(ocGetClassName(ocGetClass(object_)), "ocCCSystemClass");
  EXPECT_EQ(Int("mVerify"), 1);
  EXPECT_EQ(ocMethodAs<PxGetPropFn>(object_, "mGetProp")(object_, PX_CC_PROP_SCANNER_HANDLE), 0);
  EXPECT_EQ(Int("GetCurrentCamera"), 0);
  // A negative state changes nothing and answers the current one, so this reads the state of a new
  // object.
  EXPECT_EQ(Set("SetState", -1), 0);
  EXPECT_EQ(Data()->referenceWhite[1], 0.0);
  EXPECT_EQ(ocMethodAs<PxCcGetImageFn>(object_, "GetIt8Image")(object_), nullptr);
}

TEST_F(Calibration, CamerasOutside1To32AreRefused) {
  // A valid camera is set first so that each refused number can be seen to leave 5 in place.
  ASSERT_EQ(Set("SetCurrentCamera", 5), 1);
  for (std::int32_t camera : {0, 33, -1, 1000}) {
    SCOPED_TRACE(camera);
    EXPECT_EQ(Set("SetCurrentCamera", camera), 0);
    EXPECT_EQ(Int("GetCurrentCamera"), 5);
  }
  EXPECT_EQ(Set("SetCurrentCamera", 32), 1);
  EXPECT_EQ(Int("GetCurrentCamera"), 32);
}

// Only a real change of state clears the flags. Setting 2 again, or passing -5 to read the state,
// keeps bit 0.
TEST_F(Calibration, ChangingTheStateClearsTheCameraFlags) {
  EXPECT_EQ(Set("SetState", 2), 2);
  Flag(0, 1);
  EXPECT_EQ(Set("SetState", 2), 2);
  EXPECT_EQ(Flags(), 1u);
  EXPECT_EQ(Set("SetState", -5), 2);
  EXPECT_EQ(Flags(), 1u);
  EXPECT_EQ(Set("SetState", 1), 1);
  EXPECT_EQ(Flags(), 0u);
  // A null handle answers -1 here where the other methods answer 0, since 0 is itself a valid
  // state.
  EXPECT_EQ(ocMethodAs<PxCcSetIntFn>(object_, "SetState")(nullptr, 1), -1);
}

TEST_F(Calibration, FlagsReadSetAndClearOneBit) {
  struct Case {
    std::int32_t bit, operation, answer;
    std::uint32_t after;
  };
  // The cases run in order on one object, so each mask builds on the one before. Setting bit 3
  // gives 0x8, setting bit 31 gives 0x80000008, and clearing bit 3 leaves 0x80000000, which the
  // refused bits 32 and -1 don't touch.
  const Case cases[] = {
      {3, 1, 1, 0x8u},         {3, -1, 1, 0x8u},        {31, 7, 1, 0x80000008u}, {3, 0, 0, 0x80000000u},
      {0, -1, 0, 0x80000000u}, {32, 1, 0, 0x80000000u}, {-1, 1, 0, 0x80000000u}, {32, 0, 0, 0x80000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bit " << c.bit << " operation " << c.operation);
    EXPECT_EQ(Flag(c.bit, c.operation), c.answer);
    EXPECT_EQ(Flags(), c.after);
  }
}

TEST_F(Calibration, HandlesThatAreNoCalibrationObjectAnswer0) {
  // The object gets a set flag and an error first, so a 0 below can only come from refusing the
  // handle passed in. The methods are looked up on the valid object but called with the bad one.
  Flag(4, 1);
  Data()->lastError = CCO_ERR_FINDMARKS;
  PXHANDLE other = ocMethodAs<PxCmCreateFn>(pxInitializeCmSystemClass(), "mCreate")(pxInitializeCmSystemClass(), 1);
  for (PXHANDLE handle : {static_cast<PXHANDLE>(nullptr), other, pxInitializeCCSystemClass()}) {
    EXPECT_EQ(ocMethodAs<PxCcGetFlagsFn>(object_, "GetFlags")(handle), 0u);
    EXPECT_EQ(ocMethodAs<PxCcIntFn>(object_, "GetLastError")(handle), 0);
    EXPECT_EQ(ocMethodAs<PxCcFlagsFn>(object_, "Flags")(handle, 4, -1), 0);
  }
  // The refused calls left the real object's error alone.
  EXPECT_EQ(Int("GetLastError"), CCO_ERR_FINDMARKS);
  ocDestroy(other);
}

// Measurement objects hang below the chart and are made on demand, one for each camera. Clear
// removes a single one of them and resets the flags and the current camera, so the remaining
// camera has to be selected again before it can be read.
TEST_F(Calibration, ClearDestroysTheNewestMeasurementObject) {
  Rgb rgb{};
  EXPECT_EQ(Int("Clear"), 0);                                                          // no chart reference object
  EXPECT_EQ(ocMethodAs<PxCcSetRgbFn>(object_, "SetBackground")(object_, 1, 2, 3), 0);  // no camera
  PlantChart();
  Set("SetState", 2);
  for (std::int32_t camera : {1, 2}) {
    Set("SetCurrentCamera", camera);
    // The first SetBackground for a camera creates its measurement object. The red value, 10 or
    // 20, later tells which camera's record was read.
    EXPECT_EQ(ocMethodAs<PxCcSetRgbFn>(object_, "SetBackground")(object_, 10 * camera, 2, 3), 1);
    Flag(camera - 1, 1);
  }
  // With false as the last argument the lookup only finds an object and doesn't create one.
  PXHANDLE first = pxCcCameraMeasurements(object_, 1, false);
  PXHANDLE newest = pxCcCameraMeasurements(object_, 2, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(ocGetID(newest), PX_ID_CAMERA_MEASUREMENTS);
  EXPECT_EQ(Flags(), 3u);
  EXPECT_EQ(GetRgb("GetBackground", &rgb), 1);
  EXPECT_EQ(rgb, (Rgb{20, 2, 3}));

  EXPECT_EQ(Int("Clear"), 1);
  // The handles were saved before Clear, so pxIsObject can tell which object is gone. Camera 2 is
  // here both the current camera and the one created last.
  EXPECT_EQ(pxIsObject(newest), 0);
  EXPECT_EQ(pxIsObject(first), 1);
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(Int("GetCurrentCamera"), 0);
  // The current camera is 0 again, so there is no record to read, although camera 1 still has its
  // background.
  EXPECT_EQ(GetRgb("GetBackground", &rgb), 0);
  Set("SetCurrentCamera", 1);
  EXPECT_EQ(GetRgb("GetBackground", &rgb), 1);
  EXPECT_EQ(rgb, (Rgb{10, 2, 3}));
}

// The first three reads fail for different reasons: no current camera, no measurement object, and
// an object whose white point was never set. Each step removes one reason, so their order matters.
TEST_F(Calibration, WhitePointOfTheCurrentCameraIsTruncated) {
  Rgb rgb{-1, -1, -1};
  PlantChart();
  EXPECT_EQ(GetRgb("GetWhitePoint", &rgb), 0);  // camera 0
  Set("SetCurrentCamera", 3);
  EXPECT_EQ(GetRgb("GetWhitePoint", &rgb), 0);  // never measured
  // Passing true creates the missing object and gives it the camera number as its ID.
  PXHANDLE cm = pxCcCameraMeasurements(object_, 3, true);
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(ocMethodAs<PxCmGetCameraIdFn>(cm, "GetCameraID")(cm), 3u);
  EXPECT_EQ(GetRgb("GetWhitePoint", &rgb), 0);  // value never set
  ocMethodAs<PxCmSetPointFn>(cm, "SetWhitePoint")(cm, 230.9, 231.0, 229.5);
  // The conversion to integers cuts towards zero: 12.7 becomes 12, and -1.5 becomes -1, where
  // rounding down would give -2.
  ocMethodAs<PxCmSetPointFn>(cm, "SetBlackPoint")(cm, 12.7, -1.5, 0.0);
  EXPECT_EQ(GetRgb("GetWhitePoint", &rgb), 1);
  EXPECT_EQ(rgb, (Rgb{230, 231, 229}));
  EXPECT_EQ(GetRgb("GetBlackPoint", &rgb), 1);
  EXPECT_EQ(rgb, (Rgb{12, -1, 0}));
  // Asking to create an object that exists returns the same one, so a camera never gets a second
  // record this way.
  EXPECT_EQ(pxCcCameraMeasurements(object_, 3, true), cm);
  EXPECT_EQ(GetRgb("GetNormRgb", &rgb), 0);  // the stand-in chart has no reference values
}

TEST_F(Calibration, OpeningAChartFileReplacesTheChartAndItsMeasurements) {
  suite_test::TempFolder folder{"ccchart"};
  // The white step at half the D50 white: NTSC RGB 50 in every channel.
  const std::string chart = folder.File("IT8DATA.IT8", "BEGIN_DATA\r\nGS0 48.21 50.0 41.245 0 0 0\r\nEND_DATA\r\n");
  const auto open = [&](const std::string& path) {
    return ocMethodAs<PxCcOpenFn>(object_, "OpenIT8File")(object_, path.c_str());
  };
  ASSERT_EQ(open(chart), 1);
  PXHANDLE first = ocFindChild(object_);
  EXPECT_EQ(ocGetID(first), PX_ID_IT8_CHART);
  EXPECT_EQ(ocGetType(first), PX_TYPE_IT8_CHART);
  EXPECT_EQ(Data()->referenceWhite[0], 96.42);
  EXPECT_EQ(Data()->referenceWhite[2], 82.49);
  Rgb rgb{};
  EXPECT_EQ(GetRgb("GetNormRgb", &rgb), 1);
  EXPECT_EQ(rgb, (Rgb{127, 127, 127}));

  PXHANDLE cm = pxCcCameraMeasurements(object_, 1, true);
  ASSERT_NE(cm, nullptr);
  // The measurement object is a child of the chart and not of the calibration object, which is why
  // replacing the chart takes the measurements with it.
  EXPECT_EQ(ocFindParent(cm), first);
  // Even the same file opened again makes a new chart, and everything measured against the old one
  // is destroyed.
  ASSERT_EQ(open(chart), 1);
  EXPECT_EQ(pxIsObject(cm), 0);
  EXPECT_EQ(pxCcCameraMeasurements(object_, 1, false), nullptr);

  // The old chart is already dropped when the open fails, so the object is left without any chart,
  // and Clear and GetNormRgb answer 0.
  EXPECT_EQ(open(folder.path() + "/missing.it8"), 0);
  EXPECT_EQ(ocFindChild(object_), nullptr);
  EXPECT_EQ(Int("Clear"), 0);
  EXPECT_EQ(GetRgb("GetNormRgb", &rgb), 0);
}

TEST(CalibrationClass, MethodTableInOrder) {
  const char* expected[] = {"mCreate",           "mVerify",
                            "mNotify",           "mGetProp",
                            "mSetProp",          "OpenIT8File",
                            "GetScannerHandle",  "SetScannerHandle",
                            "GetIT8PrescanPos",  "SetIT8PrescanPos",
                            "GetIt8Points",      "GetIt8Pos",
                            "GetCurrentCamera",  "SetCurrentCamera",
                            "GetIt8Image",       "SetIt8Image",
                            "GetWhitePoint",     "GetBlackPoint",
                            "GetBackground",     "SetBackground",
                            "SetState",          "Flags",
                            "GetFlags",          "GenerateColorMatrix",
                            "VerifyColorMatrix", "Clear",
                            "GetLastError",      "GetNormRgb"};
  const PxMethodDef* methods = ocGetClassMethode(pxInitializeCCSystemClass());
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_STREQ(methods[i].name, expected[i]) << i;
  // The table ends with an entry whose name is null. Checking it right after the last expected
  // name also catches a method appended to the table but not listed here.
  EXPECT_EQ(methods[std::size(expected)].name, nullptr);
  const PxPropertyDef* properties = occGetProperties(pxInitializeCCSystemClass());
  EXPECT_STREQ(properties[2].name, "ScannerHandle");
  EXPECT_EQ(properties[2].id, 56);
}

// Columns 1 to 3, 5 to 7 and 9 to 11 form three blocks of 36 patches, counted down each column of
// 12 rows; columns 4 and 8 lie between the blocks and have no patch. Column 7, row 2 gives 36 + 2
// * 12 + 1 = 61, and column 11, row 12 gives 72 + 24 + 11 = 107.
TEST(CalibrationGrid, PatchIndexes) {
  const std::tuple<std::int32_t, std::int32_t, std::int32_t> cases[] = {
      {1, 1, 0},  {2, 1, 12}, {3, 12, 35}, {5, 1, 36},  {7, 2, 61}, {9, 1, 72},  {10, 1, 84}, {11, 12, 107},
      {0, 1, -1}, {4, 1, -1}, {8, 5, -1},  {12, 1, -1}, {1, 0, -1}, {1, 13, -1}, {-1, 1, -1},
  };
  for (const auto& [column, row, index] : cases) {
    EXPECT_EQ(pxCcPatchIndex(column, row), index) << column << ", " << row;
  }
}

TEST_F(Calibration, CellCentresBetweenTheMarks) {
  std::int32_t x = -1, y = -1;
  EXPECT_EQ(ocMethodAs<PxCcGetPosFn>(object_, "GetIt8Pos")(object_, 0, 0, &x, &y), 0);  // no marks yet
  // The order goes round the sheet: the first two marks share x = 100 and the last two share x =
  // 1943. GetIt8Points returns them in this same order as flat x, y pairs.
  const PxCcPoint marks[4] = {{100, 200}, {100, 1428}, {1943, 1428}, {1943, 200}};
  std::copy(std::begin(marks), std::end(marks), Data()->marks);
  // Cells are counted from 0 here, unlike the columns and rows of pxCcPatchIndex, which start at
  // 1. The first centre lies 38 pixels in from the first mark on both axes.
  EXPECT_EQ(ocMethodAs<PxCcGetPosFn>(object_, "GetIt8Pos")(object_, 0, 0, &x, &y), 1);
  EXPECT_EQ(x, 138);
  EXPECT_EQ(y, 238);
  std::array<std::int32_t, 8> points{};
  EXPECT_EQ(ocMethodAs<PxCcGetPointsFn>(object_, "GetIt8Points")(object_, points.data()), 1);
  EXPECT_EQ(points, (std::array<std::int32_t, 8>{100, 200, 100, 1428, 1943, 1428, 1943, 200}));
  EXPECT_EQ(ocMethodAs<PxCcGetPointsFn>(object_, "GetIt8Points")(object_, nullptr), 0);
}

TEST_F(Calibration, OwnsTheSheetImageAndStoresTheSmallValues) {
  PxSheetImage* first = pxCreateSheetImage(4, 3);
  PxSheetImage* second = pxCreateSheetImage(2, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pxCreateSheetImage(-1, 3), nullptr);
  // The object takes over the image, so the test frees neither of the two it hands over. The last
  // argument is stored as the resolution.
  ocMethodAs<PxCcSetImageFn>(object_, "SetIt8Image")(object_, first, 300);
  ocMethodAs<PxCcSetImageFn>(object_, "SetIt8Image")(object_, second, 144);  // frees the first
  EXPECT_EQ(ocMethodAs<PxCcGetImageFn>(object_, "GetIt8Image")(object_), second);
  EXPECT_EQ(Data()->resolution, 144);

  EXPECT_EQ(ocMethodAs<PxCcSetPairFn>(object_, "SetIT8PrescanPos")(object_, 7, 9), 1);
  std::int32_t x = 0, y = 0;
  EXPECT_EQ(ocMethodAs<PxCcGetPairFn>(object_, "GetIT8PrescanPos")(object_, &x, &y), 1);
  // One number checks both values and their order: 7 and 9 give 709, while swapped they would give
  // 907.
  EXPECT_EQ(x * 100 + y, 709);
  // Null outputs are accepted here and the answer is still 1, whereas GetIt8Points refuses a null
  // array.
  EXPECT_EQ(ocMethodAs<PxCcGetPairFn>(object_, "GetIT8PrescanPos")(object_, nullptr, nullptr), 1);
  EXPECT_EQ(ocMethodAs<PxCcSetHandleFn>(object_, "SetScannerHandle")(object_, 0x1234u), 1);
  EXPECT_EQ(ocMethodAs<PxCcGetHandleFn>(object_, "GetScannerHandle")(object_), 0x1234u);
}

}  // namespace cc_system_test
