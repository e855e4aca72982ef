// qiv's command line: the table of options, the list of file arguments and
// the walk over the program's argument vector.
//
// A word that begins with '-' or '/' is an option, looked up without regard
// to case. An option of the table that takes an argument ("view", "print",
// "scan") takes the next word whole as its file, whatever that word holds
// (blanks, quotes, a path of any length). Unknown options, a known option as
// the last word, and every other word do nothing. Only "view" files are
// opened later; "print" and "scan" files are kept and not acted on.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pf/win_types.h"
#include "qiv_export.h"
#include "qiv_ids.h"

namespace qiv {

// The commands that command-line options stand for.
enum CommandLineCommand : UINT {
  kCommandLineNone = 0,
  kCommandLinePrint = kFilePrint,  // 57607
  kCommandLineScan = kShowScan,    // 3081
  kCommandLineView = kFileOpen,    // 57601
};

struct CommandLineOption {
  std::string_view name;  // compared without regard to case
  CommandLineCommand command;
  int argumentCount;  // the option word itself counts as one
};

inline constexpr std::size_t kCommandLineOptionRows = 64;

// The 64 rows: "print", "scan" and "view", then empty rows (no name,
// command 0, count 0).
QIV_API const std::array<CommandLineOption, kCommandLineOptionRows>& CommandLineOptions();

// The first row whose name equals `word` without regard to case; an empty
// word meets the first empty row. None when no row matches.
QIV_API std::optional<CommandLineOption> FindCommandLineOption(std::string_view word);

struct ArgumentEntry {
  CommandLineCommand command = kCommandLineNone;
  std::string fileName;
};

// The file arguments in their order, at most 64.
class QIV_API CArgumentList {
 public:
  static constexpr std::size_t kMaxEntries = 64;

  // Appends an entry; false, and nothing stored, once 64 entries are held.
  bool Add(CommandLineCommand command, std::string fileName);
  // The entry at the read cursor, advancing it; null after the last.
  const ArgumentEntry* Next();
  // Puts the read cursor back on the first entry.
  void Reset() { m_cursor = 0; }
  std::size_t GetCount() const { return m_entries.size(); }

 private:
  std::vector<ArgumentEntry> m_entries;
  std::size_t m_cursor = 0;
};

// Walks argv[1] to argv[argc - 1] (argv[0] is the program) and adds each
// option's file to `list`. Null words are skipped.
QIV_API void ParseCommandLine(int argc, const char* const* argv, CArgumentList* list);

}  // namespace qiv
