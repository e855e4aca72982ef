// The stored settings of the SCSI Xpress printer ("XpressOptions") and the
// values they take: the standard output device hands them to the core's
// Xpress driver, the Xpress dialogs let the operator choose them.
#pragma once

#include "rastra_storedvalue.h"

// Plot modes ("PrintMode"), named by the captions of their radios. Modes 0,
// 1, 10 and 11 do not exist; 12 and 13 print at the high resolution, the
// others at the standard one.
enum CIXpressPlotMode : int {
  CI_XPRESS_MODE_UNI_STANDARD = 2,
  CI_XPRESS_MODE_BI_STANDARD = 3,
  CI_XPRESS_MODE_UNI_2_PASSES = 4,
  CI_XPRESS_MODE_BI_2_PASSES = 5,
  CI_XPRESS_MODE_UNI_DOUBLE_SPEED_2_PASSES = 6,
  CI_XPRESS_MODE_BI_DOUBLE_SPEED_2_PASSES = 7,
  CI_XPRESS_MODE_UNI_4_PASSES = 8,
  CI_XPRESS_MODE_BI_4_PASSES = 9,
  CI_XPRESS_MODE_UNI_HIGH_RES_4_PASSES = 12,
  CI_XPRESS_MODE_BI_HIGH_RES_4_PASSES = 13,
};

// Output resolutions ("Resolution"), dots per inch.
enum CIXpressResolutionValue : int {
  CI_XPRESS_RES_STANDARD = 360,
  CI_XPRESS_RES_HIGH = 720,
};

struct CIXpressRollKey {
  static constexpr const char* kSection = "XpressOptions";
  static constexpr const char* kKey = "Roll";
  static constexpr int kDefault = 0;  // the printer chooses the roll
};
struct CIXpressPositionKey {
  static constexpr const char* kSection = "XpressOptions";
  static constexpr const char* kKey = "Position";
  static constexpr int kDefault = -1;  // left
};
struct CIXpressPrintModeKey {
  static constexpr const char* kSection = "XpressOptions";
  static constexpr const char* kKey = "PrintMode";
  static constexpr int kDefault = CI_XPRESS_MODE_UNI_4_PASSES;
};
struct CIXpressResolutionKey {
  static constexpr const char* kSection = "XpressOptions";
  static constexpr const char* kKey = "Resolution";
  static constexpr int kDefault = CI_XPRESS_RES_STANDARD;
};
using CIXpressRoll = CIStoredValue<CIXpressRollKey>;
using CIXpressPosition = CIStoredValue<CIXpressPositionKey>;
using CIXpressPrintMode = CIStoredValue<CIXpressPrintModeKey>;
using CIXpressResolution = CIStoredValue<CIXpressResolutionKey>;
