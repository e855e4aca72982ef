// qiv's command-line options and file arguments.
#include "startup/command_line.h"

#include <strings.h>

#include <utility>

namespace qiv {

namespace {

// Turns the argument vector into a list of commands with their files. ParseCommandLine strips the
// leading '-' or '/', looks the rest up in a fixed table and appends the following word through
// Add. The list is then read in the same order through Next, whose cursor is separate from the
// entries, so adding does not move it.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

bool IsOptionWord(std::string_view word) { return !word.empty() && (word[0] == '-' || word[0] == '/'); }

}  // namespace

const std::array<CommandLineOption, kCommandLineOptionRows>& CommandLineOptions() {
  static const std::array<CommandLineOption, kCommandLineOptionRows> rows = {{
      {"print", kCommandLinePrint, 2},
      {"scan", kCommandLineScan, 2},
      {"view", kCommandLineView, 2},
  }};
  return rows;
}

std::optional<CommandLineOption> FindCommandLineOption(std::string_view word) {
  for (const CommandLineOption& row : CommandLineOptions()) {
    if (EqualNoCase(row.name, word)) return row;
  }
  return std::nullopt;
}

bool CArgumentList::Add(CommandLineCommand command, std::string fileName) {
  if (m_entries.size() >= kMaxEntries) return false;
  m_entries.push_back({command, std::move(fileName)});
  return true;
}

const ArgumentEntry* CArgumentList::Next() {
  if (m_cursor >= m_entries.size()) return nullptr;
  return &m_entries[m_cursor++];
}

void ParseCommandLine(int argc, const char* const* argv, CArgumentList* list) {
  if (!argv || !list) return;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || !IsOptionWord(argv[i])) continue;
    const std::optional<CommandLineOption> option = FindCommandLineOption(argv[i] + 1);
    // The count test also turns away the table's empty rows: a lone "-" leaves an empty word,
    // which matches the first empty row with its count of 0.
    if (option && option->argumentCount > 1 && i + 1 < argc && argv[i + 1]) {
      list->Add(option->command, argv[i + 1]);
      ++i;  // the file is not read as a word of its own
    }
  }
}

}  // namespace qiv
