// The holder of the viewer's current tool, made for a UiMode value (its
// constructor is the tool factory) and replaced on every change of mode.
// Each tool operation is forwarded to the current tool; a holder without a
// tool ignores the calls.
#pragma once

#include <cstdint>
#include <memory>

#include "viewer_tool.h"

class CToolHolder {
 public:
  CToolHolder(CBxlViewerCtrl* control, std::int32_t mode);
  ~CToolHolder();
  CToolHolder(const CToolHolder&) = delete;
  CToolHolder& operator=(const CToolHolder&) = delete;

  // The tool for a mode (the default tool for a mode without one of its
  // own); null when it cannot be allocated.
  static CViewerTool* MakeTool(CBxlViewerCtrl* control, std::int32_t mode);

  CViewerTool* Tool() const { return m_tool; }
  // Puts `tool` in the holder and hands back the previous one, which the
  // caller takes over.
  CViewerTool* SwapTool(CViewerTool* tool);

  int ToWorld() { return m_tool ? m_tool->ToWorld() : 0; }
  int ToPort() { return m_tool ? m_tool->ToPort() : 0; }
  int CenterActivePickHandle() { return m_tool ? m_tool->CenterActivePickHandle() : 0; }
  int ActivateNextPickHandle() { return m_tool ? m_tool->ActivateNextPickHandle() : 0; }
  void OnSetFocus() { if (m_tool) m_tool->OnSetFocus(); }
  void OnKillFocus() { if (m_tool) m_tool->OnKillFocus(); }
  void OnCtrlDown() { if (m_tool) m_tool->OnCtrlDown(); }
  void OnCtrlUp() { if (m_tool) m_tool->OnCtrlUp(); }
  int Cancel() { return m_tool ? m_tool->Cancel() : 0; }
  int OnTimer(std::uintptr_t id) { return m_tool ? m_tool->OnTimer(id) : 0; }
  void OnLButtonDown(UINT flags, int x, int y) { if (m_tool) m_tool->OnLButtonDown(flags, x, y); }
  void OnLButtonUp(UINT flags, int x, int y) { if (m_tool) m_tool->OnLButtonUp(flags, x, y); }
  void OnRButtonDown(UINT flags, int x, int y) { if (m_tool) m_tool->OnRButtonDown(flags, x, y); }
  void OnRButtonUp(UINT flags, int x, int y) { if (m_tool) m_tool->OnRButtonUp(flags, x, y); }
  void OnMouseMove(UINT flags, int x, int y) { if (m_tool) m_tool->OnMouseMove(flags, x, y); }
  void Draw(HDC dc) { if (m_tool) m_tool->Draw(dc); }
  void ShowCursor() { if (m_tool) m_tool->ShowCursor(); }
  // The current tool's points (the control's Align takes its line).
  CToolPolyline* Polyline() { return m_tool ? &m_tool->Points() : nullptr; }
  void FitToWindowAspect(ToolIntPoint& a, ToolIntPoint& b) { if (m_tool) m_tool->FitToWindowAspect(a, b); }

 private:
  CViewerTool* m_tool = nullptr;
};
