// The preview below the scan panel: the preview object fitted, with the
// paper's aspect ratio, inside the window "Paper background", and the frame
// that marks what the live scan view shows (in window coordinates, clipped to
// the preview).
#pragma once

#include <memory>

#include "framed_preview.h"
#include "paper_background_wnd.h"
#include "paper_fit.h"

// The paper of the first fit (A4 in tenths of a millimetre).
constexpr int kInitialFitPaperWidth = 2100;
constexpr int kInitialFitPaperLength = 2970;

class CPaperPreview : public CFramedPreview {
 public:
  explicit CPaperPreview(CScanViewSet* viewSet) : CFramedPreview(viewSet) {}
  ~CPaperPreview() override;

  // Creates the paper background in `parent` and the preview window inside
  // it (hidden until shown).
  BOOL CreateInParent(CWnd* parent, LPCSTR className, int x, int y, int width, int height, DWORD exStyle,
                      DWORD style);

  void MoveTo(const RECT& rect) override;
  int SetPaperSize(int width, int length) override;
  int Show(int command) override;
  void PlaceFrame(const RECT& paper) override;
  int IsCursorInFrame() override;

  CPaperBackgroundWnd* Background() const { return m_background.get(); }
  const CRect& FittedRect() const { return m_fitted; }
  const CRect& FrameRect() const { return m_frameRect; }

 protected:
  bool PointInFrame(CPoint point) override;

 private:
  // Fits inside the background's client area and gives it the result.
  void Fit();

  int m_borderWidth = 0;
  int m_borderHeight = 0;
  CRect m_area;
  CRect m_fitted;
  CRect m_frameRect{0, 0, 200, 200};
  int m_fitPaperWidth = kInitialFitPaperWidth;
  int m_fitPaperLength = kInitialFitPaperLength;
  std::unique_ptr<CPaperBackgroundWnd> m_background;
};
