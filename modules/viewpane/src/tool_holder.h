// The holder of the viewer's current tool, made for a UiMode value (its
// constructor is the tool factory) and replaced on every change of mode.
// Each tool operation is forwarded to the current tool; a holder without a
// tool ignores the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
  // Puts `tool` in the holder in place of the current one, which the holder
  // keeps until the outermost forwarded call has returned and then destroys
  // (with the holder, when no call comes): a tool may replace itself inside
  // one of its own operations.
  void ReplaceTool(CViewerTool* tool);

  int ToWorld() { return Forward(0, &CViewerTool::ToWorld); }
  int ToPort() { return Forward(0, &CViewerTool::ToPort); }
  int CenterActivePickHandle() { return Forward(0, &CViewerTool::CenterActivePickHandle); }
  int ActivateNextPickHandle() { return Forward(0, &CViewerTool::ActivateNextPickHandle); }
  void OnSetFocus() { Forward(&CViewerTool::OnSetFocus); }
  void OnKillFocus() { Forward(&CViewerTool::OnKillFocus); }
  void OnCtrlDown() { Forward(&CViewerTool::OnCtrlDown); }
  void OnCtrlUp() { Forward(&CViewerTool::OnCtrlUp); }
  int Cancel() { return Forward(0, &CViewerTool::Cancel); }
  int OnTimer(std::uintptr_t id) { return Forward(0, &CViewerTool::OnTimer, id); }
  void OnLButtonDown(UINT flags, int x, int y) { Forward(&CViewerTool::OnLButtonDown, flags, x, y); }
  void OnLButtonUp(UINT flags, int x, int y) { Forward(&CViewerTool::OnLButtonUp, flags, x, y); }
  void OnRButtonDown(UINT flags, int x, int y) { Forward(&CViewerTool::OnRButtonDown, flags, x, y); }
  void OnRButtonUp(UINT flags, int x, int y) { Forward(&CViewerTool::OnRButtonUp, flags, x, y); }
  void OnMouseMove(UINT flags, int x, int y) { Forward(&CViewerTool::OnMouseMove, flags, x, y); }
  void Draw(HDC dc) { Forward(&CViewerTool::Draw, dc); }
  void ShowCursor() { if (m_tool) m_tool->ShowCursor(); }
  // The current tool's points (the control's Align takes its line).
  CToolPolyline* Polyline() { return m_tool ? &m_tool->Points() : nullptr; }
  void FitToWindowAspect(ToolIntPoint& a, ToolIntPoint& b) { if (m_tool) m_tool->FitToWindowAspect(a, b); }

 private:
  // Counts the forwarded calls running; the last one to return destroys
  // the replaced tools.
  class CallScope {
   public:
    explicit CallScope(CToolHolder& holder) : m_holder(holder) { ++m_holder.m_callDepth; }
    ~CallScope() {
      if (--m_holder.m_callDepth == 0) m_holder.DestroyReplacedTools();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    CToolHolder& m_holder;
  };

  // One operation of the current tool; `none` without a tool.
  template <typename Result, typename... Params, typename... Args>
  Result Forward(Result none, Result (CViewerTool::*operation)(Params...), Args... args) {
    CallScope scope(*this);
    return m_tool ? (m_tool->*operation)(args...) : none;
  }
  template <typename... Params, typename... Args>
  void Forward(void (CViewerTool::*operation)(Params...), Args... args) {
    CallScope scope(*this);
    if (m_tool) (m_tool->*operation)(args...);
  }
  void DestroyReplacedTools();

  CViewerTool* m_tool = nullptr;
  int m_callDepth = 0;
  std::vector<std::unique_ptr<CViewerTool>> m_replaced;
};
