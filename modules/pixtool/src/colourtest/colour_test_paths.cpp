// Names the colour test builds from the caller's file names.
#include "colourtest/colour_test_paths.h"

#include <cstdio>
#include <cstring>

#include "files/path_helpers.h"

namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::int32_t kLettersInAlphabet = 26;
// Stands for a camera number that has no letter, so that the name stays in its folder.
constexpr char kNoLetter = '_';
constexpr std::size_t kShortestFolderText = 2;

}  // namespace

std::string FolderOfFile(std::string_view path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string JoinToFolder(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && kSeparators.find(joined.back()) == std::string_view::npos) joined += '/';
  joined += name;
  return joined;
}

std::string PointsFileBeside(std::string_view reportFile, std::int32_t camera) {
  char name[32];
  const char letter = camera >= 1 && camera <= kLettersInAlphabet ? static_cast<char>('A' + camera - 1) : kNoLetter;
  std::snprintf(name, sizeof name, "LabCC_Points_%c.txt", letter);
  return JoinToFolder(FolderOfFile(reportFile), name);
}

std::optional<std::string> ColourTestFolder(const char* folder) {
  if (folder == nullptr || std::strlen(folder) < kShortestFolderText) return std::nullopt;
  // Room for the separator PathToFolder may append, and the NUL.
  std::string copy(folder);
  copy.resize(copy.size() + 2, '\0');
  if (!PathToFolder(copy.data(), copy.size())) return std::nullopt;
  copy.resize(std::strlen(copy.c_str()));
  return copy;
}
