#include "tool_holder.h"

#include <new>

CToolHolder::CToolHolder(CBxlViewerCtrl* control, std::int32_t mode) : m_tool(MakeTool(control, mode)) {}

CToolHolder::~CToolHolder() { delete m_tool; }

CViewerTool* CToolHolder::MakeTool(CBxlViewerCtrl* control, std::int32_t mode) {
  (void)mode;
  return new (std::nothrow) CDefaultTool(control);
}

CViewerTool* CToolHolder::SwapTool(CViewerTool* tool) {
  CViewerTool* previous = m_tool;
  m_tool = tool;
  return previous;
}
