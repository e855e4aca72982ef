/*
 * Supplies the zoom-in tool with another method, cursor and button order.
 */
#include "tools/zoom_out_tool.h"

#include "method_vocabulary.h"

CZoomOutTool::CZoomOutTool(CBxlViewerCtrl* control) : CZoomInTool(control, kToolsZoomOut, IDC_TOOL_ZOOM_OUT, false) {}
