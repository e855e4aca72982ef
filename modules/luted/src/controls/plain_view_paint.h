// The background that the Cube and the Pyramid paint.
#pragma once

#include "pf/afxwin.h"

void PaintViewBackground(CDC* dc, const CRect& invalid, COLORREF colour);
