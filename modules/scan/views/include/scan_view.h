// The base of the scan control's view windows: a child window that shows an
// image arriving line by line, with two overlays kept in paper coordinates
// (the selection rectangle's tracker and the alignment line), an owner window
// that receives its reports, and neutral versions of the operations that the
// engine views (CEngineView) carry out.
//
// Threads: lines arrive on the control's read thread (InsertLine) while the
// user-interface thread paints, sizes, scrolls and changes the view. Every
// operation that touches the view's engine object takes the view's mutex
// (lock order: view, engine object, window image). The read thread only draws
// on the window's image, scrolls that image and posts: what it changes of the
// scroll bars and overlays is re-placed by one coalesced message that the
// view posts to itself. It never waits for the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "alignment_line_overlay.h"
#include "pf/afxtracker.h"
#include "pf/afxwin.h"

class CScanViewSet;

class CScanView : public CWnd {
 public:
  explicit CScanView(CScanViewSet* viewSet);
  ~CScanView() override;

  // The window that receives the view's messages (null: none).
  HWND Owner() const { return m_owner.load(); }
  void SetOwner(HWND owner) { m_owner = owner; }
  CScanViewSet* ViewSet() const { return m_viewSet; }

  int IsActive() const { return m_active.load(); }
  void SetActive(int active) { m_active = active; }
  int IsSuspended() const { return m_suspended.load(); }
  void SetSuspended(int suspended) { m_suspended = suspended; }
  int LineCount() const { return m_lineCount.load(); }
  int PaperWidth() const { return m_paperWidth.load(); }
  int PaperLength() const { return m_paperLength.load(); }

  // The operations the view set forwards; neutral here.
  virtual void SetDefaultBackground() {}
  virtual void OnScanStopped() {}
  virtual void OnScanStarted() {}
  virtual int MoveToTop() { return 0; }
  virtual int GetCurPaperLineNo() { return 0; }
  virtual int SetXOffset(int x) { return x; }
  virtual void PlaceFrame(const RECT& paper) {}
  virtual int Show(int command);
  virtual int SetPaperSize(int width, int length);
  virtual int SetLinePos(int line) { return 0; }
  virtual int PointToPaper(int x, int y, int* px, int* py);
  virtual int PaperToPoint(int px, int py, int* x, int* y);
  virtual int SetPalette(int count, int step, const std::uint8_t* red, const std::uint8_t* green,
                         const std::uint8_t* blue) {
    return 0;
  }
  virtual int SetFormat(int format) { return 0; }
  virtual int SetDirection(int direction) { return 0; }
  virtual int Reset(int keepOffset) { return 0; }
  virtual int Expose(HDC dc) { return 0; }
  virtual int SetWindowSize(int width, int height) { return 0; }
  virtual int InsertLine(int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                         const std::uint8_t* blue) {
    return 0;
  }
  virtual void EnableScrollBars(int vertical, int horizontal) {}
  virtual void MoveTo(const RECT& rect);
  virtual void SetFrameMovable(int movable) {}
  virtual void ShowFrame(int show) {}
  virtual void SetFrameStill(int still) {}
  virtual int IsCursorInFrame() { return 0; }
  virtual void RedrawOverlays();
  virtual void ReportClick(UINT flags, int x, int y) {}
  virtual void UpdateScrollBars() {}
  // After each inserted line: the line count, the scroll bars of a sheet of
  // no given length and the overlays (on the read thread: by the coalesced
  // message).
  virtual int OnLineInserted(int y, int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                             const std::uint8_t* blue);
  virtual void OnScrolled();
  virtual void OnRepaint();

  // The selection rectangle (paper coordinates) and its tracker.
  void CreateTracker(const RECT& paper, int minWidth, int minHeight);
  void SetTrackerRect(const RECT& paper);
  int GetTrackerRect(RECT* paper);
  void DeleteTracker();
  const CRectTracker* Tracker() const { return m_tracker.get(); }
  // The tracker's hit code at a window point; -1 without a tracker.
  int HitTest(CPoint point) const;

  // The alignment line (paper coordinates) and its window.
  int CreateAlignmentLine(int px1, int py1, int px2, int py2);
  void DestroyAlignmentLine();
  const IAlignmentLineOverlay* AlignmentLine() const { return m_alignmentLine.get(); }

  std::recursive_mutex& Mutex() { return m_mutex; }

  // Window messages.
  void OnPaint() override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // What the read thread leaves to the user-interface thread, gathered until
  // the view's coalesced message is handled.
  enum PendingWork : unsigned {
    kPendingScrolled = 1,
    kPendingRepaint = 2,
    kPendingLineInserted = 4,
    kPendingRows = 8,
  };
  // True on the thread that owns the window (or before it exists).
  bool OnWindowThread() const;
  // Records work for the coalesced message; posts it when none is pending.
  void DeferToWindowThread(unsigned work);
  // Handles the coalesced message.
  void DoDeferredWork();
  // The base re-placing of both overlays after a scroll or repaint.
  void PlaceOverlays();
  // After an inserted line, on the window's thread: the scroll bars of a
  // sheet of no given length, then the overlays.
  void AfterLineInserted();
  // Off the window's thread, with the view's mutex held: window rows
  // [top, bottom) now show otherwise, and the window's thread invalidates
  // them, so that its next paint draws them; the rows of many lines are
  // gathered into one invalidation.
  void DeferRowsToPaint(int top, int bottom);
  // On the window's thread: invalidates the rows gathered so far.
  void InvalidateDeferredRows();
  // A rectangle of paper coordinates in window coordinates.
  CRect PaperToWindowRect(const RECT& paper);
  void RaiseLineCount(int line);
  void ResetLineCount() { m_lineCount = 0; }

  std::recursive_mutex m_mutex;

 private:
  CScanViewSet* m_viewSet;
  std::atomic<HWND> m_owner{nullptr};
  std::atomic<int> m_paperLength{10};
  std::atomic<int> m_paperWidth{10};
  std::atomic<int> m_active{1};
  std::atomic<int> m_suspended{0};
  std::atomic<int> m_lineCount{0};
  std::atomic<unsigned> m_pending{0};
  int m_deferredTop = 0, m_deferredBottom = 0;  // rows to invalidate; under m_mutex
  DWORD m_windowThread = 0;
  int m_alignment[4] = {0, 0, 0, 0};
  std::unique_ptr<IAlignmentLineOverlay> m_alignmentLine;
  CRect m_trackerPaper;
  std::unique_ptr<CRectTracker> m_tracker;
};
