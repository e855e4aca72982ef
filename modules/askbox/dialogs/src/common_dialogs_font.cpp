// BxlCommonDialogs::DoSelectFont: the system font chooser, from Arial.
#include <cstring>

#include "bxl_common_dialogs.h"
#include "pf/commdlg.h"
#include "pf/gdi.h"

namespace {

constexpr LONG kStartHeight = -32;
constexpr INT kStartPointSize = 24;

}  // namespace

// The result is a font handle that the caller owns, or null when the user cancels or the chooser
// fails.
HFONT BxlCommonDialogs::DoSelectFont(CWnd* owner, void*) {
  LOGFONTA font{};
  std::strcpy(font.lfFaceName, "Arial");
  font.lfHeight = kStartHeight;
  CHOOSEFONTA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  chooser.lpLogFont = &font;
  // CF_INITTOLOGFONTSTRUCT makes the chooser start from `font`, so its face and height must be set
  // before the call; the choice comes back in that same structure.
  chooser.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_TTONLY;
  chooser.nFontType = SCREEN_FONTTYPE;
  chooser.iPointSize = kStartPointSize;
  chooser.hInstance = AfxGetInstanceHandle();
  if (!ChooseFontA(&chooser)) return nullptr;
  return CreateFontIndirectA(&font);
}
