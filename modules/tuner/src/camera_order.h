// Which camera the wizard calibrates next, from the engine's calibration
// flags (bit k-1 set: camera k measured) and the camera count, and the
// operator's instruction where to lay the chart for it.
#pragma once

#include <cstdint>
#include <string>

class CCalibMsg;

// The highest camera number the flags can name.
constexpr int kMaxCameras = 8;

// Grey tone runs upward: the smallest camera not yet measured (camera 1 is
// always a candidate, camera k > 1 only within the count); 0 when none.
int LowestCameraNotDone(std::int32_t flags, int cameraCount);
// Colour runs downward: the largest camera from 2 within the count not yet
// measured, else camera 1 when it is not measured; 0 when none.
int HighestCameraNotDone(std::int32_t flags, int cameraCount);

// The sheet instruction for `camera`: string 4501 for a generation-5
// scanner with three cameras, else 4500 (or the English fallback when the
// string is missing), filled with the camera's letter and its sheet
// position. Empty when the camera geometry has no row for the scanner.
std::string SheetInstruction(const CCalibMsg& messages, int generation, int cameraCount, int camera);
