// The preparation of one camera's colour test over the emulated scanner:
// the points file, the log's header, the camera's chart window and the
// status of each step that can fail.
#include "colourtest/colour_test_camera.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "cc_system.h"
#include "chart/it8_points_file.h"
#include "colour_test.h"
#include "colour_test_object_fixture.h"

namespace {

// Gives the test object a calibration object that counts as already opened, so the preparation can
// run without opening one. The tests then take away one condition at a time through Data() to
// reach the failing steps.
class ColourTestCamera : public colour_test_fixture::ColourTestObject {
 protected:
  void SetUp() override {
    ColourTestObject::SetUp();
    PXHANDLE cls = pxInitializeCCSystemClass();
    child_ = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
    ASSERT_NE(child_, nullptr);
    Data().colorCalibration = child_;
    Data().calibrationOpened = 1;
    Data().readBufferSize = 8192;
  }
  void TearDown() override {
    // The fixture frees the calibration object through its own pointer, because a test may have
    // set Data().colorCalibration to null.
    ocDestroy(child_);
    // The points file is shared by the whole process; without the reset it would stay enabled for
    // the next test.
    PixtoolIt8PointsFile().Reset();
    ColourTestObject::TearDown();
  }

  // The texts of the log's user-data records of that name, in order.
  std::vector<std::string> LogTexts(const char* name) {
    std::vector<std::string> found;
    // The lambda captures nothing, so it can serve as a callback, and it reaches the local vector
    // through the user parameter. The return value 1 keeps the enumeration going.
    ocMethodAs<PxEnumUserDataFn>(Data().calibrationLog, "EnumUserData")(
        Data().calibrationLog, name,
        [](PXHANDLE, PxParam user, const void* text) -> std::int32_t {
          reinterpret_cast<std::vector<std::string>*>(user)->push_back(static_cast<const char*>(text));
          return 1;
        },
        reinterpret_cast<PxParam>(&found));
    return found;
  }

  PXHANDLE child_ = nullptr;
};

TEST_F(ColourTestCamera, SecondCameraOfAThreeCameraScanner) {
  ColourTestWindow window;
  ASSERT_EQ(PrepareColourTestCamera(object, 2, Path("report.txt").c_str(), &window), PX_COLOUR_TEST_OK);
  EXPECT_EQ((std::array{window.x, window.y, window.w, window.l}), (std::array{678, 42, 424, 400}));
  // The window is also reported as the last message, with the same four numbers in the same order.
  EXPECT_EQ(texts.back(), " [x, y, w, l] [678,42,424,400]");
  EXPECT_EQ(Data().calibrationState, 100);
  EXPECT_EQ(Data().calibrationResolution, 100);
  EXPECT_EQ(Data().generation, 4);
  EXPECT_EQ(ocMethodAs<PxCcIntFn>(child_, "GetCurrentCamera")(child_), 2);
  EXPECT_EQ(ocMethodAs<PxCcSetIntFn>(child_, "SetState")(child_, -1), PX_CC_STATE_COLOUR);

  EXPECT_EQ(LogTexts("FI"), std::vector<std::string>{"0x32833FB7"});
  // The nine texts are the identity matrix, one record per element.
  EXPECT_EQ(LogTexts("MX"), (std::vector<std::string>{"1.000000", "0.000000", "0.000000", "0.000000", "1.000000",
                                                      "0.000000", "0.000000", "0.000000", "1.000000"}));
  // No fit error has been set here, so the text is "NA"; the next test sets sumError to 1.5 and
  // gets "1.500000".
  EXPECT_EQ(LogTexts("GALE"), std::vector<std::string>{"NA"});
  EXPECT_EQ(LogTexts("CMN"), std::vector<std::string>{"2"});

  ASSERT_TRUE(PixtoolIt8PointsFile().Enabled());
  // The preparation only names and enables the file; it is looked for after Start. Camera 2 has
  // the letter B in its file name.
  PixtoolIt8PointsFile().Start("corners");
  EXPECT_TRUE(std::filesystem::exists(Path("LabCC_Points_B.txt"))) << "beside the report";
}

TEST_F(ColourTestCamera, EachFailingStepGivesItsStatus) {
  ColourTestWindow window;
  const std::string report = Path("report.txt");
  // The emulated scanner has three cameras, so there is no position for a fourth.
  EXPECT_EQ(PrepareColourTestCamera(object, 4, report.c_str(), &window), PX_COLOUR_TEST_NO_CAMERA_ROW);
  EXPECT_EQ(texts.back(), "GetCamPosStitched Failed!!!");

  Data().sumError = 1.5;
  ocMethodAs<PxCcSetIntFn>(child_, "SetCurrentCamera")(child_, 1);
  Data().colorCalibration = nullptr;
  EXPECT_EQ(PrepareColourTestCamera(object, 1, report.c_str(), &window), PX_COLOUR_TEST_CAMERA_REFUSED);
  // The log's header is written before the camera is refused. The single record also shows that
  // the call for camera 4 ended before it reached this step.
  EXPECT_EQ(LogTexts("GALE"), std::vector<std::string>{"1.500000"});

  // With the calibration no longer marked as opened, the preparation tries to open it and stops
  // there, before it gets to the camera.
  Data().calibrationOpened = 0;
  EXPECT_EQ(PrepareColourTestCamera(object, 1, report.c_str(), &window), PX_COLOUR_TEST_CHART_NOT_OPENED)
      << "a calibration that cannot be opened";
  EXPECT_EQ(PrepareColourTestCamera(nullptr, 1, report.c_str(), &window), PX_COLOUR_TEST_NO_DATA);
  EXPECT_TRUE(PixtoolIt8PointsFile().Enabled()) << "the points file is named before the object is looked at";
}

}  // namespace
