// A batch scan as the control runs it: the counter and the active flag, the
// batch log, and the opening of each sheet's output file (named by counter
// or from the aperture card's Hollerith code) with the operator's questions.
#pragma once

#include <string>

#include "batch_scan_log.h"
#include "scan_batch_file.h"

class CScanCtrl;

class CScanCtrlBatch : private CBatchFileOwner {
 public:
  explicit CScanCtrlBatch(CScanCtrl& ctrl) : m_ctrl(ctrl) {}

  // The counter from "Batch file count from", the log named and opened
  // (with "Log to file"); the batch is active.
  void Start();
  // An active batch ends: 1; 0 when none was active.
  int End();
  // Names and creates the next sheet's file; 0 when the batch stops.
  int OpenNextFile();
  void CountSheet() { ++m_counter; }
  int GetCounter() const { return m_counter; }
  int IsActive() const { return m_active; }
  bool IsLogging() const;
  CBatchScanLog& Log() { return m_log; }
  // The sheet's settings from the preferences.
  BatchFileSettings Settings() const;

 private:
  // CBatchFileOwner.
  bool ReadHollerith(std::string& text) override;
  std::string FormatText(int stringId, const std::string& argument) override;
  bool AskWarning(const std::string& text) override;
  bool FileExists(const std::string& path) override;
  bool CreateOutputFile(const std::string& path, int format) override;
  void LogColumn(int column, const std::string& text) override;

  CScanCtrl& m_ctrl;
  CBatchScanLog m_log;
  int m_counter = 1;
  int m_active = 0;
};
