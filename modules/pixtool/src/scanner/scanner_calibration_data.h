// What the calibration object writes into the scanner and reads back apart
// from scanning: the undoing and restoring of the camera adjustment, the
// black and white point record of each camera, and the block of colour-space
// matrices with its fixed-point coefficients.
#pragma once

#include <array>
#include <cstdint>

#include "mat.h"
#include "oc_core.h"
#include "pf/optix.h"

// Coefficients are stored as signed 16-bit big-endian values, coefficient x 256.
inline constexpr double kMatrixCoefficientScale = 256.0;
// The range a written coefficient is limited to (-2.0 ... 1.99609375).
inline constexpr std::int32_t kMatrixCoefficientMin = -512;
inline constexpr std::int32_t kMatrixCoefficientMax = 511;
// The first nine values of the block are the matrix the calibration uses.
inline constexpr std::int32_t kMatrixSide = 3;

// Modes of ScannerUnadjust.
enum ScannerUnadjustMode : std::int32_t {
  kUnadjustRestore = 0,  // leave the unadjusted state, keeping or dropping the values
  kUnadjustUndo = 1,     // any value above 0
  kUnadjustQuery = -1,   // any value below 0: answer the unadjusted mark
};

using BlackWhitePointsRecord = std::array<std::uint8_t, OX_BLACK_WHITE_POINTS_SIZE>;

// The record of a camera (index from 0): white 255, 255, 255 twice, black
// 0, 0, 0, each a 16-bit big-endian value, then the index.
BlackWhitePointsRecord MakeBlackWhitePointsRecord(std::uint8_t cameraIndex);

// Stores value x 256, limited to the written range and with its fraction
// dropped, as two big-endian bytes; false (nothing stored) for a value that
// is not finite.
bool EncodeMatrixCoefficient(double value, std::uint8_t* bytes);
// The coefficient of two big-endian bytes, unlimited.
double DecodeMatrixCoefficient(const std::uint8_t* bytes);

// Method "Unadjust": undoes (mode > 0) or restores (mode 0, keeping the
// grey-tone values written meanwhile when keep is nonzero) the camera
// adjustment, each sent only when the mark says it is needed; mode < 0
// answers the mark. 1 or 0.
std::int32_t ScannerUnadjust(PXHANDLE object, std::int32_t mode, std::int32_t keep);
// Method "StoreGraytoneCalibration": the record of every camera into the
// scanner, making each the colour-calibration child's current camera in
// turn. 1 or 0 (also without a child).
std::int32_t ScannerStoreGraytoneCalibration(PXHANDLE object);

// The scanner's first matrix into a 3x3 matrix. 1 or 0.
std::int32_t ScannerReadMatrix(PXHANDLE object, Mat* matrix);
// A 3x3 matrix into the scanner's first matrix, the other 18 values kept.
// 0 without a command when a value is not finite.
std::int32_t ScannerWriteMatrix(PXHANDLE object, const Mat* matrix);
// The identity into the scanner's first matrix. 1 or 0.
std::int32_t ScannerWriteIdentityMatrix(PXHANDLE object);
// Saves the scanner's first matrix in the object and writes the identity;
// 0 when a matrix is already saved or a command fails.
std::int32_t ScannerResetMatrix(PXHANDLE object);
// Sends the scanner's first matrix as messages, row by row; 0 while a
// matrix is saved or when it cannot be read.
std::int32_t ScannerPrintMatrix(PXHANDLE object);
// Writes a saved matrix back into the scanner, then frees and forgets it;
// 1 when that was done. 0 when none is held or the write failed: the saved
// matrix is then kept for another try.
std::int32_t ScannerRestoreMatrix(PXHANDLE object);
// Frees a saved matrix without writing it (the object's destruction).
void ScannerForgetSavedMatrix(PXHANDLE object);
