// The tooltip control of the LUT views: tools for a whole window or for
// rectangles of a view, shown 350 ms after the mouse rests. It never changes
// the cursor.
#pragma once

#include "pf/afxcmn.h"

class CLutToolTip : public CToolTipCtrl {
 public:
  static constexpr UINT kDelayMs = 350;

  // Creates the control and sets its automatic delay.
  BOOL Create(CWnd* parent, DWORD style = 0);

  // A tool that is the window itself, held by the window's parent; `text`
  // is a string id of this module (MAKEINTRESOURCE) or a text.
  BOOL AddWindowTool(CWnd* window, LPCSTR text);
  // A tool over `rect` of the window with the given id. With `showNow` a
  // mouse move at the rectangle's centre is relayed at once, so the tip
  // comes up without waiting for the mouse.
  BOOL AddRectTool(CWnd* window, LPCSTR text, const RECT& rect, UINT_PTR id, BOOL showNow);

  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

 private:
  BOOL AddToolInfo(TOOLINFOA& info, LPCSTR text);
};
