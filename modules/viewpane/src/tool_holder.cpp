#include "tool_holder.h"

#include <new>

#include "method_vocabulary.h"
// The tools' headers, one line each: "tools/<file>.h".
#include "tools/select_tool.h"
#include "tools/spot_tool.h"

namespace {

using ToolMaker = CViewerTool* (*)(CBxlViewerCtrl*);

template <typename Tool>
CViewerTool* Make(CBxlViewerCtrl* control) {
  return new (std::nothrow) Tool(control);
}

struct ModeTool {
  std::int32_t mode;
  ToolMaker make;
};

// The tool of each mode with one of its own; every other mode gets the
// default tool.
constexpr ModeTool kModeTools[] = {
    {kToolsMove, Make<CDefaultTool>},          // CMoveTool
    {kToolsZoomSelect, Make<CDefaultTool>},    // CZoomSelectTool
    {kToolsZoomIn, Make<CDefaultTool>},        // CZoomInTool
    {kToolsZoomOut, Make<CDefaultTool>},       // CZoomOutTool
    {kToolsMeasure, Make<CDefaultTool>},       // CMeasureTool
    {kToolsSelect, Make<CSelectTool>},
    {kToolsPickColor, Make<CDefaultTool>},     // CPickColorTool
    {kToolsPickLutColor, Make<CDefaultTool>},  // CPickLutColorTool
    {kToolsLutInsert, Make<CDefaultTool>},     // CLutInsertTool
    {kToolsLutRemove, Make<CDefaultTool>},     // CLutRemoveTool
    {kToolsLutProtect, Make<CDefaultTool>},    // CLutProtectTool
    {kToolsLutMerge, Make<CDefaultTool>},      // CLutMergeTool
    {kToolsSpot, Make<CSpotTool>},
    {kCopyToolMove, Make<CDefaultTool>},       // CCopyMoveTool
    {kCopyToolMeasure, Make<CDefaultTool>},    // CCopyMeasureTool
    {kViewOutlook, Make<CDefaultTool>},        // COutlookTool
};

}  // namespace

CToolHolder::CToolHolder(CBxlViewerCtrl* control, std::int32_t mode) : m_tool(MakeTool(control, mode)) {}

CToolHolder::~CToolHolder() { delete m_tool; }

CViewerTool* CToolHolder::MakeTool(CBxlViewerCtrl* control, std::int32_t mode) {
  for (const ModeTool& entry : kModeTools) {
    if (entry.mode == mode) return entry.make(control);
  }
  return Make<CDefaultTool>(control);
}

CViewerTool* CToolHolder::SwapTool(CViewerTool* tool) {
  CViewerTool* previous = m_tool;
  m_tool = tool;
  return previous;
}
