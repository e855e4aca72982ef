// Path helpers for paths with either separator, and the lookup of a file
// without regard to case.
#include "pf/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace {

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Length of a drive prefix ("C:"), or 0.
size_t DrivePrefixLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    return 2;
  }
  return 0;
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

std::string_view FileNameOf(std::string_view path) {
  const size_t sep = LastSeparator(path);
  return path.substr(sep == std::string_view::npos ? DrivePrefixLength(path) : sep + 1);
}

// Position of the '.' that starts the extension of a file name, or npos.
size_t ExtensionDot(std::string_view name) {
  if (name == "." || name == "..") return std::string_view::npos;
  return name.rfind('.');
}

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// `part` appended to a POSIX path that may be empty (the current folder).
std::string Append(const std::string& base, std::string_view part) {
  std::string result = base;
  if (!result.empty() && result.back() != '/') result += '/';
  result += part;
  return result;
}

bool EntryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` (empty: the current folder) whose name equals `part`
// without regard to case; the first in byte order when several do. Empty
// when there is none.
std::string FindEntryNoCase(const std::string& folder, std::string_view part) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (EqualNoCase(candidate, part) && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}

}  // namespace

std::string PfPathFolder(const char* path) {
  const std::string_view p = View(path);
  const size_t drive = DrivePrefixLength(p);
  const size_t sep = LastSeparator(p);
  if (sep == std::string_view::npos) return std::string(p.substr(0, drive));
  // A separator right at the start (after a drive) is the root and stays.
  if (sep == drive) return std::string(p.substr(0, sep + 1));
  return std::string(p.substr(0, sep));
}

std::string PfPathFileName(const char* path) { return std::string(FileNameOf(View(path))); }

std::string PfPathFileTitle(const char* path) {
  const std::string_view name = FileNameOf(View(path));
  return std::string(name.substr(0, ExtensionDot(name)));
}

std::string PfPathExtension(const char* path) {
  const std::string_view name = FileNameOf(View(path));
  const size_t dot = ExtensionDot(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string PfPathJoin(const char* folder, const char* name) {
  const std::string_view f = View(folder);
  std::string_view n = View(name);
  if (f.empty()) return std::string(n);
  while (!n.empty() && PfIsPathSeparator(n.front())) n.remove_prefix(1);
  std::string result(f);
  if (n.empty()) return result;
  if (!PfIsPathSeparator(result.back())) result += '/';
  result += n;
  return result;
}

std::string PfPathToPosix(const char* path) {
  const std::string_view p = View(path);
  std::string result(p.substr(DrivePrefixLength(p)));
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string PfFindFileNoCase(const char* folder, const char* name) {
  const std::string relative = PfPathToPosix(name);
  std::string result = PfPathToPosix(folder);
  if (result.empty() && !relative.empty() && relative.front() == '/') result.assign(1, '/');

  bool named = false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string_view part = std::string_view(relative).substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    named = true;
    if (part == "..") {
      result = Append(result, part);
      continue;
    }
    std::string exact = Append(result, part);
    if (EntryExists(exact)) {
      result = std::move(exact);
      continue;
    }
    const std::string found = FindEntryNoCase(result, part);
    if (found.empty()) return {};
    result = Append(result, found);
  }
  // ".." parts were taken as written; the whole path must exist.
  if (!named || !EntryExists(result)) return {};
  return result;
}
