// What the calibration writes into the scanner and reads back: the grey-tone
// state, black and white points, colour matrices, the flash and the
// calibration modes.
#include <algorithm>

#include "device_answers.h"
#include "scanner_table.h"

using namespace optix;
namespace mc = pf::multicam;

namespace {

// Each exported call turns its arguments into one vendor command block and sends it to the
// scanner, and the result of that exchange goes back to the caller. Calls without data differ only
// in opcode or action byte, while the writers share one argument check and the matrix read also
// checks the answer. No state is kept here between calls, so entering the unadjusted state before
// saving or ignoring its values is up to the caller.
constexpr std::int32_t kLongestRecord = 4096;

std::int32_t GreyTone(std::int32_t scanner, mc::GreyTone action) {
  return Command(scanner, VendorCdb(mc::Op::GreyTone, static_cast<std::uint8_t>(action)));
}

std::int32_t Mode(std::int32_t scanner, mc::Mode mode) {
  return Command(scanner, VendorCdb(mc::Op::CalibrationMode, static_cast<std::uint8_t>(mode)));
}

std::int32_t Write(std::int32_t scanner, mc::Op op, const std::uint8_t* data, std::int32_t size) {
  // Runs before the cast below: a size of -1 would otherwise become a length of 4294967295. Sizes
  // 1 to 4096 pass.
  if (!data || size <= 0 || size > kLongestRecord) return OX_ERR_ARGUMENT;
  const auto length = static_cast<std::uint32_t>(size);
  return CommandOut(scanner, VendorCdb(op, 0, 0, length), data, length);
}

}  // namespace

extern "C" {

std::int32_t oxScan_UnAdjust(std::int32_t scanner) { return GreyTone(scanner, mc::GreyTone::UnAdjust); }
std::int32_t oxScan_SaveGraytoneCalibrationValues(std::int32_t scanner) {
  return GreyTone(scanner, mc::GreyTone::SaveValues);
}
std::int32_t oxScan_IgnoreGraytoneCalibrationValues(std::int32_t scanner) {
  return GreyTone(scanner, mc::GreyTone::IgnoreValues);
}

std::int32_t oxScan_WriteColorBlackAndWhitePoints(std::int32_t scanner, const std::uint8_t* record, std::int32_t size) {
  return Write(scanner, mc::Op::WriteBlackWhite, record, size);
}

std::int32_t oxScan_ReadColorSpaceMatrices(std::int32_t scanner, std::uint8_t* buffer, std::int32_t size) {
  if (!buffer || size < OX_COLOR_MATRICES_SIZE) return OX_ERR_ARGUMENT;
  std::vector<std::uint8_t> answer;
  Payload payload;
  // The answer carries a frame header before the matrices, so the requested length covers both.
  const OxResult result = CommandIn(scanner, true, VendorCdb(mc::Op::ReadMatrices, 0, 0, mc::kFrameHeader + mc::kMatrixBlockSize),
                                    answer, payload);
  if (result != OX_OK) return result;
  // Checked before the copy, so the caller's buffer is untouched on every error return.
  if (!ReadMatrixBlock(payload)) return OX_ERR_ANSWER;
  // Copies the payload's length, not `size`; any room beyond it keeps its old bytes.
  std::copy(payload.data, payload.data + payload.size, buffer);
  return OX_OK;
}

std::int32_t oxScan_WriteColorSpaceMatrices(std::int32_t scanner, const std::uint8_t* buffer, std::int32_t size) {
  return Write(scanner, mc::Op::WriteMatrices, buffer, size);
}

std::int32_t oxScan_SaveCalibration(std::int32_t scanner) { return Command(scanner, VendorCdb(mc::Op::SaveCalibration)); }

std::int32_t oxCmd_StartColorCalibration(std::int32_t scanner) {
  return Mode(scanner, mc::Mode::StartColourCalibration);
}
std::int32_t oxCmd_StartVerifyCalibration(std::int32_t scanner) { return Mode(scanner, mc::Mode::StartVerification); }
std::int32_t oxCmd_EndVerifyCalibration(std::int32_t scanner) { return Mode(scanner, mc::Mode::EndVerification); }

}  // extern "C"
