#include "frame/tab_style.h"

namespace {
HFONT SansSerif(int height) {
  return CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
}
}  // namespace

CTabStyle::CTabStyle()
    : m_normalFont(SansSerif(8)),
      m_selectedFont(SansSerif(12)),
      m_faceBrush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))),
      m_highlightPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT))),
      m_shadowPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))),
      m_blackPen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))) {}

CTabStyle::~CTabStyle() {
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_normalFont), static_cast<HGDIOBJ>(m_selectedFont),
                         static_cast<HGDIOBJ>(m_faceBrush), static_cast<HGDIOBJ>(m_highlightPen),
                         static_cast<HGDIOBJ>(m_shadowPen), static_cast<HGDIOBJ>(m_blackPen)}) {
    if (object) DeleteObject(object);
  }
}
