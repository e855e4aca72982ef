// A static text whose background is the button face colour, as the
// control's status texts at its bottom edge have it.
#pragma once

#include "pf/afxwin.h"

class CFaceStatic : public CStatic {
 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
};
