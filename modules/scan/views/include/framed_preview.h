// What the two previews share: a preview object, the frame "SelRect" over it
// (movable, still, shown), the report of a clicked paper point to the owner,
// and the click handling that chooses between the frame, the report and the
// tracker. Each preview says where its frame lies.
#pragma once

#include <memory>

#include "engine_view.h"
#include "sel_rect_wnd.h"

class CFramedPreview : public CEngineView {
 public:
  explicit CFramedPreview(CScanViewSet* viewSet) : CEngineView(viewSet, kEngineViewPreview) {}
  ~CFramedPreview() override;

  void SetFrameMovable(int movable) override;
  void SetFrameStill(int still) override;
  void ShowFrame(int show) override;
  void ReportClick(UINT flags, int x, int y) override;
  CSelRectWnd* Frame() const { return m_frame.get(); }

  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 protected:
  // Whether a window point of this view lies in the frame.
  virtual bool PointInFrame(CPoint point) = 0;

 private:
  std::unique_ptr<CSelRectWnd> m_frame;
};
