// The filters of the scan control's read pipe, in the order they are added
// (the pipe runs them in its own order): from the settings of the coming
// prescan, pre-step or scan to a list, then onto a pipe.
#pragma once

#include <vector>

#include "rastra_cfpipe.h"
#include "scan_mode_id.h"

class CFSpeckleFilter;

// Above this resolution the lines are scaled horizontally to it.
constexpr int kHighestNativeDpi = 1680;

// What decides the filters of a read pipe.
struct ReadPipeRequest {
  bool beforeAutoScan = false;   // group stGrBeforeAutoScan: no filters at all
  bool scanGroup = false;        // group stGrScan or stGrBeforeScan
  bool beforePrescan = false;    // group stGrBeforePrescan
  bool mirror = false;
  bool mirrorInverted = false;   // an aperture-card scanner of card type 0
  int rotation = 0;              // thousandths of a degree
  int paperWidth = 0;            // the preview paper, pixels
  int paperLength = 0;           // 0 when unknown
  int panelScanMode = 0;
  bool speckle = false;          // despeckling or hole filling asked for
  bool scanWindow = false;
  bool printerOutput = false;    // an output device exists and the destination is the printer
  int printerScaleDen = 0;       // the third and fourth value of the output's GetScaling
  int printerScaleNum = 0;
  bool alignment = false;
  int alignmentAngle = 0;
  int resolution = 0;
  double cardReduction = 1;      // the second reduction value of an aperture-card scanner, else 1
  bool turbo = false;
};

enum class ReadPipeFilter {
  kMirror,
  kRotate,          // value a: angle, b: lines
  kSpy,             // the preview's callback right behind the rotation
  kDither,
  kSpeckle,
  kPrinterScale,    // x = y = percent
  kFit,             // a: width, b: length
  kAlignment,       // a: angle, b: width, c: length
  kResolutionScale, // x percent, y 100
  kCardReduction,   // x = y = percent
  kTurboResolution,
};

struct ReadPipeFilterStep {
  ReadPipeFilter filter;
  int a = 0;
  int b = 0;
  int c = 0;
  double x = 0;
  double y = 0;
};

std::vector<ReadPipeFilterStep> PlanReadPipeFilters(const ReadPipeRequest& request);

// How the lines of a fit filter are filled up.
struct FitFill {
  bool indexed = false;  // a palette: `index` (also grey); else white RGB
  unsigned char index = 255;
};
// With a palette for data types 64 and 128 the entry of the largest red +
// green + blue (the first of them), for other palette types 255; without a
// palette white.
FitFill FitFillOf(const CIPalette* palette, int dataType);

// What the pipe's spy filter calls on the read thread.
struct ReadPipeSpy {
  void* user = nullptr;
  void (*callback)(void*, CIImageData*, int) = nullptr;
};

// Adds the planned filters to the pipe in order; the speckle filter's new
// handle goes to `speckle` (the caller deleted the old one). False when the
// pipe refused one.
bool AddReadPipeFilters(CFPipe& pipe, const std::vector<ReadPipeFilterStep>& steps, CIPalette* palette,
                        const FitFill& fill, const ReadPipeSpy& spy, CFSpeckleFilter** speckle);
