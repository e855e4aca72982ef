// A colour test object's stand-in over the emulated scanner: a calibration
// object with its colour-test mark, its scan data file and calibration log in
// a temporary folder.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "dynamic_data.h"
#include "multicam_object_fixture.h"
#include "temp_folder.h"

namespace colour_test_fixture {

// A test object's stand-in with its scan data file in a temporary folder.
class ColourTestObject : public multicam_test::MulticamObjectTest {
 protected:
  void SetUp() override {
    MulticamObjectTest::SetUp();
    Data().colorTest = 1;
    PXHANDLE cls = InitializeDynamicData();
    Data().scanData = ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, Path("Scan.Data").c_str());
    Data().calibrationLog = ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, Path("Calibrate.Log.Data").c_str());
    ASSERT_NE(Data().scanData, nullptr);
    ASSERT_NE(Data().calibrationLog, nullptr);
  }
  void TearDown() override {
    // A closed test object took its record files with it.
    if (object == nullptr) return;
    for (PXHANDLE file : {Data().scanData, Data().calibrationLog}) ocDestroy(file);
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  void WriteScanData(const std::vector<std::uint8_t>& data) {
    std::ofstream(Path("Scan.Data"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  suite_test::TempFolder folder_{"pxtcolour"};
};

}  // namespace colour_test_fixture
