// The Feature toolbar: qiv's flat toolbar with the colour box on a
// placeholder button.
#pragma once

#include "toolbars/color_static.h"
#include "toolbars/tb_ex.h"

class CColorToolBar : public CTbEx {
 public:
  static constexpr int kColorButtonIndex = 18;
  static constexpr int kColorBoxWidth = 50;

  // The colour box shows (red, green, blue), each part's low 8 bits.
  void SetColor(int red, int green, int blue);
  CColorStatic& GetColorStatic() { return m_colorStatic; }
  const CRect& GetColorRect() const { return m_colorRect; }

  int OnCreate(LPCREATESTRUCTA cs) override;

 private:
  CColorStatic m_colorStatic;
  CRect m_colorRect;  // where the box was created
};
