// Names the colour test builds from the caller's file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The folder of a file: its text up to and including the last separator of
// either kind ('/' or '\'); empty when it has none.
std::string FolderOfFile(std::string_view path);
// The folder and the name, with one '/' between them unless the folder is
// empty or already ends with a separator.
std::string JoinToFolder(std::string_view folder, std::string_view name);
// The points file of a camera (from 1) beside the report file:
// "LabCC_Points_A.txt" for camera 1.
std::string PointsFileBeside(std::string_view reportFile, std::int32_t camera);

// The folder a test object keeps its scan data and log in: a copy of the
// caller's text made a folder name as PathToFolder does (an extension
// dropped, one separator at the end); nothing for a text shorter than 2
// characters or a null one.
std::optional<std::string> ColourTestFolder(const char* folder);
