/*
 * Turns strings, string-table ids, error codes and counters into text for the log window.
 * Everything ends up in Part, which leaves the line open, or Line, which ends it, so a line is
 * built from parts and closed by one Line.
 */
#include "batch/batch_log.h"

#include "app/library_error_text.h"
#include "pf/afxwin.h"

namespace qiv {

CBatchLog::~CBatchLog() { delete m_dialog; }

void CBatchLog::Part(const std::string& text) {
  // The copy supplies a writable buffer, so the caller's string stays untouched.
  std::string copy = text;
  m_dialog->Write(copy.data());
}

void CBatchLog::Line(const std::string& text) {
  std::string copy = text;
  m_dialog->WriteLine(copy.data());
}

void CBatchLog::PartText(unsigned id) {
  CString text;
  if (PfAfxLoadString(id, &text, PfThisModule())) Part(static_cast<LPCSTR>(text));
}

void CBatchLog::LineText(unsigned id) {
  CString text;
  if (PfAfxLoadString(id, &text, PfThisModule())) Line(static_cast<LPCSTR>(text));
}

void CBatchLog::ErrorLine(int code) {
  const std::string text = ImageLibraryErrorText(code);
  // An error 17 without a text is logged as "17".
  Line(text.empty() ? std::to_string(code) : text);
}

void CBatchLog::Counts(int tried, int succeeded) {
  Part(std::to_string(tried));
  LineText(kLogFilesTried);
  Part(std::to_string(succeeded));
  LineText(kLogFilesSucceeded);
}

std::string BatchLogString(unsigned id) {
  CString text;
  if (!PfAfxLoadString(id, &text, PfThisModule())) return {};
  return static_cast<LPCSTR>(text);
}

}  // namespace qiv
