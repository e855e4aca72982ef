// The dialog manager's bookkeeping of a dialog window.
#pragma once

#include <vector>

#include "pf/controls.h"

namespace pf_controls {

struct DialogData {
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;       // WM_SETFONT / WM_GETFONT
  HFONT ownedFont = nullptr;  // the template's font, deleted with the dialog
  std::vector<HBITMAP> bitmaps;  // images of bitmap statics
  bool hasDefault = false;
  int defaultId = 0;
  HWND lastFocus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
};

// The bookkeeping of a dialog made by the manager; null for other windows.
DialogData* DialogDataOf(HWND dialog);
// Gives a control the focus as the dialog keys do (an edit field's text is
// selected).
void SetDialogFocus(HWND dialog, HWND control);
HWND CreateDialogFromTemplate(HINSTANCE instance, const PfDialogResource* dialogTemplate, HWND parent,
                              DLGPROC proc, LPARAM initParam, bool forceVisible);
const PfDialogResource* FindDialogTemplate(HINSTANCE instance, LPCSTR name);

}  // namespace pf_controls
