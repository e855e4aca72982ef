/*
 * Makes the GDI fonts, brush and pens for painting the tab strip in the constructor and deletes
 * them in the destructor, so none may still be selected into a device context then.
 */
#include "frame/tab_style.h"

namespace {
HFONT SansSerif(int height) {
  return CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
}
}  // namespace

CTabStyle::CTabStyle()
    : normalFont(SansSerif(8)),
      selectedFont(SansSerif(12)),
      faceBrush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))),
      highlightPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT))),
      shadowPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))),
      blackPen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))) {}

CTabStyle::~CTabStyle() {
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(normalFont), static_cast<HGDIOBJ>(selectedFont),
                         static_cast<HGDIOBJ>(faceBrush), static_cast<HGDIOBJ>(highlightPen),
                         static_cast<HGDIOBJ>(shadowPen), static_cast<HGDIOBJ>(blackPen)}) {
    // A creation call that failed left null, which is skipped.
    if (object) DeleteObject(object);
  }
}
