// Input: the words of a command line, each ending in a zero byte (the last
// one may lack it). The walk must keep at most 64 entries, each a known
// command with the whole word that followed a matching option word, in the
// order of the words.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool TakesFile(const std::string& word) {
  if (word.empty() || (word[0] != '-' && word[0] != '/')) return false;
  const char* name = word.c_str() + 1;
  return strcasecmp(name, "view") == 0 || strcasecmp(name, "print") == 0 || strcasecmp(name, "scan") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"qiv"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());

  qiv::CArgumentList list;
  qiv::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &list);

  // The same walk, written out: the entries expected.
  std::vector<std::string> expected;
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    if (TakesFile(words[i])) expected.push_back(words[++i]);
  }
  if (expected.size() > qiv::CArgumentList::kMaxEntries) expected.resize(qiv::CArgumentList::kMaxEntries);
  Check(list.GetCount() == expected.size());
  for (const std::string& file : expected) {
    const qiv::ArgumentEntry* entry = list.Next();
    Check(entry && entry->fileName == file);
    Check(entry->command == qiv::kCommandLineView || entry->command == qiv::kCommandLinePrint ||
          entry->command == qiv::kCommandLineScan);
  }
  Check(list.Next() == nullptr);
  return 0;
}
