#include "batch/batch_log.h"

#include <vector>

#include "pf/afxwin.h"
#include "rastra_facade.h"

namespace qiv {

namespace {

// The longest error text asked for; a text the library cannot fit in this
// is taken as one that does not load.
constexpr unsigned kLongestErrorText = 1u << 16;
constexpr unsigned kFirstErrorBuffer = 256;

}  // namespace

CBatchLog::~CBatchLog() { delete m_dialog; }

void CBatchLog::Part(const std::string& text) {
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
  const std::string text = BatchErrorText(code);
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

std::string BatchErrorText(int code) {
  // Each text is fetched afresh into a buffer that grows until it fits, so
  // a long text is never cut and never replaced by the previous one.
  for (unsigned size = kFirstErrorBuffer; size <= kLongestErrorText; size *= 2) {
    std::vector<char> buffer(size, '\0');
    const int length = rastra::GetErrorDescription(buffer.data(), size, code);
    if (length > 0) return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return {};
}

}  // namespace qiv
