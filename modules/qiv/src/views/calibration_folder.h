// The suite's calibration data folder, $XDG_DATA_HOME/scanner-suite/calibration
// ($HOME/.local/share when XDG_DATA_HOME is unset or empty). The program's
// own folder is read-only once installed, and the calibration writes its
// record files into its working directory, so this folder plays the part of
// the application directory for the calibration: "IT8FILE.IT8" and
// "IT8DATA.IT8" lie there, and the wizard runs with it as working directory.
#pragma once

#include <string>

namespace qiv {

// The folder, ending in '/', created on first use; empty when neither
// variable gives a place or the folder cannot be made.
std::string CalibrationDataFolder();

}  // namespace qiv
