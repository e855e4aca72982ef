#include "tools/zoom_out_tool.h"

#include "method_vocabulary.h"
#include "tools/tool_cursor_ids.h"

CZoomOutTool::CZoomOutTool(CBxlViewerCtrl* control) : CZoomInTool(control, kToolsZoomOut, kCursorZoomOut, false) {}
