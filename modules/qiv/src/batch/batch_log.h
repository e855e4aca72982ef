// The log of one batch run: the image library's log window, written with
// qiv's log texts, the library's error texts and the two counters.
#pragma once

#include <string>

#include "rastra_cflogdialog.h"
#include "rastra_errorstatus.h"

namespace qiv {

// String-table ids of the batch log texts.
enum BatchLogText : unsigned {
  kLogConvertStarted = 6000,
  kLogOpening = 6002,
  kLogOk = 6003,
  kLogConverting = 6004,
  kLogPrinting = 6005,
  kLogFilesTried = 6006,
  kLogFilesSucceeded = 6007,
};

class CBatchLog {
 public:
  // Takes the log window the library made; deletes it with itself.
  explicit CBatchLog(CFLogDialog* dialog) : m_dialog(dialog) {}
  ~CBatchLog();
  CBatchLog(const CBatchLog&) = delete;
  CBatchLog& operator=(const CBatchLog&) = delete;

  CFLogDialog* Dialog() const { return m_dialog; }
  // A text that stays open at the end of the current line, and one that
  // ends it.
  void Part(const std::string& text);
  void Line(const std::string& text);
  // The string-table text `id` as a part or a line; nothing when it does
  // not load.
  void PartText(unsigned id);
  void LineText(unsigned id);
  // The library's text of error `code` as a line; its number when the text
  // does not load.
  void ErrorLine(int code);
  // The two closing lines: each counter in decimal followed by its text.
  void Counts(int tried, int succeeded);
  bool IsAborted() const { return m_dialog->IsAborted() != 0; }

 private:
  CFLogDialog* m_dialog;
};

// The string-table text `id` of qiv; empty when it does not load.
std::string BatchLogString(unsigned id);

}  // namespace qiv
