/*
 * Works out the scan window in pixels from the selection, and the resolutions that go with it.
 */
#include "scan_window_area.h"

ScanWindowPixels ScanWindowFromSelection(const ScanWindowInput& in) {
  LONG left = in.selection.left;
  LONG right = in.selection.right;
  if (in.flip) {
    const LONG t = in.scanWidthPixels;
    // Mirrors the selection across the scan width: at width 1000, 100 to 300 becomes 700 to 900.
    left = t - in.selection.right;
    right = t - in.selection.left;
  }
  ScanWindowPixels window;
  // Centred windows give the offset between the two middles: 700 to 900 at width 1000 gives 300.
  window.x = in.centred ? (left + right - in.scanWidthPixels) / 2 : left;
  window.y = in.selection.top;
  window.width = right - left;
  window.length = in.selection.bottom - in.selection.top;
  return window;
}

double ScanWindowResolution(int scanDpi, bool apertureCard, double firstReduction, double secondReduction) {
  if (!apertureCard || secondReduction == 0) return scanDpi;
  // For example, 400 dpi with reductions 15 and 30 gives 200.
  return scanDpi * firstReduction / secondReduction;
}

int ScanYResolution(int resolution, bool turbo) { return turbo ? resolution / 2 : resolution; }
