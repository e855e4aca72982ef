// The frame "SelRect" laid over a preview: marks the part of the sheet that
// the live scan view shows. A one-pixel border (the window region) drawn with
// a 4-pixel checker pattern, blue and still, or black and white and moving by
// 4 pixels every 700 ms; while movable the operator drags it inside the
// preview, and its centre is reported to the preview on release.
#pragma once

#include "pf/afxwin.h"

class CScanView;

enum SelRectTiming : UINT {
  kSelRectTimerId = 1500,
  kSelRectTimerPeriodMs = 700,
};
constexpr UINT kSelRectControlId = 100;
constexpr int kSelRectPatternShift = 4;

class CSelRectWnd : public CWnd {
 public:
  // Creates the frame as a hidden child of `owner` at `rect`.
  CSelRectWnd(CScanView* owner, const RECT& rect);
  ~CSelRectWnd() override;

  int SetMovable(int movable);
  int SetStill(int still);
  int IsMovable() const { return m_movable; }
  int IsStill() const { return m_still; }
  int BrushOriginX() const { return m_brushOriginX; }
  bool TimerRunning() const { return m_timer != 0; }

  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void Draw(HDC dc);
  void BuildRegion();
  // The window rectangle in the owner's client coordinates.
  CRect RectInOwner() const;

  CScanView* m_owner;
  int m_movable = 0;
  int m_dragging = 0;
  int m_still = 1;
  int m_brushOriginX = 0;
  UINT_PTR m_timer = 0;
  CPoint m_dragStart;
  HCURSOR m_dragCursor = nullptr;
  HBITMAP m_patternBitmap = nullptr;
  HBRUSH m_pattern = nullptr;
  CRect m_client;
};
