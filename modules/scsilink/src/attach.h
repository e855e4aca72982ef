// Process attach and detach of the library: the folder of the settings file
// and the log, the settings read at attach, and the log file.
#pragma once

#include <string>

namespace scsilink {

// The folder of "scsilink.INI" and "scsilink.LOG": PF_SCSILINK_DIR when set,
// else the folder of the loaded library.
std::string DiagnosticsFolder();

// The settings file of this process.
std::string SettingsPath();

// One value of the settings file as text (at most 1023 characters).
std::string ReadSetting(const char* section, const char* key, const char* defaultValue);

// Reads the LOG and CHECK_LINE_LENGTH settings and opens the log when they
// ask for it. The first process to open the log empties it; processes that
// open it while another has it open append to it.
void ProcessAttach();

// Closes the log and leaves the shared table.
void ProcessDetach();

}  // namespace scsilink
