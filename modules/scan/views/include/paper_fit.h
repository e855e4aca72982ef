// Where the paper preview's window lies inside its paper background: the
// paper's aspect ratio kept, 5 pixels of margin around it, centred.
#pragma once

#include "pf/afxwin.h"

struct PaperFitInput {
  int areaWidth = 0;    // the background's client size
  int areaHeight = 0;
  int borderWidth = 0;  // window size minus client size of the preview window
  int borderHeight = 0;
  int paperWidth = 0;
  int paperLength = 0;
};

// The fitted window rectangle (its client area keeps the paper's aspect).
// A side of 0 or less (a roll of no given length) has no aspect: the
// previous fit `last` stays.
CRect FitPaperPreview(const PaperFitInput& in, const CRect& last);
