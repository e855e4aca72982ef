// The scan modes of the settings page, the scan panel, the option pages, the
// presets and the batch log; their display texts are the strings of the same
// numbers.
#pragma once

enum ScanModeId : int {
  kScanModeNone = -1,
  kScanModeBwThreshold = 1000,
  kScanModeBwPhoto = 1001,  // a grey tone scan dithered to black and white
  kScanModeBwAdaptive = 1002,
  kScanModeBwAdaptiveBackground = 1003,  // adaptive with background suppression
  kScanModeBwGreyAdaptive = 1004,
  kScanModeBwPhotoAdaptive = 1005,
  kScanModeGreyTone = 1006,
  kScanModeRgbColour = 1007,
  kScanModeIndexedColour = 1008,
  kScanModeLutColour = 1009,
};
