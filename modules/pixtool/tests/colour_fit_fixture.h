// A colour-calibration object with the chart file of the fit's data opened,
// for the tests of the colour matrix fit and the verification.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "colour_fit_data.h"
#include "temp_folder.h"

namespace colour_fit_test {

using namespace colour_fit_data;

class ColourFit : public ::testing::Test {
 protected:
  void SetUp() override {
    PXHANDLE cls = pxInitializeCCSystemClass();
    object_ = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
    ASSERT_NE(object_, nullptr);
    const std::string chart = folder_.File("IT8DATA.IT8", kChartFile);
    ASSERT_EQ(ocMethodAs<PxCcOpenFn>(object_, "OpenIT8File")(object_, chart.c_str()), 1);
  }
  void TearDown() override { ocDestroy(object_); }

  PXHANDLE Camera(std::int32_t camera, const std::optional<Triple>& whitePoint, const std::vector<Triple>& measured,
                  const std::vector<Triple>& references) {
    PXHANDLE cm = FillCamera(object_, camera, whitePoint, measured, references);
    EXPECT_NE(cm, nullptr);
    return cm;
  }
  // A measurement object of the camera without patch records (n = 0), with a white point.
  PXHANDLE EmptyCamera(std::int32_t camera) {
    PXHANDLE cls = pxInitializeCmSystemClass();
    PXHANDLE cm = ocMethodAs<PxCmCreateFn>(cls, "mCreate")(cls, 0);
    EXPECT_NE(cm, nullptr);
    ocSetID(cm, PX_ID_CAMERA_MEASUREMENTS);
    ocMethodAs<PxCmSetCameraIdFn>(cm, "SetCameraID")(cm, static_cast<std::uint32_t>(camera));
    ocMethodAs<PxCmSetPointFn>(cm, "SetWhitePoint")(cm, 230.0, 231.0, 229.0);
    ocLink(ocFindChild(object_), cm, PX_LINK_FIRST_CHILD);
    return cm;
  }
  Triple GainsOf(const Triple& whitePoint) { return colour_fit_data::GainsOf(object_, whitePoint); }

  Mat* Generate(double* sumError, PxCcProgressProc callback = nullptr, PxParam value = 0) {
    return ocMethodAs<PxCcGenerateFn>(object_, "GenerateColorMatrix")(object_, sumError, callback, value, kWhiteLevel);
  }

  suite_test::TempFolder folder_{"colourfit"};
  PXHANDLE object_ = nullptr;
};

}  // namespace colour_fit_test
