// A preview object in a plain window with the frame "SelRect", whose place is
// kept in paper coordinates and not clipped to the window.
#pragma once

#include "framed_preview.h"

class CPlainPreview : public CFramedPreview {
 public:
  explicit CPlainPreview(CScanViewSet* viewSet) : CFramedPreview(viewSet) {}

  int SetPaperSize(int width, int length) override;
  void PlaceFrame(const RECT& paper) override;
  int IsCursorInFrame() override;
  const CRect& FramePaperRect() const { return m_framePaper; }

 protected:
  bool PointInFrame(CPoint point) override;

 private:
  CRect m_framePaper{0, 0, 0, 0};
};
