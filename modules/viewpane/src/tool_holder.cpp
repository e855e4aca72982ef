/*
 * Chooses and owns the viewer's current tool and delays the destruction of the ones it replaces.
 * MakeTool finds the mode in a constant table and calls its maker; ReplaceTool moves the old tool
 * to a list, which DestroyReplacedTools empties when the outermost forwarded call returns or the
 * holder goes.
 */
#include "tool_holder.h"

#include <new>

#include "method_vocabulary.h"
// The tools' headers, one line each: "tools/<file>.h".
#include "tools/copy_measure_tool.h"
#include "tools/copy_move_tool.h"
#include "tools/lut_insert_tool.h"
#include "tools/lut_merge_tool.h"
#include "tools/lut_protect_tool.h"
#include "tools/lut_remove_tool.h"
#include "tools/measure_tool.h"
#include "tools/move_tool.h"
#include "tools/outlook_tool.h"
#include "tools/pick_color_tool.h"
#include "tools/pick_lut_color_tool.h"
#include "tools/select_tool.h"
#include "tools/spot_tool.h"
#include "tools/zoom_in_tool.h"
#include "tools/zoom_out_tool.h"
#include "tools/zoom_select_tool.h"

namespace {

using ToolMaker = CViewerTool* (*)(CBxlViewerCtrl*);

template <typename Tool>
CViewerTool* Make(CBxlViewerCtrl* control) {
  // A failed allocation of the tool gives null instead of an exception, and the holder then runs
  // without a tool.
  return new (std::nothrow) Tool(control);
}

struct ModeTool {
  std::int32_t mode;
  ToolMaker make;
};

// The tool of each mode with one of its own; every other mode gets the
// default tool.
constexpr ModeTool kModeTools[] = {
    {kToolsMove, Make<CMoveTool>},
    {kToolsZoomSelect, Make<CZoomSelectTool>},
    {kToolsZoomIn, Make<CZoomInTool>},
    {kToolsZoomOut, Make<CZoomOutTool>},
    {kToolsMeasure, Make<CMeasureTool>},
    {kToolsSelect, Make<CSelectTool>},
    {kToolsPickColor, Make<CPickColorTool>},
    {kToolsPickLutColor, Make<CPickLutColorTool>},
    {kToolsLutInsert, Make<CLutInsertTool>},
    {kToolsLutRemove, Make<CLutRemoveTool>},
    {kToolsLutProtect, Make<CLutProtectTool>},
    {kToolsLutMerge, Make<CLutMergeTool>},
    {kToolsSpot, Make<CSpotTool>},
    {kCopyToolMove, Make<CCopyMoveTool>},
    {kCopyToolMeasure, Make<CCopyMeasureTool>},
    {kViewOutlook, Make<COutlookTool>},
};

}  // namespace

CToolHolder::CToolHolder(CBxlViewerCtrl* control, std::int32_t mode) : m_tool(MakeTool(control, mode)) {}

CToolHolder::~CToolHolder() {
  delete m_tool;
  DestroyReplacedTools();
}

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

// The new tool must not be the current one, which would then be in use and on the list for
// destruction at the same time.
void CToolHolder::ReplaceTool(CViewerTool* tool) {
  CViewerTool* previous = SwapTool(tool);
  if (previous) m_replaced.emplace_back(previous);
}

void CToolHolder::DestroyReplacedTools() {
  // A destroyed tool may replace another: each round takes what is kept.
  while (!m_replaced.empty()) {
    std::vector<std::unique_ptr<CViewerTool>> going;
    // The swap empties m_replaced before any destructor runs, so a ReplaceTool call from a
    // destructor appends to a list that is not being torn down. The tools die when going leaves
    // its scope.
    going.swap(m_replaced);
  }
}
