// The colour measurement object: white point and the other single records,
// index bounds, copying, adding and dividing patch records, colour lists.
#include "cm_system.h"

#include <gtest/gtest.h>

#include <array>

namespace cm_system_test {

using Rgb = std::array<double, 3>;

// The caller owns the returned object and must destroy it. A count of 0 gives a valid object
// without records, and a negative count gives null.
PXHANDLE MakeCm(std::int32_t count) {
  PXHANDLE cls = pxInitializeCmSystemClass();
  return ocMethodAs<PxCmCreateFn>(cls, "mCreate")(cls, count);
}

Rgb Value(PXHANDLE object, std::int32_t index) {
  Rgb v{-1, -1, -1};
  // ASSERT can't be used in a function that returns a value, so a failed read is reported and the
  // test carries on with whatever v holds.
  EXPECT_EQ(ocMethodAs<PxCmGetIndexedFn>(object, "GetValue")(object, index, &v[0], &v[1], &v[2]), 1);
  return v;
}

std::int32_t SetValue(PXHANDLE object, std::int32_t index, const Rgb& v) {
  return ocMethodAs<PxCmSetIndexedFn>(object, "SetValue")(object, index, v[0], v[1], v[2]);
}

class Measurements : public ::testing::Test {
 protected:
  void SetUp() override {
    // 108 records make 0 to 107 the valid indexes, the same range that pxCcPatchIndex yields for
    // the chart's patches.
    object_ = MakeCm(108);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override { ocDestroy(object_); }
  PXHANDLE object_ = nullptr;
};

TEST_F(Measurements, ClassAndCreation) {
  EXPECT_EQ(ocGetType(object_), PX_TYPE_CM_SYSTEM);
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(object_, "mVerify")(object_), 1);
  // Initialising the class again returns the handle already registered, so callers may do it
  // whenever they need the class.
  EXPECT_EQ(pxInitializeCmSystemClass(), ocGetClass(object_));
  EXPECT_STREQ(ocGetClassName(ocGetClass(object_)), "ocCmSystemClass");
  EXPECT_EQ(ocMethodAs<PxCmGetCameraIdFn>(object_, "GetCameraID")(object_), 0u);
  EXPECT_EQ(ocMethodAs<PxCmSetCameraIdFn>(object_, "SetCameraID")(object_, 3), 1);
  EXPECT_EQ(ocMethodAs<PxCmGetCameraIdFn>(object_, "GetCameraID")(object_), 3u);
  EXPECT_EQ(MakeCm(-1), nullptr);
}

TEST(MeasurementClass, MethodTableInOrder) {
  const char* expected[] = {"mCreate",       "mVerify",         "mNotify",       "mGetProp",      "mSetProp",
                            "GetCameraID",   "SetCameraID",     "SetValue",      "GetValue",      "SetXyzValue",
                            "GetPos",        "SetPos",          "GetWhitePoint", "GetBlackPoint", "GetBackground",
                            "SetWhitePoint", "SetBlackPoint",   "SetBackground", "CopyValues",    "AddValues",
                            "DivValues",     "CreateColorList", "CreateRefList", "ReleaseList"};
  const PxMethodDef* methods = ocGetClassMethode(pxInitializeCmSystemClass());
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_STREQ(methods[i].name, expected[i]) << i;
  EXPECT_EQ(methods[std::size(expected)].name, nullptr);
}

TEST_F(Measurements, SingleRecordsAnswerWhetherTheyWereSet) {
  for (const char* name : {"WhitePoint", "BlackPoint", "Background"}) {
    SCOPED_TRACE(name);
    const std::string get = std::string("Get") + name, set = std::string("Set") + name;
    Rgb v{-1, -1, -1};
    // An unset record still writes zeros over the outputs, so only the answer of 0 tells it from a
    // record that was set to black.
    EXPECT_EQ(ocMethodAs<PxCmGetPointFn>(object_, get.c_str())(object_, &v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v, (Rgb{0, 0, 0}));
    EXPECT_EQ(ocMethodAs<PxCmSetPointFn>(object_, set.c_str())(object_, 230.0, 231.0, 229.0), 1);
    EXPECT_EQ(ocMethodAs<PxCmGetPointFn>(object_, get.c_str())(object_, &v[0], &v[1], &v[2]), 1);
    EXPECT_EQ(v, (Rgb{230.0, 231.0, 229.0}));
    // The outputs may be null, which lets a caller ask just whether the record was set.
    EXPECT_EQ(ocMethodAs<PxCmGetPointFn>(object_, get.c_str())(object_, nullptr, nullptr, nullptr), 1);
  }
}

TEST_F(Measurements, IndexOutsideTheRecordsIsRefused) {
  // The last valid index is filled first, so the final check shows that the refused writes at 108
  // didn't spill into it.
  ASSERT_EQ(SetValue(object_, 107, {1, 2, 3}), 1);
  double x = 0;
  std::int32_t column = -5;
  for (std::int32_t index : {-1, 108, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(SetValue(object_, index, {9, 9, 9}), 0);
    EXPECT_EQ(ocMethodAs<PxCmGetIndexedFn>(object_, "GetValue")(object_, index, &x, &x, &x), 0);
    EXPECT_EQ(ocMethodAs<PxCmSetIndexedFn>(object_, "SetXyzValue")(object_, index, 1, 1, 1), 0);
    EXPECT_EQ(ocMethodAs<PxCmSetPosFn>(object_, "SetPos")(object_, index, 1, 1), 0);
    EXPECT_EQ(ocMethodAs<PxCmGetPosFn>(object_, "GetPos")(object_, index, &column, &column), 0);
  }
  EXPECT_EQ(column, -5);
  EXPECT_EQ(Value(object_, 107), (Rgb{1, 2, 3}));
}

// A mean over cameras is built in three steps: copy the first camera, add the others, divide by
// their number. The copy has to come first because it overwrites the target, and it alone brings
// the positions and reference values.
TEST_F(Measurements, CopyAddDivideGivesTheMeanWithTheFirstCamerasPositions) {
  PXHANDLE camera1 = MakeCm(108), camera2 = MakeCm(108);
  for (std::int32_t i = 0; i < 108; ++i) {
    // For patch 5 the first channel is 5 in camera 1 and 15 in camera 2; their sum 20 divided by 2
    // gives 10, which is i * 2.0. All values are small whole numbers, so the exact comparison
    // below holds.
    SetValue(camera1, i, {i * 1.0, 10.0, 100.0});
    SetValue(camera2, i, {i * 3.0, 20.0, 50.0});
    ocMethodAs<PxCmSetPosFn>(camera1, "SetPos")(camera1, i, i % 12 + 1, i / 12 + 1);
    // The position 99, 99 would turn up in the result if adding also took over positions.
    ocMethodAs<PxCmSetPosFn>(camera2, "SetPos")(camera2, i, 99, 99);
    ocMethodAs<PxCmSetIndexedFn>(camera1, "SetXyzValue")(camera1, i, i, 2.0, 3.0);
  }
  EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, "CopyValues")(object_, camera1), 1);
  EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, "AddValues")(object_, camera2), 1);
  EXPECT_EQ(ocMethodAs<PxCmDivFn>(object_, "DivValues")(object_, 2.0), 1);
  for (std::int32_t i : {0, 5, 107}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Value(object_, i), (Rgb{i * 2.0, 15.0, 75.0}));
    std::int32_t column = 0, row = 0;
    ASSERT_EQ(ocMethodAs<PxCmGetPosFn>(object_, "GetPos")(object_, i, &column, &row), 1);
    EXPECT_EQ(column, i % 12 + 1);
    EXPECT_EQ(row, i / 12 + 1);
  }
  std::int32_t count = 0;
  double* refs = ocMethodAs<PxCmCreateListFn>(object_, "CreateRefList")(object_, &count);
  ASSERT_NE(refs, nullptr);
  EXPECT_EQ(count, 108);
  // The list is flat with three doubles for each record, so patch 7 starts at element 21. Its
  // reference value is still 7.0, which shows that DivValues leaves the references alone; halved
  // it would be 3.5.
  EXPECT_EQ(refs[3 * 7], 7.0);
  EXPECT_EQ(refs[3 * 7 + 2], 3.0);
  EXPECT_EQ(ocMethodAs<PxCmReleaseListFn>(object_, "ReleaseList")(object_, refs), 1);
  ocDestroy(camera1);
  ocDestroy(camera2);
}

TEST_F(Measurements, CombiningNeedsTheSameCountAndClassAndDividingANonZero) {
  // One object has fewer records than the target and one has more, because the counts must be
  // equal; having enough records isn't sufficient.
  PXHANDLE smaller = MakeCm(12), larger = MakeCm(200);
  SetValue(object_, 50, {5, 5, 5});
  for (const char* method : {"CopyValues", "AddValues"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, method)(object_, smaller), 0);
    EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, method)(object_, larger), 0);
    EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, method)(object_, nullptr), 0);
    EXPECT_EQ(ocMethodAs<PxCmCombineFn>(object_, method)(object_, pxInitializeCmSystemClass()), 0);
  }
  // A divisor of 0 is refused before any record changes, so record 50 still reads 5, 5, 5
  // afterwards.
  EXPECT_EQ(ocMethodAs<PxCmDivFn>(object_, "DivValues")(object_, 0.0), 0);
  EXPECT_EQ(Value(object_, 50), (Rgb{5, 5, 5}));
  ocDestroy(smaller);
  ocDestroy(larger);
}

TEST_F(Measurements, ColourLists) {
  SetValue(object_, 1, {4, 5, 6});
  std::int32_t count = -1;
  double* list = ocMethodAs<PxCmCreateListFn>(object_, "CreateColorList")(object_, &count);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count, 108);
  // Record 1 takes elements 3 to 5 of the flat list.
  EXPECT_EQ((Rgb{list[3], list[4], list[5]}), (Rgb{4, 5, 6}));
  // The list belongs to the caller until it is handed back through ReleaseList, which answers 0
  // for null.
  EXPECT_EQ(ocMethodAs<PxCmReleaseListFn>(object_, "ReleaseList")(object_, list), 1);
  EXPECT_EQ(ocMethodAs<PxCmReleaseListFn>(object_, "ReleaseList")(object_, nullptr), 0);

  PXHANDLE empty = MakeCm(0);
  ASSERT_NE(empty, nullptr);
  count = -1;
  EXPECT_EQ(ocMethodAs<PxCmCreateListFn>(empty, "CreateColorList")(empty, &count), nullptr);
  EXPECT_EQ(ocMethodAs<PxCmCreateListFn>(empty, "CreateRefList")(empty, &count), nullptr);
  // With no records there is no list, and count keeps its old value, so callers must test the
  // pointer before they use the count.
  EXPECT_EQ(count, -1);
  ocDestroy(empty);
}

}  // namespace cm_system_test
