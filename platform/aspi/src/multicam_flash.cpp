/*
 * Turns a calibration into a fixed-size byte image and back, and keeps such an image in a file.
 * EncodeFlash gives each camera the same space, so DecodeFlash can tell from the camera count
 * alone how long the image must be. The file functions move raw bytes without checking them, which
 * leaves validation to DecodeFlash.
 */
#include "multicam_flash.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace pf::aspi {

namespace {

constexpr char kMagic[] = "MCFLASH1";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kRecordSize = 19;

}  // namespace

std::vector<BYTE> EncodeFlash(const MulticamCalibration& calibration) {
  std::vector<BYTE> bytes(kMagic, kMagic + kMagicSize);
  bytes.push_back(static_cast<BYTE>(calibration.blackWhite.size()));
  for (const auto& record : calibration.blackWhite) {
    bytes.push_back(record ? 1 : 0);
    // An absent record still takes up 19 zero bytes, so later cameras and the matrices keep their
    // offsets.
    std::vector<BYTE> body = record.value_or(std::vector<BYTE>(kRecordSize, 0));
    body.resize(kRecordSize, 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
  }
  bytes.insert(bytes.end(), calibration.matrices.begin(), calibration.matrices.end());
  return bytes;
}

bool DecodeFlash(const std::vector<BYTE>& bytes, int cameras, MulticamCalibration& calibration) {
  if (cameras < 0) return false;
  // For 2 cameras this is 8 + 1 + 2 * 20 + 54 = 103 bytes.
  const std::size_t expected = kMagicSize + 1 + static_cast<std::size_t>(cameras) * (1 + kRecordSize) + 54;
  // The length test comes first and short-circuits, so the magic and the count byte are read only
  // from an image long enough to hold them. The caller's calibration is untouched on refusal.
  if (bytes.size() != expected || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0 ||
      bytes[kMagicSize] != cameras)
    return false;
  MulticamCalibration decoded;
  std::size_t at = kMagicSize + 1;
  for (int c = 0; c < cameras; ++c) {
    const bool present = bytes[at] != 0;
    if (present)
      decoded.blackWhite.emplace_back(std::vector<BYTE>(bytes.begin() + static_cast<long>(at) + 1,
                                                        bytes.begin() + static_cast<long>(at + 1 + kRecordSize)));
    else
      decoded.blackWhite.emplace_back(std::nullopt);
    at += 1 + kRecordSize;
  }
  std::memcpy(decoded.matrices.data(), bytes.data() + at, 54);
  calibration = std::move(decoded);
  return true;
}

bool WriteFlashFile(const std::string& path, const std::vector<BYTE>& bytes) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes reach the file here, so a failed write shows in the stream state before the
    // rename replaces the old image.
    out.flush();
    if (!out) {
      out.close();
      ::unlink(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<std::vector<BYTE>> ReadFlashFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file yields an empty vector, not nullopt; DecodeFlash then refuses it by length.
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace pf::aspi
