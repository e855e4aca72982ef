// The base of the viewer's interactive tools: the fields every tool has, its
// seventeen virtual operations in slot order with the base behaviour, and
// the operations all tools share (attaching to the control, its method bits,
// the cursor, invalidating, fitting a rectangle to the window's aspect).
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "tool_polyline.h"
#include "vengine_core.h"
#include "viewpane_resource.h"

class CBxlViewerCtrl;

// Resource id of the arrow cursor, every tool's fallback.
constexpr int kArrowCursorId = IDC_VIEWPANE_ARROW;
// The cursor whose picture DrawMark draws when given no other.
constexpr int kDefaultMarkCursorId = IDC_TOOL_MARK;

// The repeating timers of the tools with a marching band, each started on
// the control's window with the tool's own id; every tick draws the band
// once more with the next dash phase.
enum ToolTimerId : std::uintptr_t {
  kMeasureTimerId = 0x36060F44,
  kSelectTimerId = 0x36060F45,
  kOutlookTimerId = 0x36060F46,
  kPickColorTimerId = 0x3690CD07,
  kSpotTimerId = 0x36343DDA,  // started, its ticks left to the base
  kCopyMeasureTimerId = 0x36E506DE,
};
constexpr UINT kBandTimerPeriodMs = 150;

// The key flags of the mouse operations.
enum ToolKeyFlag : UINT {
  kToolLeftButton = 1,
  kToolRightButton = 2,
  kToolShift = 4,
  kToolCtrl = 8,
  kToolMiddleButton = 16,
};

class CViewerTool {
 public:
  explicit CViewerTool(CBxlViewerCtrl* control);

  // Slots 1 and 2: the points to image coordinates and back (through the
  // sub-tool first); 0 when the points have no object.
  virtual int ToWorld();
  virtual int ToPort();
  // Slot 3.
  virtual ~CViewerTool();
  virtual int CenterActivePickHandle() { return 0; }
  virtual int ActivateNextPickHandle() { return 0; }
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnCtrlDown() {}
  virtual void OnCtrlUp() {}
  virtual int Cancel() { return 1; }
  // 1 when the tool handled the timer.
  virtual int OnTimer(std::uintptr_t) { return 1; }
  virtual void OnLButtonDown(UINT, int, int) {}
  virtual void OnLButtonUp(UINT, int, int) {}
  virtual void OnRButtonDown(UINT, int, int) {}
  virtual void OnRButtonUp(UINT, int, int) {}
  virtual void OnMouseMove(UINT, int, int) {}
  // Slot 17: the overlay on the paint surface.
  virtual void Draw(HDC) {}

  CViewerTool(const CViewerTool&) = delete;
  CViewerTool& operator=(const CViewerTool&) = delete;

  // Takes the control and its view engine.
  void Attach(CBxlViewerCtrl* control);
  // Loads the cursor `cursorId` from the control's module and shows it; none
  // when the module has no such cursor.
  void ShowCursor();
  // Stores the state, takes its cursor (or `cursorId` when nonzero) and shows
  // it. The base's table gives the arrow for every state.
  virtual void SetState(int state, int cursorId = 0);
  void Invalidate(bool erase);
  // Read (value -1) or write the control's bits of a method id; 0 without a
  // control.
  std::int32_t Activated(std::int32_t id, std::int32_t value = -1);
  std::int32_t Available(std::int32_t id, std::int32_t value = -1);
  // Grows the rectangle of the integer points a and b to the aspect of the
  // control's client; a client side below 2 pixels leaves them unchanged.
  void FitToWindowAspect(ToolIntPoint& a, ToolIntPoint& b);

  // Whether the handle (hx, hy) lies in the elliptic region that fills the
  // box (x - r, y - r, x + r, y + r) around the pointer (x, y); r is
  // `radius` when positive, else the tool's hit radius.
  bool IsNearPoint(int x, int y, int hx, int hy, int radius = 0) const;
  // Whether (x, y) lies in the rectangle spanned by points 0 and 1 (as
  // integers), right and bottom edges outside.
  bool IsInBandRect(int x, int y) const;
  // Whether (x, y) lies in that rectangle grown by 2 pixels on every side and
  // not in it shrunk by 2 pixels.
  bool IsOnBandBorder(int x, int y) const;
  // Whether (px, py) lies within `tolerance` pixels of the segment from
  // (x0, y0) to (x1, y1).
  static bool IsNearLine(int x0, int y0, int x1, int y1, int px, int py, int tolerance);
  // Draws the picture of a cursor (kDefaultMarkCursorId for 0) on the
  // control's window with its hotspot on (x, y); nothing without the cursor
  // or a drawing surface.
  void DrawMark(int x, int y, int cursorId = 0);

  // The tool that a gesture is delegated to, owned by this one (the outlook
  // keeps the previous tool here instead).
  CViewerTool* SubTool() const { return m_subTool; }
  // Keeps `tool` as the sub-tool; one kept before is destroyed.
  void DelegateTo(CViewerTool* tool);
  // Destroys the sub-tool.
  void EndSubTool();
  // Hands the sub-tool over to the caller and keeps none.
  CViewerTool* TakeSubTool();
  // Hands a press-drag-release gesture to a new sub-tool of `mode` (a
  // navigation tool), which gets the press; this tool goes to `state`.
  void StartGesture(std::int32_t mode, int state, UINT flags, int x, int y);
  // The release goes to the gesture's sub-tool, which then goes; this tool
  // goes to `state`.
  void EndGesture(int state, UINT flags, int x, int y);

  // Starts (or restarts) a timer of the control's window with the band
  // period, and kills it; nothing without a window.
  void StartBandTimer(ToolTimerId id);
  void StopBandTimer(ToolTimerId id);

  CBxlViewerCtrl* Control() const { return m_control; }
  OCHANDLE Engine() const { return m_engine; }
  int CursorId() const { return m_cursorId; }
  int State() const { return m_state; }
  CToolPolyline& Points() { return m_points; }

 protected:
  CBxlViewerCtrl* m_control = nullptr;
  OCHANDLE m_engine = nullptr;
  int m_cursorId = kArrowCursorId;
  std::int32_t m_hitRadius = 7;
  // Owned: the base's destructor destroys it.
  CViewerTool* m_subTool = nullptr;
  std::int32_t m_state = 0;
  CToolPolyline m_points;
};

// The tool of every mode without one of its own: the arrow, one point, and
// no action.
class CDefaultTool : public CViewerTool {
 public:
  explicit CDefaultTool(CBxlViewerCtrl* control);
  ~CDefaultTool() override;
};
