// The flash of the emulated multi-camera scanner: the calibration it keeps
// across sessions, and its byte layout (a file when the scanner has a path):
//   "MCFLASH1", the camera count (1 byte), per camera a presence byte and a
//   19-byte black and white point record, then the 54-byte matrix block.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "pf/win_types.h"

namespace pf::aspi {

struct MulticamCalibration {
  std::array<BYTE, 54> matrices{};
  std::vector<std::optional<std::vector<BYTE>>> blackWhite;  // by camera
};

std::vector<BYTE> EncodeFlash(const MulticamCalibration& calibration);
// False when the bytes are not a flash image for `cameras` cameras.
bool DecodeFlash(const std::vector<BYTE>& bytes, int cameras, MulticamCalibration& calibration);

// Writes the image to the file through a temporary file in its folder, so
// that the file holds the old image or the new one; false when that fails.
bool WriteFlashFile(const std::string& path, const std::vector<BYTE>& bytes);
// The file's bytes; nothing when it cannot be read.
std::optional<std::vector<BYTE>> ReadFlashFile(const std::string& path);

}  // namespace pf::aspi
