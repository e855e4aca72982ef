// The batch scan log: during a batch the control fills one record of 35
// columns per scanned file and appends it to a text file, in the full form
// (a "title: value" line per filled column between start and end banners)
// or in the abbreviated form (one comma-separated line per record under a
// line of column titles). Every operation opens the file, appends and closes
// it again, so other programs may read the log while a batch runs.
#pragma once

#include <array>
#include <string>

#include "pf/cstring.h"
#include "pf/win_types.h"

// The log's columns, in the order they are written.
enum BatchLogColumn : int {
  kLogDate = 0,
  kLogTime = 1,
  kLogFileName = 2,
  kLogFileSize = 3,
  kLogFileStatus = 4,
  kLogScanStatus = 5,
  kLogImageFormat = 6,
  kLogScanMode = 7,
  kLogDpi = 8,
  kLogInvert = 9,
  kLogMirror = 10,
  kLogRotation = 11,
  kLogPaperName = 12,
  kLogPaperWidth = 13,
  kLogPaperLength = 14,
  kLogBlurFilter = 15,
  kLogSharpnessFilter = 16,
  kLogBrightness = 17,
  kLogContrast = 18,
  kLogSaturation = 19,
  kLogLightness = 20,
  kLogBalanceRed = 21,
  kLogBalanceGreen = 22,
  kLogBalanceBlue = 23,
  kLogDespeckleFilter = 24,
  kLogHoleFillingFilter = 25,
  kLogThresholdMethod = 26,
  kLogThresholdLevel = 27,
  kLogAdaptiveLevel = 28,
  kLogBackgroundLevel = 29,
  kLogGammaCurve = 30,
  kLogLutMethod = 31,
  kLogLutColors = 32,
  kLogHollerithData = 33,
  kLogReductionFactor = 34,
  kLogColumnCount = 35,
};

class CBatchScanLog {
 public:
  CBatchScanLog();

  void SetFileName(LPCSTR fileName) { m_strFileName = fileName; }
  const CString& GetFileName() const { return m_strFileName; }
  // TRUE: the full form; FALSE: the abbreviated form.
  void SetFullForm(BOOL fullForm) { m_bFullForm = fullForm; }
  BOOL IsFullForm() const { return m_bFullForm; }

  // The column's text; an index outside the columns is ignored.
  void SetEntry(int index, LPCSTR text);
  void SetEntryNumber(int index, int number);
  void Clear();

  // Each returns TRUE when written, FALSE when the file could not be opened
  // or written (after a warning naming the file).
  BOOL WriteHeader();
  BOOL WriteFooter();
  // The entries are emptied once the record is written, kept otherwise.
  BOOL WriteRecord();

 private:
  std::string FullRecord() const;
  std::string AbbreviatedRecord();
  std::string TitleLine() const;
  // Appends `text` (built once the file is open, from `compose`, which is
  // told whether the file was empty); FALSE after the warning.
  template <typename Compose>
  BOOL Append(Compose compose);
  void WarnCannotOpen() const;

  CString m_strFileName;
  BOOL m_bFullForm = TRUE;
  std::array<std::string, kLogColumnCount> m_entries;
};
