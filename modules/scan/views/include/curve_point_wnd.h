// A draggable 6 x 6 control point of a curve, laid over a dialog: it moves
// within limits and between its neighbours and reports moves (code 0),
// releases (code 1) and, when enabled, double-clicks (code 1, last argument 1)
// through a callback.
#pragma once

#include "pf/afxwin.h"

enum CurvePointCode : int {
  kCurvePointMoving = 0,
  kCurvePointReleased = 1,
};
constexpr int kCurvePointSize = 6;
constexpr int kCurvePointHalf = kCurvePointSize / 2;
// How close a point may come to its neighbours' centres.
constexpr int kCurvePointGap = 6;

using CurvePointCallback = void (*)(void* user, int controlId, int code, int doubleClick);

class CCurvePointWnd : public CWnd {
 public:
  // Creates the hidden point centred at x, y in `parent`; the limits start as
  // the parent's client rectangle.
  CCurvePointWnd(CWnd* parent, int x, int y, UINT controlId, int doubleClickEnabled);
  ~CCurvePointWnd() override;

  void ShowPoint(int show);
  CPoint GetCenter() const;
  void MovePoint(int x, int y);
  CurvePointCallback SetCallback(void* user, CurvePointCallback callback);
  void SetLimits(int left, int top, int right, int bottom);
  CRect Limits() const { return m_limits; }
  void SetNeighbours(CCurvePointWnd* left, CCurvePointWnd* right);
  void GetNeighbours(CCurvePointWnd** left, CCurvePointWnd** right) const;
  int GetDlgCtrlID() const { return static_cast<int>(m_controlId); }

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 private:
  void Report(int code, int doubleClick);

  CWnd* m_parent;
  UINT m_controlId;
  int m_dragging = 0;
  HCURSOR m_cursor = nullptr;
  CRect m_limits;
  int m_doubleClickEnabled;
  CCurvePointWnd* m_left = nullptr;
  CCurvePointWnd* m_right = nullptr;
  CurvePointCallback m_callback = nullptr;
  void* m_user = nullptr;
};
