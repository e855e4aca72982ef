// The scan control's views: created here, addressed by their index (the order
// of creation), one of them current. "Current" operations act on the current
// view and answer 0 (the tracker creation -1) when there is none; "all"
// operations visit the views in index order and answer the OR of the results
// unless said otherwise. Only InsertLine is called from the read thread; the
// set itself is changed only while no lines flow.
#pragma once

#include <cstdint>
#include <vector>

#include "alignment_line_overlay.h"
#include "pf/afxwin.h"

class CScanView;

class CScanViewSet {
 public:
  CScanViewSet();
  virtual ~CScanViewSet();
  CScanViewSet(const CScanViewSet&) = delete;
  CScanViewSet& operator=(const CScanViewSet&) = delete;

  // Creation: each returns the new view's index and makes it current.
  int CreateLiveScanView(CWnd* parent, LPCSTR className, int x, int y, int width, int height);
  int CreatePaperPreview(CWnd* parent, LPCSTR className, int x, int y, int width, int height);
  int CreatePlainPreview(CWnd* parent, LPCSTR className, int x, int y, int width, int height);

  int Count() const { return static_cast<int>(m_views.size()); }
  int CurrentIndex() const { return m_current; }
  CScanView* View(int index) const;

  int SetCurrent(int index);
  CWnd* CurrentWindow() const;
  int MoveCurrent(const RECT& rect);
  int GetCurrentClientRect(RECT* rect) const;
  int SetCurrentActive(int active);
  int SetAllActive(int active);
  int HideCurrent();
  int ShowCurrent();
  int SuspendAll(int suspended);
  int SetOwner(HWND owner);
  int InsertLine(int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                 const std::uint8_t* blue);
  int ResetAll(int keepOffset);
  int SetPaperSizeAll(int width, int length);
  int SetPaperWidthAll(int width);
  int GetCurrentPaperSize(int* width, int* length) const;
  int SetFormatByDataType(int dataType);
  // The image data type whose engine format the views were last given; 0
  // before any.
  int GetFormatDataType() const { return m_formatDataType; }
  int SetPaletteAll(int count, int step, const std::uint8_t* red, const std::uint8_t* green,
                    const std::uint8_t* blue);
  int SetDirectionAll(int direction);
  int SetLinePosAll(int line);
  void MoveToTopAll();
  int MoveCurrentToTop();
  int GetCurrentPaperLineNo();
  int SetXOffsetAll(int x);
  int PointToPaperCurrent(int x, int y, int* px, int* py);
  void DefaultBackgroundAll();
  void OnScanStartedAll();
  void OnScanStoppedAll();
  int EnableScrollBarsAll(int vertical, int horizontal);
  int PlaceCurrentFrame(const RECT& paper);
  int SetFrameMovableAll(int movable);
  int ShowFrameAll(int show);
  int SetFrameStillAll(int still);
  int CreateAlignmentLineAll(int px1, int py1, int px2, int py2);
  int DestroyAlignmentLineAll();
  int CreateCurrentTracker(const RECT& paper, int minWidth, int minHeight);
  int SetTrackerRectAll(const RECT& paper);
  int GetCurrentTrackerRect(RECT* paper);
  int DeleteTrackerAll();

  // The maker of the alignment line windows (the control gives it).
  void SetAlignmentLineMaker(AlignmentLineFactory make) { m_alignmentLineMaker = std::move(make); }
  const AlignmentLineFactory& AlignmentLineMaker() const { return m_alignmentLineMaker; }

 private:
  int Append(CScanView* view);
  CScanView* Current() const;
  // The OR of `call` over the views in index order.
  template <class Call>
  int OrOverViews(Call&& call) const {
    int result = 0;
    for (CScanView* v : m_views) result |= call(*v);
    return result;
  }

  int m_current = -1;
  std::vector<CScanView*> m_views;
  AlignmentLineFactory m_alignmentLineMaker;
  int m_formatDataType = 0;
};

// The engine format for an image line data type (rastra's CIDataType); 0 for
// a type the views do not show.
int EngineFormatForDataType(int dataType);
