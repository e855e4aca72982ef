/*
 * Turns the command names a host uses into method numbers by searching one constant table from the
 * top. TranslateMethodName answers for a single name and MethodNames hands out the same table, so
 * a listing and a lookup cannot disagree.
 */
#include "method_vocabulary.h"

#include <cstring>

namespace {
// Two names lead to number 10, "Tools pick lut color" and "Tools lut select current", so a search
// by number can hit more than once. Numbers 59 and 63 have no entry and cannot be reached by name.
constexpr MethodName kNames[] = {
    {"Tools move", kToolsMove},
    {"Tools zoom select", kToolsZoomSelect},
    {"Tools zoom in", kToolsZoomIn},
    {"Tools zoom out", kToolsZoomOut},
    {"Tools rotate", kToolsRotate},
    {"Tools measure", kToolsMeasure},
    {"Tools select", kToolsSelect},
    {"Tools pick color", kToolsPickColor},
    {"Tools pick lut color", kToolsPickLutColor},
    {"Tools lut select current", kToolsPickLutColor},
    {"Tools lut insert", kToolsLutInsert},
    {"Tools lut remove", kToolsLutRemove},
    {"Tools lut protect", kToolsLutProtect},
    {"Tools lut merge", kToolsLutMerge},
    {"Tools spot", kToolsSpot},
    {"Copy tool move", kCopyToolMove},
    {"Copy tool measure", kCopyToolMeasure},
    {"File new", kFileNew},
    {"File open", kFileOpen},
    {"File save", kFileSave},
    {"File save as", kFileSaveAs},
    {"File close", kFileClose},
    {"File print", kFilePrint},
    {"File print setup", kFilePrintSetup},
    {"Image speckle filter", kImageSpeckleFilter},
    {"Image size filter", kImageSizeFilter},
    {"View flip", kViewFlip},
    {"View rotate", kViewRotate},
    {"View move", kViewMove},
    {"View scale", kViewScale},
    {"View crop", kViewCrop},
    {"View align", kViewAlign},
    {"View scale extent", kViewScaleExtent},
    {"View scale clear", kViewScaleClear},
    {"View graytone", kViewGraytone},
    {"View stretch", kViewStretch},
    {"View threshold", kViewThreshold},
    {"View count colors", kViewCountColors},
    {"View named", kViewNamed},
    {"View outlook", kViewOutlook},
    {"View zoom in", kViewZoomIn},
    {"View zoom out", kViewZoomOut},
    {"Lut enable", kLutEnable},
    {"Lut create", kLutCreate},
    {"Lut insert color", kLutInsertColor},
    {"Lut clear selection", kLutClearSelection},
    {"Lut delete color", kLutDeleteColor},
    {"Lut invert selection", kLutInvertSelection},
    {"Lut add spot", kLutAddSpot},
    {"Lut apply spot", kLutApplySpot},
    {"Adjust RGB", kAdjustRgb},
    {"Adjust HSV", kAdjustHsv},
    {"Adjust CB", kAdjustCb},
    {"Adjust Gamma", kAdjustGamma},
    {"Color invert", kColorInvert},
    {"Decrease colors 8-bit", kDecreaseColors8Bit},
    {"Flag flip x", kFlagFlipX},
    {"Flag flip y", kFlagFlipY},
    {"Vector new", kVectorNew},
    {"Flag keep inside", kFlagKeepInside},
    {"Flag view grid", kFlagViewGrid},
    {"UIM_FLAG_D1", kFlagD1},
    {"Flag lut blinking", kFlagLutBlinking},
    {"Flag crop file", kFlagCropFile},
    {"Flag select", kFlagSelect},
};
}  // namespace

// The span points into the constant table, which lives as long as the program, so a caller may
// keep it.
std::span<const MethodName> MethodNames() { return kNames; }

std::int32_t TranslateMethodName(const char* name) {
  if (!name) return 0;
  // "View crop" gives 31, while "view crop" matches no entry.
  for (const MethodName& entry : kNames)
    if (std::strcmp(entry.name, name) == 0) return entry.id;
  // No entry uses 0, so it can stand for an unknown name. MethodFlags does accept 0 as an id, with
  // bits 0 and 1, so the result needs a test before it is used there.
  return 0;
}
