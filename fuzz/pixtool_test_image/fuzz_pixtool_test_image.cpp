// Verifies arbitrary files as stored chart images: a calibration object's
// stand-in with a colour-calibration child (a small chart opened, camera 1)
// and a calibration log reads the file as a BMP, makes a sheet image of the
// bitmap's own size and hands it to the child. The answer is 0 or 1, and 0
// only when the file is no bitmap the reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cc_system.h"
#include "colourtest/test_image.h"
#include "dynamic_data.h"
#include "mem_file.h"
#include "oc_scanner_system_data.h"
#include "scratch_folder.h"

namespace {

constexpr char kChart[] =
    "BEGIN_DATA\nA1 9.21 7.93 5.91 0 0 0\nB5 40.1 38.2 12.5 0 0 0\nL11 20.3 30.1 50.7 0 0 0\n"
    "GS0 82.14 85.37 71.09 0 0 0\nGS23 3.1 3.2 2.6 0 0 0\nEND_DATA\n";
constexpr char kLogName[] = "Calibrate.Log.Data";

PXHANDLE StandInClass() {
  static const PxMethodDef methods[] = {pxMethodEnd()};
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_SCANNER_SYSTEM, {0, 0}, nullptr, nullptr, methods};
  static PXHANDLE cls = ocRegisterClass("FuzzTestImageSystem", &descriptor);
  return cls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const suite_fuzz::ScratchFolder scratch("/tmp/fuzz_pixtool_test_image.XXXXXX", {"PIXTOOL.LOG", kLogName});
  const suite_fuzz::MemFile bitmap("pixtool_test_image", data, size);
  const suite_fuzz::MemFile chart("pixtool_test_image_chart", reinterpret_cast<const std::uint8_t*>(kChart),
                                  sizeof kChart - 1);
  PXHANDLE ccClass = pxInitializeCCSystemClass();
  PXHANDLE child = ocMethodAs<PxCreateFn>(ccClass, "mCreate")(ccClass);
  if (child == nullptr || ocMethodAs<PxCcOpenFn>(child, "OpenIT8File")(child, chart.path()) != 1) std::abort();
  PXHANDLE logClass = InitializeDynamicData();
  PxScannerSystemData fields{};
  fields.colorCalibration = child;
  fields.calibrationLog = ocMethodAs<PxRecordFileCreateFn>(logClass, "mCreate")(logClass, kLogName);
  fields.calibrationResolution = 100;
  fields.whiteScale = 210.0;
  PXHANDLE object = ocCreate(StandInClass(), sizeof fields, &fields);
  if (object == nullptr || fields.calibrationLog == nullptr) std::abort();

  const std::int32_t answer = ScannerCalibrateTestImage(object, bitmap.path());
  if (answer != 0 && answer != 1) std::abort();

  ocDestroy(object);
  ocMethodAs<PxRecordFileOpFn>(fields.calibrationLog, "Close")(fields.calibrationLog);
  ocDestroy(fields.calibrationLog);
  ocDestroy(child);
  return 0;
}
