// What the batch scan log records and in which form: the log choices of the
// preferences, kept by the preferences record and shown by its Log page.
#pragma once

enum LogFileFormat : int { kLogFull = 0, kLogAbbreviated = 1 };

// Each flag is 1 when the log records its columns: the resolution, the
// paper (name, width, length, reduction), the image format, the file name,
// the file size, an aperture card's Hollerith data, the scan mode and the
// adjustments (invert, mirror, rotation and the option page's own).
struct BatchLogChoices {
  int m_nLogDpi = 1;
  int m_nLogPaperSize = 0;
  int m_nLogImageFormat = 1;
  int m_nLogFileName = 0;
  int m_nLogFileSize = 0;
  int m_nLogHollerithCodes = 0;
  int m_nLogScanMode = 1;
  int m_nLogScanAdjustments = 1;
  int m_nLogFileFormat = kLogFull;
};
