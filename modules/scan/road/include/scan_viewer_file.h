// The file a scan to the viewer is written to: "tmpfile.tif" in a folder of
// the user's own (mode 0700) in the temporary folder, so no other user can
// read it or put a link in its place.
#pragma once

#include <optional>
#include <string>

// The viewer's file name.
constexpr const char* kViewerFileName = "tmpfile.tif";

// Makes (or checks) the user's folder and the empty file, opened without
// following a link, and gives the file's path; no result when the folder is
// not a directory of the user's own with mode 0700, or the file is not a
// regular file.
std::optional<std::string> PrepareViewerFile();

// The user's folder of the scan control in the temporary folder (not made).
std::string ViewerFolder();

// Removes the viewer's file when it is an empty regular file (a scan that
// got no line left it as PrepareViewerFile made it); a link in its place is
// not followed. A file holding an image stays.
void RemoveEmptyViewerFile();
