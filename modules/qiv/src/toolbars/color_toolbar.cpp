// The Feature toolbar: its buttons and the colour box.
#include "toolbars/color_toolbar.h"

#include "qiv_ids.h"

int CColorToolBar::OnCreate(LPCREATESTRUCTA cs) {
  if (CTbEx::OnCreate(cs) == -1) return -1;
  SetFlat(TRUE);
  if (!LoadToolBar(qiv::kFeatureButtons)) return -1;
  // For a separator the last argument is its width, so GetItemRect must follow to read the widened
  // place; above 8 pixels, DrawSeparator etches no line through the box.
  SetButtonInfo(kColorButtonIndex, qiv::kColorSwatchButton, TBBS_SEPARATOR, kColorBoxWidth);
  GetItemRect(kColorButtonIndex, &m_colorRect);
  if (!m_colorStatic.Create("", WS_CHILD | WS_VISIBLE, m_colorRect, this, qiv::kColorSwatch)) return -1;
  return 0;
}

void CColorToolBar::SetColor(int red, int green, int blue) { m_colorStatic.SetColor(red, green, blue); }
