// The colours the colour and LUT tools read from the shown image: the view
// engine's average of the displayed pixels of a window area, with its grey
// value (0.299 red + 0.587 green + 0.114 blue), all from 0 to 255.
#pragma once

#include "tool_polyline.h"
#include "vengine_core.h"

struct ColourReading {
  double red = 0, green = 0, blue = 0, grey = 0;
};

namespace colour_reading {

// The one displayed pixel at window point p; false without an image there.
bool Pixel(OCHANDLE engine, const ToolIntPoint& p, ColourReading& out);
// The average over the area from a to b (either corner may be the larger);
// a side of 0 counts as one pixel.
bool Area(OCHANDLE engine, const ToolIntPoint& a, const ToolIntPoint& b, ColourReading& out);

}  // namespace colour_reading
