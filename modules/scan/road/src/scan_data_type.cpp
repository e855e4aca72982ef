/*
 * Maps a scan mode to the data type of its lines; an unlisted mode gives kLineDataNone.
 */
#include "scan_data_type.h"

#include "scan_mode_id.h"

ScanLineDataType DataTypeOfScanMode(int scanMode) {
  // Relies on the bilevel modes being numbered consecutively.
  if (scanMode >= kScanModeBwThreshold && scanMode <= kScanModeBwPhotoAdaptive) return kLineDataBilevel;
  switch (scanMode) {
    case kScanModeGreyTone: return kLineDataGrey;
    case kScanModeRgbColour: return kLineDataRgb;
    case kScanModeIndexedColour:
    case kScanModeLutColour: return kLineDataIndexed;
    default: return kLineDataNone;
  }
}
