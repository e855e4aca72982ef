/*
 * Picks a base directory from the environment, then appends and creates the calibration folder on
 * it.
 */
#include "views/calibration_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qiv {

std::string CalibrationDataFolder() {
  std::filesystem::path base;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only an absolute XDG_DATA_HOME counts, as the base directory rules say.
  if (data && data[0] == '/') {
    base = data;
  } else if (home && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  const std::filesystem::path folder = base / "scanner-suite" / "calibration";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // This test alone decides, whatever create_directories reported: an existing folder passes, a
  // plain file of that name gives the empty string.
  if (!std::filesystem::is_directory(folder, error)) return {};
  return folder.string() + "/";
}

}  // namespace qiv
