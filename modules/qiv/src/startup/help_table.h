// The entries of qiv's Help menu, set up under "Software\Bxl\Qiv\Help\0" to
// "...\Help\9": each key holds a "MenuText" of at least 4 characters and a
// "Path" of at least 6 characters naming a file that exists. Keys are taken
// from 0 on as long as each is usable; the first missing or unusable key ends
// the table. When not even key 0 is usable the two standard entries apply.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qiv_export.h"

namespace qiv {

inline constexpr std::size_t kMaxHelpEntries = 10;

struct HelpEntry {
  std::string menuText;
  std::string path;  // as stored (Windows style, e.g. ".\QIV_HELP.CHM")
  std::string file;  // the existing file the path names; empty for a standard entry not looked up
};

// The usable entries from key 0 on (none when key 0 is unusable). A path
// names a file relative to the current folder; a bare file name is also
// looked for in `programFolder`. Letters of the path are matched without
// regard to case.
QIV_API std::vector<HelpEntry> LoadHelpEntries(const std::string& programFolder = {});

// "&Contents" (".\QIV_HELP.CHM") and "&Scanning Tasks" (".\QIV_TASK.CHM").
QIV_API std::vector<HelpEntry> DefaultHelpEntries();

// LoadHelpEntries, or the standard entries when it finds none.
QIV_API std::vector<HelpEntry> HelpEntriesOrDefaults(const std::string& programFolder = {});

}  // namespace qiv
