/*
 * Collects the texts of one scan record by column and appends them to a log file that is opened
 * and closed again for each write. WriteHeader, WriteRecord and WriteFooter each pass Append a
 * function that composes the text once the file is open. m_bFullForm chooses between titled lines
 * framed by banners and one comma-separated line per record. The entries are shared by the setters
 * and the record writers, and are cleared after a successful WriteRecord.
 */
#include "batch_scan_log.h"

#include <time.h>

#include <cstdio>

#include "batch_log_text.h"
#include "batch_scan_log_resource.h"
#include "pf/afxwin.h"
#include "pf/cfile.h"
#include "pf/clock.h"
#include "scan_text.h"

namespace {

static_assert(IDS_LOG_TITLE_REDUCTION_FACTOR - IDS_LOG_TITLE_DATE == kLogColumnCount - 1,
              "the column titles are numbered in column order");

constexpr const char* kBanner = "********";
constexpr const char* kRecordEnd = "----------------------------------------\n";

bool IsColumn(int index) { return index >= 0 && index < kLogColumnCount; }

// Adds the column index to the id of the first title, so the title strings must keep the order of
// the columns.
std::string ColumnTitle(int column) { return LoadScanText(IDS_LOG_TITLE_DATE + column); }

SYSTEMTIME Now() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now;
}

}  // namespace

CBatchScanLog::CBatchScanLog() {
  // The times of the log are local times.
  tzset();
}

// An index outside the columns is ignored; a null text empties the entry.
void CBatchScanLog::SetEntry(int index, LPCSTR text) {
  if (IsColumn(index)) m_entries[index] = text ? text : "";
}

void CBatchScanLog::SetEntryNumber(int index, int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  SetEntry(index, text);
}

void CBatchScanLog::Clear() {
  for (std::string& entry : m_entries) entry.clear();
}

void CBatchScanLog::WarnCannotOpen() const {
  CString format;
  format.LoadString(IDS_LOG_CANNOT_OPEN);
  CString message;
  const LPCSTR names[] = {m_strFileName};
  AfxFormatStrings(message, format, names, 1);
  AfxMessageBox(message, MB_OK | MB_ICONWARNING);
}

template <typename Compose>
BOOL CBatchScanLog::Append(Compose compose) {
  CFile file;
  // modeNoTruncate keeps the existing records when modeCreate meets a file that is already there.
  if (!file.Open(m_strFileName, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) {
    WarnCannotOpen();
    return FALSE;
  }
  try {
    // The end position is the file's length, so 0 marks a new or empty file.
    const bool empty = file.SeekToEnd() == 0;
    const std::string text = compose(empty);
    if (!text.empty()) file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
  } catch (CFileException&) {
    // A log that cannot take the text (a full disk) is reported as one that
    // cannot be opened: the batch goes on, the record is not lost silently.
    file.Abort();
    WarnCannotOpen();
    return FALSE;
  }
  return TRUE;
}

std::string CBatchScanLog::TitleLine() const {
  std::string line;
  for (int column = 0; column < kLogColumnCount; ++column) {
    if (column > 0) line += ',';
    line += CommaSeparatedField(ColumnTitle(column));
  }
  return line + '\n';
}

BOOL CBatchScanLog::WriteHeader() {
  return Append([this](bool empty) -> std::string {
    // The title line goes into an empty file only; otherwise the empty text makes Append write
    // nothing and still succeed.
    if (!m_bFullForm) return empty ? TitleLine() : std::string();
    return std::string("\n") + kBanner + "  " + LoadScanText(IDS_LOG_STARTED) +
           FormatLogTime(Now(), " %A, %B %d, %Y  %H:%M:%S") + "  " + kBanner + "\n";
  });
}

BOOL CBatchScanLog::WriteFooter() {
  if (!m_bFullForm) return TRUE;
  return Append([](bool) -> std::string {
    return std::string(kBanner) + "  " + LoadScanText(IDS_LOG_ENDED) +
           FormatLogTime(Now(), "   %A, %B %d, %Y  %H:%M:%S") + "  " + kBanner + "\n";
  });
}

std::string CBatchScanLog::FullRecord() const {
  std::string record;
  for (int column = 0; column < kLogColumnCount; ++column) {
    // Columns without a text leave no line in the full form, whereas the abbreviated form keeps
    // their commas.
    if (m_entries[column].empty()) continue;
    record += ColumnTitle(column) + ": " + m_entries[column] + "\n";
  }
  return record + kRecordEnd;
}

std::string CBatchScanLog::AbbreviatedRecord() {
  const SYSTEMTIME now = Now();
  // One reading of the clock serves both columns, so date and time cannot fall on different sides
  // of midnight. Texts set earlier for these two are replaced.
  m_entries[kLogDate] = FormatLogTime(now, "%x");
  m_entries[kLogTime] = FormatLogTime(now, "%X");
  std::string line;
  for (int column = 0; column < kLogColumnCount; ++column) {
    if (column > 0) line += ',';
    line += CommaSeparatedField(m_entries[column]);
  }
  return line + '\n';
}

BOOL CBatchScanLog::WriteRecord() {
  const BOOL written = Append([this](bool) { return m_bFullForm ? FullRecord() : AbbreviatedRecord(); });
  // After a failed write the entries stay, so the same record can be written again.
  if (written) Clear();
  return written;
}
