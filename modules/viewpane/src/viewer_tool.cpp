#include "viewer_tool.h"

#include "view_rules.h"
#include "viewer_ctrl.h"

CViewerTool::CViewerTool(CBxlViewerCtrl* control) { Attach(control); }

CViewerTool::~CViewerTool() { m_points.Destroy(); }

int CViewerTool::ToWorld() {
  if (!m_points.IsValid()) return 0;
  if (m_subTool) m_subTool->ToWorld();
  return m_control ? m_control->MapPolyPointToWorld(m_points) : 0;
}

int CViewerTool::ToPort() {
  if (!m_points.IsValid()) return 0;
  if (m_subTool) m_subTool->ToPort();
  return m_control ? m_control->MapPolyPointToPort(m_points) : 0;
}

void CViewerTool::Attach(CBxlViewerCtrl* control) {
  m_control = control;
  m_engine = control ? control->GetViewEngine() : nullptr;
}

void CViewerTool::ShowCursor() {
  if (HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_cursorId))) ::SetCursor(cursor);
}

void CViewerTool::SetState(int state, int cursorId) {
  m_state = state;
  m_cursorId = cursorId ? cursorId : kArrowCursorId;
  ShowCursor();
}

void CViewerTool::Invalidate(bool erase) {
  if (m_control) m_control->InvalidateAll(erase);
}

std::int32_t CViewerTool::Activated(std::int32_t id, std::int32_t value) {
  return m_control ? m_control->MethodActivated(id, value) : 0;
}

std::int32_t CViewerTool::Available(std::int32_t id, std::int32_t value) {
  return m_control ? m_control->MethodAvailable(id, value) : 0;
}

void CViewerTool::FitToWindowAspect(ToolIntPoint& a, ToolIntPoint& b) {
  if (!m_control) return;
  const SIZE client = m_control->ClientSize();
  view_rules::IntPoint p{a.x, a.y}, q{b.x, b.y};
  if (!view_rules::FitRectToAspect(p, q, client.cx, client.cy)) return;
  a.x = p.x;
  a.y = p.y;
  b.x = q.x;
  b.y = q.y;
}

CDefaultTool::CDefaultTool(CBxlViewerCtrl* control) : CViewerTool(control) {
  SetState(0, kArrowCursorId);
  m_points.Create(1);
  Activated(0, 1);
}

CDefaultTool::~CDefaultTool() {
  m_state = 0;
  m_points.Destroy();
  Activated(0, 0);
}
