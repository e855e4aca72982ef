// qiv's Help menu entries from the registry.
#include "startup/help_table.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "pf/path.h"
#include "pf/utf8.h"
#include "settings/qiv_registry.h"
#include "settings/qiv_stored_values.h"

namespace qiv {

namespace {

constexpr std::size_t kMinimumMenuText = 4;
constexpr std::size_t kMinimumPath = 6;

// The file a stored path names (a file, not a folder), or empty: relative to the current folder,
// and for a bare name also in the program's folder.
std::string ExistingFile(const std::string& path, const std::string& programFolder) {
  std::string found = PfFindFileNoCase("", path.c_str());
  const bool bareName = path.find_first_of("\\/:") == std::string::npos;
  if (found.empty() && bareName && !programFolder.empty()) {
    found = PfFindFileNoCase(programFolder.c_str(), path.c_str());
  }
  struct stat status {};
  if (found.empty() || stat(found.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  // Absolute, so that a later change of the current folder does not lose it.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(found, error);
  return error ? found : absolute.lexically_normal().string();
}

}  // namespace

std::vector<HelpEntry> LoadHelpEntries(const std::string& programFolder) {
  std::vector<HelpEntry> entries;
  for (std::size_t i = 0; i < kMaxHelpEntries; ++i) {
    const std::string key = std::string(kQivKey) + "\\Help\\" + std::to_string(i);
    HelpEntry entry;
    if (!ReadRegString(key.c_str(), "MenuText", &entry.menuText) ||
        PfUtf8Length(entry.menuText) < kMinimumMenuText ||
        !ReadRegString(key.c_str(), "Path", &entry.path) || PfUtf8Length(entry.path) < kMinimumPath) {
      break;
    }
    entry.file = ExistingFile(entry.path, programFolder);
    if (entry.file.empty()) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<HelpEntry> DefaultHelpEntries() {
  return {{"&Contents", ".\\QIV_HELP.CHM", {}}, {"&Scanning Tasks", ".\\QIV_TASK.CHM", {}}};
}

std::vector<HelpEntry> HelpEntriesOrDefaults(const std::string& programFolder) {
  std::vector<HelpEntry> entries = LoadHelpEntries(programFolder);
  return entries.empty() ? DefaultHelpEntries() : entries;
}

}  // namespace qiv
