// The folder that the demonstrations and picture tests save their PNG
// pictures in. Header only and without the window layer, so that a test of
// the lowest window layers can name it too.
#pragma once

#include <cstdlib>
#include <string>

// The environment variable that names the folder for the pictures. Unset or
// empty, the pictures go to the test process's temporary folder (TMPDIR),
// which is removed with the process unless PF_TEST_KEEP is set.
inline constexpr const char kScreenshotFolderVariable[] = "SUITE_SCREENSHOT_DIR";

// The folder the pictures go to (see kScreenshotFolderVariable); it may not
// exist yet.
inline std::string WindowPictureFolder() {
  const char* chosen = std::getenv(kScreenshotFolderVariable);
  if (chosen && *chosen) return chosen;
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}
