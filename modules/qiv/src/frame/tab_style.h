// The look of the tab strip: its metrics in pixels and the fonts, brush and
// pens it paints with, made once with the system colours of that moment.
#pragma once

#include "pf/afxwin.h"

class CTabStyle {
 public:
  CTabStyle();
  ~CTabStyle();
  CTabStyle(const CTabStyle&) = delete;
  CTabStyle& operator=(const CTabStyle&) = delete;

  static constexpr int kTextSpacing = 6;
  static constexpr int kNormalHeight = 23;
  static constexpr int kSelectedHeight = 24;
  static constexpr int kContentIndent = 16;
  static constexpr int kTextTop = 0;
  static constexpr int kStripHeight = 24;
  static constexpr int kMarginLeft = 4;
  static constexpr int kMarginTop = 0;
  static constexpr int kMarginRight = 4;
  static constexpr int kMarginBottom = 0;
  static constexpr int kIconSize = 16;
  // What a tab adds to its title's width: the margins, the text spacing
  // twice, the indent and room for the icon.
  static constexpr int kExtraWidth = kMarginLeft + kMarginRight + 2 * kTextSpacing + kContentIndent + 32;

  CRect parentClient;  // the parent's client rectangle at creation
  CRect strip;         // the strip: in the parent at creation, then the client area

  HFONT normalFont = nullptr;
  HFONT selectedFont = nullptr;
  HBRUSH faceBrush = nullptr;
  HPEN highlightPen = nullptr;
  HPEN shadowPen = nullptr;
  HPEN blackPen = nullptr;
};
