// The texts of a window as data: its title and the texts of its child
// controls, translated from a language file or dumped into it.
#pragma once

#include <string>
#include <vector>

#include "basekit_lang.h"
#include "pf/win_types.h"

namespace basekit {

struct ControlText {
  int id = 0;
  UINT dialogCode = 0;  // the control's answer to WM_GETDLGCODE
  std::string text;
};

struct WindowTexts {
  std::string title;
  std::vector<ControlText> controls;  // in Z order
};

// A control's text is translated and dumped unless its dialog code is 0, 1
// or 0x89 (edit fields keep what the user typed).
bool TakesPartInTranslation(UINT dialogCode);

// Translates the title and the texts of the controls that take part. A
// non-empty title becomes the language's section and is translated itself;
// with an empty title the language's current section is used, and without
// one nothing is translated and the result is 0. Otherwise 1 when every
// translation succeeded.
BOOL TranslateWindowTexts(WindowTexts& texts, CXLang& language);

// Writes the title (or, when it is empty, the language's current section)
// as the section with the entry title = title, then one entry text = text
// per control that takes part. 0 without a section name or when a write
// failed (the other texts are written all the same), else 1.
BOOL DumpWindowTexts(const WindowTexts& texts, CXLang& language);

}  // namespace basekit
