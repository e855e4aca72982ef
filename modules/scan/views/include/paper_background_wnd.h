// The window "Paper background" behind the paper preview: filled with the
// button face colour; the preview window lies at its fitted rectangle.
#pragma once

#include "pf/afxwin.h"

class CPaperBackgroundWnd : public CWnd {
 public:
  void SetFittedRect(const CRect& rect) { m_fitted = rect; }
  const CRect& FittedRect() const { return m_fitted; }
  void OnPaint() override;

 private:
  CRect m_fitted;
};
