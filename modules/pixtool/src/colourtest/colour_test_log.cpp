// Entries of the calibration log that a verification writes.
#include "colourtest/colour_test_log.h"

#include <cstdio>
#include <cstring>

#include "dynamic_data.h"
#include "oc_scanner_system_data.h"
#include "scanner/scanner_calibration_data.h"

namespace {

// Writes the calibration log's entries as named text records. Numbers are formatted first, and
// each entry then goes through AddLogText. StartColourTestLog has to run before the others, since
// it clears the log.
constexpr const char* kLogFileId = "0x32833FB7";
constexpr const char* kLogVersion = "1.1.0.0";
// Room of one log value written with "%lf".
constexpr std::size_t kLogValueSize = 64;

void AddLogNumber(PXHANDLE log, const char* name, double value) {
  char text[kLogValueSize];
  // Six decimals are kept: 0.5 is stored as "0.500000" and 0.0000001 as "0.000000". A text longer
  // than 63 characters is cut to fit.
  std::snprintf(text, sizeof text, "%lf", value);
  AddLogText(log, name, text);
}

}  // namespace

void AddLogText(PXHANDLE log, const char* name, const char* text) {
  // The size counts the NUL, so "NA" is stored as 3 bytes. The text must not be null, because its
  // length is measured here.
  ocMethodAs<PxAddUserDataFn>(log, "AddUserData")(log, name, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

void StartColourTestLog(PXHANDLE log) {
  ocMethodAs<PxRecordFileOpFn>(log, "Clear")(log);
  AddLogText(log, "FI", kLogFileId);
  AddLogText(log, "VN", kLogVersion);
}

bool AddScannerMatrixToLog(PXHANDLE object, PXHANDLE log) {
  // The holder owns the matrix, so no return path needs to free it.
  MatHolder matrix(MatCreate(kMatrixSide, kMatrixSide));
  if (!matrix) return false;
  ScannerReadMatrix(object, matrix.get());  // a matrix that cannot be read is logged as zeros
  for (std::int32_t r = 0; r < kMatrixSide; ++r)
    for (std::int32_t c = 0; c < kMatrixSide; ++c) AddLogNumber(log, "MX", MatGet(matrix.get(), r, c));
  return true;
}

void AddSumErrorToLog(PXHANDLE object, PXHANDLE log) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  // An object without data counts as a sum error of 0.0 and is logged as "NA".
  const double sumError = data == nullptr ? 0.0 : data->sumError;
  if (sumError == 0.0) {
    AddLogText(log, "GALE", "NA");
  } else {
    AddLogNumber(log, "GALE", sumError);
  }
}
