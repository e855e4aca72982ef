// What changed in a LUT editor, as its OnLutChanged reports it to the views.
#pragma once

// What changed, as OnLutChanged reports it.
enum LutChangeKind : int {
  kLutChangeFlags = 0,    // selection or protection flags; the entries did not change
  kLutChangeCurrent = 1,  // the current entry
  kLutChangeWhole = 2,    // the LUT or the colour list as a whole
};
