// The zoom-out tool ("Tools zoom out"): the zoom-in tool with its buttons
// swapped, a left click zooms out by two and a right click in.
#pragma once

#include "tools/zoom_in_tool.h"

class CZoomOutTool : public CZoomInTool {
 public:
  explicit CZoomOutTool(CBxlViewerCtrl* control);
};
