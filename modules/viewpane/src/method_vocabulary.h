// The viewer's method numbers (ViewerMethodId) and the names a host asks
// TranslateMethod for. Each number owns two bits in the availability flags:
// the command can be used now, and the command is on now. Numbers 1 to 17
// and 40 are also UiMode values that select a tool.
#pragma once

#include <cstdint>
#include <span>

enum ViewerMethodId : std::int32_t {
  kToolsMove = 1,
  kToolsZoomSelect = 2,
  kToolsZoomIn = 3,
  kToolsZoomOut = 4,
  kToolsRotate = 5,
  kToolsMeasure = 7,
  kToolsSelect = 8,
  kToolsPickColor = 9,
  kToolsPickLutColor = 10,  // also "Tools lut select current"
  kToolsLutInsert = 11,
  kToolsLutRemove = 12,
  kToolsLutProtect = 13,
  kToolsLutMerge = 14,
  kToolsSpot = 15,
  kCopyToolMove = 16,
  kCopyToolMeasure = 17,
  kFileNew = 18,
  kFileOpen = 19,
  kFileSave = 20,
  kFileSaveAs = 21,
  kFileClose = 22,
  kFilePrint = 23,
  kFilePrintSetup = 24,
  kImageSpeckleFilter = 25,
  kImageSizeFilter = 26,
  kViewFlip = 27,
  kViewRotate = 28,
  kViewMove = 29,
  kViewScale = 30,
  kViewCrop = 31,
  kViewAlign = 32,
  kViewScaleExtent = 33,
  kViewScaleClear = 34,
  kViewGraytone = 35,
  kViewStretch = 36,
  kViewThreshold = 37,
  kViewCountColors = 38,
  kViewNamed = 39,
  kViewOutlook = 40,
  kViewZoomIn = 41,
  kViewZoomOut = 42,
  kLutEnable = 43,
  kLutCreate = 44,
  kLutInsertColor = 45,
  kLutClearSelection = 46,
  kLutDeleteColor = 47,
  kLutInvertSelection = 48,
  kLutAddSpot = 49,
  kLutApplySpot = 50,
  kAdjustRgb = 51,
  kAdjustHsv = 52,
  kAdjustCb = 53,
  kAdjustGamma = 54,
  kColorInvert = 55,
  kDecreaseColors8Bit = 56,
  kFlagFlipX = 57,
  kFlagFlipY = 58,
  kImageShown = 59,  // unnamed: available while an image is attached
  kVectorNew = 60,
  kFlagKeepInside = 62,
  kScrollBars = 63,  // unnamed: active while the control shows its scroll bars
  kFlagViewGrid = 64,
  kFlagD1 = 65,
  kFlagLutBlinking = 66,
  kFlagCropFile = 69,
  kFlagSelect = 70,
};

// The highest method number that owns bits in the availability flags.
constexpr std::int32_t kLastMethodId = 71;
// SetFlag takes only these numbers.
constexpr std::int32_t kFirstSettableFlag = kFlagKeepInside;
constexpr std::int32_t kLastSettableFlag = kFlagSelect;

struct MethodName {
  const char* name;
  ViewerMethodId id;
};

// The whole table, in its order (65 names for 64 numbers).
std::span<const MethodName> MethodNames();
// The number of the first name equal to `name`, byte for byte and case
// sensitive; 0 for null, the empty string and any other text.
std::int32_t TranslateMethodName(const char* name);
