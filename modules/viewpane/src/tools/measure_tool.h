// UiMode 7 ("Tools measure"): a straight measuring line over the image,
// reported to the host as Measure after every change by a drag. Either end
// or the whole line can be dragged; the ends stay inside the image; a press
// away from the line zooms to a rectangle, or pans with Ctrl, through a
// navigation tool that takes the gesture. "View align" is available while
// the line is longer than 5 window pixels.
#pragma once

#include "tools/line_band.h"
#include "viewer_tool.h"

class CMeasureTool : public CViewerTool {
 public:
  enum : int {
    kNoLine = 0,
    kDraggingEnd = 1,
    kNearEnd0 = 2,
    kNearEnd1 = 3,
    kNearLine = 4,
    kMovingLineRight = 5,
    kMovingLine = 6,
    kLineShown = 7,
    kZooming = 8,  // a zoom-select tool takes the gesture
    kReadyToZoom = 9,
    kPanning = 10,  // a move tool takes the gesture
    kReadyToPan = 11,
  };
  static int CursorOf(int state);

  explicit CMeasureTool(CBxlViewerCtrl* control);
  ~CMeasureTool() override;

  int ToPort() override;
  int Cancel() override;
  int OnTimer(std::uintptr_t id) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  void OnRButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void Draw(HDC dc) override;
  void SetState(int state, int cursorId = 0) override;

  CLineBand& Band() { return m_band; }

 protected:
  // What sets the two measure tools apart.
  struct Kind {
    std::int32_t ownId;
    int pointCount;
    ToolTimerId timer;
    int handleRadius;
    int mark0, mark1;
  };
  CMeasureTool(CBxlViewerCtrl* control, const Kind& kind);

  // Whether the state hands the mouse to the sub-tool.
  virtual bool Delegating(int state) const { return state == kZooming || state == kPanning; }
  // The cursor of a state in this tool's table.
  virtual int CursorFor(int state) const { return CursorOf(state); }

  // Snaps points 0 to 2 to image pixel centres, updates "View align", fires
  // Measure for end 1 and moves the band onto the line.
  void Report();
  // "View align" while the line is longer than 5 window pixels.
  void UpdateAlignAvailability();
  // The band to the line of ends 0 and 1 on a drawing surface of the window.
  void MoveBandToLine();
  // Swaps ends 0 and 1, so that the other end is the reported one.
  void SwapEnds();
  void CenterOnEnd(int i);
  // The shift that brings point i back inside the image, each part
  // truncated toward zero; false when it is inside.
  bool ShiftInside(int i, int& dx, int& dy) const;
  // Offsets all points when end i is outside the image: the whole line
  // comes back inside.
  void KeepLineInside(int i);
  // Moves end i alone back inside the image when it is outside.
  void KeepEndInside(int i);
  // A new line at (x, y) (end 0 kept inside the image when asked), its end 1
  // dragged from there.
  void StartLine(int x, int y, bool keepInside);
  // End 1 to (x, y), and the whole line by the pointer's move from the grab
  // point; each followed by the report.
  void DragEnd(int x, int y, bool keepInside);
  void DragLine(int x, int y, bool keepInside);
  // Classifies the pointer: near an end, near the line, or away.
  bool NearEnd(int x, int y, int& state) const;

  Kind m_kind;
  CLineBand m_band;
};
