// The skew line "Alignment Line" laid over a view: a dotted line with a
// square handle at each end. Dragging a handle turns the line, at most by 45
// degrees; on release the view is sent kViewAlignmentAngle with the signed
// angle in thousandths of a degree.
#pragma once

#include <memory>

#include "alignment_line_overlay.h"
#include "pf/afxwin.h"

enum AlignmentLineDirection : int {
  kLineFalls = -1,  // the left end is higher on the screen
  kLineRises = 1,
};
constexpr UINT kAlignmentLineControlId = 101;
constexpr double kAlignmentLinePi = 3.1415926535;
constexpr double kAlignmentAngleLimit = 0.785398163375;  // a quarter of pi

class CAlignmentLineWnd : public CWnd, public IAlignmentLineOverlay {
 public:
  // Creates the visible line window in `owner` between two points in the
  // owner's window coordinates.
  CAlignmentLineWnd(CWnd* owner, int x1, int y1, int x2, int y2);
  ~CAlignmentLineWnd() override;

  void MoveLine(int x1, int y1, int x2, int y2);
  CPoint GetStart() const;
  CPoint GetEnd() const;
  double GetAngleDegrees() const;
  int Direction() const { return m_direction; }
  double Angle() const { return m_angle; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  HWND Window() const override { return m_hWnd; }
  void GetEndPoints(POINT& first, POINT& second) const override;
  void SetEndPoints(POINT first, POINT second) override;

  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint() override;

 private:
  // Orders the end points top to bottom and takes size, direction and angle.
  void TakeEndPoints(int& x1, int& y1, int& x2, int& y2);
  void LayOutHandles();
  // Set without a repaint from inside a paint, which would otherwise ask
  // for the next paint without end.
  void BuildRegion(BOOL redraw = TRUE);
  CRect RectInOwner() const;

  CWnd* m_owner;
  int m_width = 0;
  int m_height = 0;
  int m_direction = kLineRises;
  double m_angle = 0.0;
  int m_handlesEnabled = 1;
  int m_dragging = 0;
  int m_leftHeld = 0;
  int m_rightHeld = 0;
  HCURSOR m_handleCursor = nullptr;
  CPoint m_lineStart;
  CPoint m_lineEnd;
  CRect m_leftHandle;
  CRect m_rightHandle;
};

// The factory that the view set is given: real line windows.
AlignmentLineFactory AlignmentLineWndMaker();
