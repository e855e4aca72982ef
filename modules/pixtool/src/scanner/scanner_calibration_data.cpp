// The grey-tone state, black and white points and colour-space matrices of
// the scanner, as the calibration object writes and reads them.
#include "scanner/scanner_calibration_data.h"

#include <algorithm>
#include <cmath>

#include "cc_system.h"
#include "oc_scanner_system_data.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_waits.h"

namespace {

constexpr std::uint8_t kWhiteLevel = 0xFF;
constexpr std::size_t kRecordCameraIndex = 18;
constexpr std::size_t kBlackValuesStart = 12;

using MatrixBlock = std::array<std::uint8_t, OX_COLOR_MATRICES_SIZE>;

bool ReadBlock(PXHANDLE object, const PxScannerSystemData& data, MatrixBlock& block) {
  // The zero fill gives the block a defined content before the scanner call writes into it.
  block.fill(0);
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  return ScannerCommandSent(object,
                            oxScan_ReadColorSpaceMatrices(data.scannerHandle, block.data(), OX_COLOR_MATRICES_SIZE),
                            "oxScan_ReadColorSpaceMatrices");
}

// The holder frees the matrix on every return path. It is empty when MatCreate fails, so callers
// test it before use.
MatHolder NewMatrix() { return MatHolder(MatCreate(kMatrixSide, kMatrixSide)); }

}  // namespace

BlackWhitePointsRecord MakeBlackWhitePointsRecord(std::uint8_t cameraIndex) {
  BlackWhitePointsRecord record{};
  // Two sets of three white values, each 00 FF; the black values stay 0.
  for (std::size_t i = 1; i < kBlackValuesStart; i += 2) record[i] = kWhiteLevel;
  record[kRecordCameraIndex] = cameraIndex;
  return record;
}

bool EncodeMatrixCoefficient(double value, std::uint8_t* bytes) {
  // A NaN would pass through the clamp unchanged and make the integer conversion undefined.
  // Infinities are refused too instead of being limited. The output bytes are untouched on
  // failure.
  if (!std::isfinite(value)) return false;
  // The limit applies to the double, so the conversion below is always defined.
  const double limited = std::clamp(value * kMatrixCoefficientScale, static_cast<double>(kMatrixCoefficientMin),
                                    static_cast<double>(kMatrixCoefficientMax));
  // Truncation goes toward zero, so a scaled -1.7 becomes -1. The signed step gives the two's
  // complement pattern, here 0xFFFF.
  const auto stored = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::trunc(limited)));
  // The high byte comes first: a scaled value of 258 is stored as 01 02. DecodeMatrixCoefficient
  // relies on the same order.
  bytes[0] = static_cast<std::uint8_t>(stored >> 8);
  bytes[1] = static_cast<std::uint8_t>(stored);
  return true;
}

double DecodeMatrixCoefficient(const std::uint8_t* bytes) {
  // The cast to a signed 16-bit value restores the sign: FF FE is read as -2, not as 65534.
  const auto stored = static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]));
  return stored / kMatrixCoefficientScale;
}

// A negative mode only asks for the flag, a positive one unadjusts, and 0 ends the unadjusted
// state. A request for the state already in force succeeds without a command to the scanner.
std::int32_t ScannerUnadjust(PXHANDLE object, std::int32_t mode, std::int32_t keep) {
  ocSetError(object, PX_SCANNER_ERR_UNADJUST);
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  if (mode < 0) return data->unadjusted;
  if (mode > 0 && data->unadjusted == 0) {
    ocSetError(object, PX_SCANNER_ERR_COMMAND);
    if (!ScannerCommandSent(object, oxScan_UnAdjust(data->scannerHandle), "oxScan_UnAdjust")) return 0;
    // The flag changes only after the scanner took the command, so a failed call can be repeated.
    data->unadjusted = 1;
  } else if (mode == 0 && data->unadjusted != 0) {
    ocSetError(object, PX_SCANNER_ERR_COMMAND);
    // `keep` matters only here: nonzero saves the grey-tone values, 0 discards them.
    const bool sent = keep != 0
                          ? ScannerCommandSent(object, oxScan_SaveGraytoneCalibrationValues(data->scannerHandle),
                                               "oxScan_SaveGraytoneCalibrationValues")
                          : ScannerCommandSent(object, oxScan_IgnoreGraytoneCalibrationValues(data->scannerHandle),
                                               "oxScan_IgnoreGraytoneCalibrationValues");
    if (!sent) return 0;
    data->unadjusted = 0;
  }
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

// Writes one record for each camera. The records carry the fixed values of
// MakeBlackWhitePointsRecord and differ only in the camera index; the child is left on the last
// camera selected.
std::int32_t ScannerStoreGraytoneCalibration(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->colorCalibration == nullptr) return 0;
  PXHANDLE child = data->colorCalibration;
  for (std::int32_t camera = 1; camera <= data->cameraCount; ++camera) {
    ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, camera);
    // The child counts cameras from 1, the record from 0, so camera 1 is written with index 0.
    const BlackWhitePointsRecord record = MakeBlackWhitePointsRecord(static_cast<std::uint8_t>(camera - 1));
    ocSetError(object, PX_SCANNER_ERR_COMMAND);
    if (!ScannerCommandSent(
            object,
            oxScan_WriteColorBlackAndWhitePoints(data->scannerHandle, record.data(), OX_BLACK_WHITE_POINTS_SIZE),
            "oxScan_WriteColorBlackAndWhitePoints"))
      return 0;
  }
  return 1;
}

std::int32_t ScannerReadMatrix(PXHANDLE object, Mat* matrix) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || matrix == nullptr) return 0;
  MatrixBlock block;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  ScannerMessage(object, "oxScan_ReadColorSpaceMatrices");
  if (!ReadBlock(object, *data, block)) return 0;
  // The coefficients lie row by row at the head of the block, two bytes each, so row 1 starts at
  // byte 2 * kMatrixSide. ScannerWriteMatrix uses the same layout.
  for (std::int32_t r = 0; r < kMatrixSide; ++r)
    for (std::int32_t c = 0; c < kMatrixSide; ++c)
      MatSet(matrix, r, c, DecodeMatrixCoefficient(&block[static_cast<std::size_t>(2 * (r * kMatrixSide + c))]));
  return 1;
}

std::int32_t ScannerWriteMatrix(PXHANDLE object, const Mat* matrix) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || matrix == nullptr) return 0;
  // All coefficients are encoded before the scanner is accessed, so one that is not finite leaves
  // the scanner's matrix as it was.
  std::array<std::uint8_t, 2 * kMatrixSide * kMatrixSide> coefficients{};
  for (std::int32_t r = 0; r < kMatrixSide; ++r)
    for (std::int32_t c = 0; c < kMatrixSide; ++c)
      if (!EncodeMatrixCoefficient(MatGet(matrix, r, c),
                                   &coefficients[static_cast<std::size_t>(2 * (r * kMatrixSide + c))])) {
        ocSetError(object, PX_SCANNER_ERR_COMMAND);
        ScannerMessage(object, "Err_WriteColorSpaceMatrices: M[%d,%d] is not a number", r, c);
        return 0;
      }
  MatrixBlock block;
  // The block is read first because it is written back whole: only the leading coefficient bytes
  // are replaced, and the rest must keep the scanner's values. If the read fails, nothing is
  // written.
  if (!ReadBlock(object, *data, block)) return 0;
  std::copy(coefficients.begin(), coefficients.end(), block.begin());
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  ScannerMessage(object, "WriteColorSpaceMatrices");
  return ScannerCommandSent(object,
                            oxScan_WriteColorSpaceMatrices(data->scannerHandle, block.data(), OX_COLOR_MATRICES_SIZE),
                            "oxScan_WriteColorSpaceMatrices")
             ? 1
             : 0;
}

std::int32_t ScannerWriteIdentityMatrix(PXHANDLE object) {
  MatHolder identity = NewMatrix();
  if (!identity) return 0;
  // Only the diagonal is set, so the other elements rest on MatCreate returning a matrix of zeros.
  for (std::int32_t i = 0; i < kMatrixSide; ++i) MatSet(identity.get(), i, i, 1.0);
  return ScannerWriteMatrix(object, identity.get());
}

std::int32_t ScannerResetMatrix(PXHANDLE object) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  // A second reset is refused while a matrix is saved; it would read back the identity and lose
  // the original.
  if (data == nullptr || data->savedColorMatrix != nullptr) return 0;
  MatHolder original = NewMatrix();
  if (!original) return 0;
  // The original must be read before the identity replaces it. If either step fails, the holder
  // frees the copy and nothing is recorded as saved.
  if (!ScannerReadMatrix(object, original.get()) || !ScannerWriteIdentityMatrix(object)) return 0;
  // Ownership passes to the scanner data, and ScannerForgetSavedMatrix frees the matrix later.
  data->savedColorMatrix = original.release();
  return 1;
}

std::int32_t ScannerPrintMatrix(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  // While a matrix is saved the scanner holds the identity in its place, so printing is refused.
  if (data == nullptr || data->savedColorMatrix != nullptr) return 0;
  MatHolder matrix = NewMatrix();
  if (!matrix || !ScannerReadMatrix(object, matrix.get())) return 0;
  for (std::int32_t r = 0; r < kMatrixSide; ++r)
    for (std::int32_t c = 0; c < kMatrixSide; ++c)
      ScannerMessage(object, "  M[%d,%d]: %lf", r, c, MatGet(matrix.get(), r, c));
  return 1;
}

std::int32_t ScannerRestoreMatrix(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  // 0 also means that there was nothing to restore, which is the normal case when no reset took
  // place.
  if (data == nullptr || data->savedColorMatrix == nullptr) return 0;
  // Kept while the scanner still holds the replacement, so that a later end
  // of the calibration can try again.
  if (!ScannerWriteMatrix(object, static_cast<const Mat*>(data->savedColorMatrix))) return 0;
  ScannerForgetSavedMatrix(object);
  return 1;
}

// Drops the saved matrix without writing it to the scanner. Clearing the pointer prevents a second
// free and lets ScannerResetMatrix save again.
void ScannerForgetSavedMatrix(PXHANDLE object) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return;
  MatFree(static_cast<Mat*>(data->savedColorMatrix));
  data->savedColorMatrix = nullptr;
}
