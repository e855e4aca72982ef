// Entries of the calibration log that a colour test writes.
#include "colourtest/colour_test_log.h"

#include <cstring>

#include "dynamic_data.h"

namespace {

constexpr const char* kLogFileId = "0x32833FB7";
constexpr const char* kLogVersion = "1.1.0.0";

}  // namespace

void AddLogText(PXHANDLE log, const char* name, const char* text) {
  ocMethodAs<PxAddUserDataFn>(log, "AddUserData")(log, name, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

void StartColourTestLog(PXHANDLE log) {
  ocMethodAs<PxRecordFileOpFn>(log, "Clear")(log);
  AddLogText(log, "FI", kLogFileId);
  AddLogText(log, "VN", kLogVersion);
}
