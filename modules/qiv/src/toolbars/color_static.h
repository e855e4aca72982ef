// The colour box of the feature toolbar: a sunken swatch of one colour.
#pragma once

#include "pf/afxwin.h"

class CColorStatic : public CStatic {
 public:
  static constexpr COLORREF kStartColor = 0xB0B0B0;

  CColorStatic();
  // Only the low 8 bits of each part count.
  void SetColor(int red, int green, int blue);
  COLORREF GetColor() const { return m_color; }

  void OnPaint() override;

 private:
  COLORREF m_color = kStartColor;
};
