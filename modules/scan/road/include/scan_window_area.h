// The scan window from the operator's selection in the detail view: the
// rectangle in pixels at the window's resolution, mirrored with the lines
// and, for centred paper, measured from the paper's middle.
#pragma once

#include "pf/win_types.h"

struct ScanWindowInput {
  RECT selection{};          // in the detail view, pixels at the window's resolution
  int scanWidthPixels = 0;   // the option set's scan width at that resolution
  bool flip = false;         // the lines are mirrored
  bool centred = false;      // aperture card, or paper loaded centred
};

struct ScanWindowPixels {
  int x = 0;
  int y = 0;
  int width = 0;
  int length = 0;
};

ScanWindowPixels ScanWindowFromSelection(const ScanWindowInput& input);

// The resolution the selection is measured at: the scan's, for aperture
// cards times the first reduction value over the second.
double ScanWindowResolution(int scanDpi, bool apertureCard, double firstReduction, double secondReduction);

// The option set's Y resolution: half the resolution with turbo resolution.
int ScanYResolution(int resolution, bool turbo);
