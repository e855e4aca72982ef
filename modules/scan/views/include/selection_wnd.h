// The rubber band "SelectionWnd": once started it holds the mouse; the
// operator presses over one of up to three target windows and spans a
// rectangle there, drawn as a dotted outline. Releasing the button posts the
// done message to the notify window; Esc (through a thread keyboard hook that
// cancels every live selection window) or a cancel mode posts the cancel
// message.
#pragma once

#include "pf/afxwin.h"

// The messages that the scan control takes from its selection window.
enum SelectionMessage : UINT {
  kSelectionDone = WM_USER + 10,
  kSelectionCancelled = WM_USER + 11,
};
constexpr UINT kSelectionWndControlId = 110;
constexpr int kSelectionMaxTargets = 3;
constexpr int kSelectionMaxLive = 5;

class CSelectionWnd : public CWnd {
 public:
  // Listed among the live selection windows while fewer than 5 are.
  explicit CSelectionWnd(CWnd* parent);
  ~CSelectionWnd() override;

  // 0 when three targets are already there.
  int AddTarget(CWnd* target);
  void SetNotify(CWnd* notify, UINT doneMessage, UINT cancelMessage);
  void SetMoveReport(int report, CWnd* window, UINT message);
  // Creates the hidden window, captures the mouse; null takes the standard
  // target cursor.
  int Start(HCURSOR targetCursor);
  // The spanned rectangle in the target's client coordinates and the target;
  // 0 with an empty rectangle and null until a selection is done.
  int GetSelection(CRect* rect, CWnd** target) const;
  void Cancel();

  int IsDragging() const { return m_dragging; }
  int IsDone() const { return m_done; }
  // The live selection windows (tests).
  static int LiveCount();

  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnCancelMode() override;
  void OnPaint() override;
  void OnDestroy() override;

 private:
  // The index of the target under `point` (this window's coordinates), -1
  // for none; unchanged while dragging.
  int HitTest(CPoint point);
  CPoint ToTarget(CPoint point) const;
  // Set without a repaint from inside a paint, which would otherwise ask
  // for the next paint without end.
  void BuildRegion(BOOL redraw = TRUE);
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);

  CWnd* m_parent;
  CWnd* m_targets[kSelectionMaxTargets] = {};
  int m_targetCount = 0;
  int m_target = -1;
  int m_dragging = 0;
  int m_done = 0;
  CPoint m_anchor;
  CWnd* m_notify = nullptr;
  UINT m_doneMessage = 0;
  UINT m_cancelMessage = 0;
  int m_moveReport = 0;
  CWnd* m_reportWindow = nullptr;
  UINT m_reportMessage = 0;
  HCURSOR m_targetCursor = nullptr;
  HCURSOR m_elsewhereCursor = nullptr;
  HPEN m_pen = nullptr;
  HHOOK m_hook = nullptr;
};
