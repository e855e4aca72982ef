// The table of open files and the share-mode rule between two opens.
#include "file_sharing.h"

#include <mutex>
#include <unordered_map>

#include "pf/file_io.h"

namespace pf_files {
namespace {

struct Entry {
  FileIdentity file;
  OpenMode mode;
};

struct OpenTable {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, Entry> entries;
  std::uint64_t next = 1;
};

OpenTable& Table() {
  // Never destroyed: handles may still close while the process ends.
  static OpenTable* table = new OpenTable;
  return *table;
}

// Each side must share what the other side uses. An open without data
// access takes no part in sharing.
bool Compatible(OpenMode a, OpenMode b) {
  if (a.access == 0 || b.access == 0) return true;
  auto allows = [](OpenMode user, OpenMode sharer) {
    if ((user.access & GENERIC_READ) && !(sharer.share & FILE_SHARE_READ)) return false;
    if ((user.access & GENERIC_WRITE) && !(sharer.share & FILE_SHARE_WRITE)) return false;
    return true;
  };
  return allows(a, b) && allows(b, a);
}

}  // namespace

std::uint64_t EnterOpen(const FileIdentity& file, OpenMode mode) {
  OpenTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  for (const auto& [token, entry] : table.entries) {
    if (entry.file == file && !Compatible(entry.mode, mode)) return 0;
  }
  const std::uint64_t token = table.next++;
  table.entries.emplace(token, Entry{file, mode});
  return token;
}

void ForgetOpen(std::uint64_t token) {
  OpenTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  table.entries.erase(token);
}

bool OpensShareDeletion(const FileIdentity& file) {
  OpenTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  for (const auto& [token, entry] : table.entries) {
    if (entry.file == file && !(entry.mode.share & FILE_SHARE_DELETE)) return false;
  }
  return true;
}

}  // namespace pf_files
