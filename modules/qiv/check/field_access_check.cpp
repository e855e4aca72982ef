// The check that qiv's classes keep their state: it reads every source and
// header under a folder and reports each member access `->m_x` or `.m_x`
// through another object (an access through `this->` is the object's own).
// The framework's command-update record hands its command id over only as
// the field `m_nID`, which the update handlers of command ranges read.
// Prints one line per finding, `file:line: text`, and exits 1 when it found
// any, 2 when the folder cannot be read.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

namespace {

bool IsSource(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp";
}

// The accesses of another object's field on one line of code.
int CountForeignAccesses(const std::string& line) {
  static const std::regex kAccess(R"((->|\.)(m_[A-Za-z]\w*))");
  int count = 0;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kAccess); it != std::sregex_iterator(); ++it) {
    const std::size_t at = static_cast<std::size_t>(it->position(0));
    const bool own = (*it)[1] == "->" && at >= 4 && line.compare(at - 4, 4, "this") == 0;
    if (!own && (*it)[2] != "m_nID") ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: field_access_check <folder>\n";
    return 2;
  }
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(argv[1], error);
  if (error) {
    std::cerr << argv[1] << ": " << error.message() << "\n";
    return 2;
  }
  int findings = 0;
  for (const auto& entry : walk) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (CountForeignAccesses(line) == 0) continue;
      std::cout << entry.path().string() << ":" << number << ": " << line << "\n";
      ++findings;
    }
  }
  std::cout << findings << " access(es) of another object's field\n";
  return findings == 0 ? 0 : 1;
}
