// The preparation of one camera's colour test, up to its chart scan: the
// points file beside the report, the calibration opened once, the log's
// header with the scanner's matrix, the chart window of the camera and the
// colour-calibration child set to the camera.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Where the camera's chart lies (camera geometry, stitched), in 1/50 inch.
struct ColourTestWindow {
  std::int32_t x = 0, y = 0, w = 0, l = 0;
};

// Resolution of every colour test scan.
inline constexpr std::int32_t kColourTestResolution = 100;

// Writes the status (when asked for) and answers 1 for PX_COLOUR_TEST_OK, else 0.
inline std::int32_t ColourTestAnswer(std::int32_t* status, std::int32_t code) {
  if (status != nullptr) *status = code;
  return code == 1 ? 1 : 0;
}

// PX_COLOUR_TEST_OK with the window, or the status of the step that failed.
std::int32_t PrepareColourTestCamera(PXHANDLE object, std::int32_t camera, const char* reportFile,
                                     ColourTestWindow* window);
