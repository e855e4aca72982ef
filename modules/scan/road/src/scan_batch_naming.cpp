/*
 * Builds the paths of batch files from a counter, from a card's text or from a numbered fallback,
 * and makes the folders they need. For cards, SplitCardTemplate separates the fixed folder from
 * the template, FillCardTemplate puts in the card's characters, CardPathInFolder joins the result
 * to the folder and CreateCardFolders makes what lies between. Characters from the card are
 * replaced before they enter a name, so a card cannot add a folder level of its own.
 */
#include "scan_batch_naming.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a name split at either separator, empty parts dropped.
std::vector<std::string> SplitParts(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A part that the file system reads as this folder or its parent (or any
// run of dots) becomes "_"; other characters are made safe one by one.
std::string SafePart(const std::string& part) {
  std::string safe;
  for (const char c : part) safe += SafeCardCharacter(c);
  // True for dots only: ".." becomes "_", while "a.." stays as it is.
  if (safe.find_first_not_of('.') == std::string::npos) return "_";
  return safe;
}

// An empty name gives the folder with a closing separator, the form CreateCardFolders uses as a
// prefix.
std::string JoinFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty()) path = ".";
  if (!IsSeparator(path.back())) path += '/';
  path += name;
  return path;
}

}  // namespace

// Puts the number before the extension, padded to at least three digits: "out/page.tif" with 7
// gives "out/page007.tif", and "v1.2/page" gives "v1.2/page007".
std::optional<std::string> CounterBatchName(std::string_view baseName, int counter) {
  if (counter > kBatchCounterLimit) return std::nullopt;
  char number[16];
  std::snprintf(number, sizeof number, "%03d", counter);
  // Only a dot of the file name part begins the extension, not one of a folder.
  std::size_t fileStart = 0;
  for (std::size_t i = 0; i < baseName.size(); ++i) {
    if (IsSeparator(baseName[i])) fileStart = i + 1;
  }
  const std::size_t dot = baseName.rfind('.');
  if (dot == std::string_view::npos || dot < fileStart) return std::string(baseName) + number;
  return std::string(baseName.substr(0, dot)) + number + std::string(baseName.substr(dot));
}

char SafeCardCharacter(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and count as control characters
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return '_';
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return '_';
    default:
      return c;
  }
}

// Each '#' must be followed by two digits, the card column counted from 1: "A#03" with the card
// "XYZ" gives "AZ". A column outside the card or an incomplete '#' makes the whole name fail.
std::optional<std::string> FillCardTemplate(std::string_view nameTemplate, std::string_view card) {
  std::string name;
  for (std::size_t i = 0; i < nameTemplate.size(); ++i) {
    if (nameTemplate[i] != '#') {
      name += nameTemplate[i];
      continue;
    }
    // The length is tested first, so neither digit is read past the end.
    if (i + 2 >= nameTemplate.size() || !IsDigit(nameTemplate[i + 1]) || !IsDigit(nameTemplate[i + 2])) {
      return std::nullopt;
    }
    const std::size_t column = static_cast<std::size_t>((nameTemplate[i + 1] - '0') * 10 + (nameTemplate[i + 2] - '0'));
    if (column < 1 || column > card.size()) return std::nullopt;
    name += SafeCardCharacter(card[column - 1]);
    // Skips the two digits; the loop's own step then passes the last one.
    i += 2;
  }
  return name;
}

// Separators written in the template make subfolders, and empty parts vanish, so "/a//b" lands as
// "a/b" below the folder. No result when nothing but separators is left.
std::optional<std::string> CardPathInFolder(std::string_view folder, std::string_view filledName) {
  std::string relative;
  for (const std::string& part : SplitParts(filledName)) {
    if (!relative.empty()) relative += '/';
    relative += SafePart(part);
  }
  if (relative.empty()) return std::nullopt;
  return JoinFolder(folder, relative);
}

// Splits "out/cards/#01/#02.tif" into the folder "out/cards" and the template "#01/#02.tif".
// Without any '#' the last part alone is the template.
CardTemplateParts SplitCardTemplate(std::string_view stored) {
  // The start of every part, and where the first part with a '#' begins.
  std::size_t split = 0;
  // The bound includes the end itself, so a closing separator leaves an empty last part: "out/" is
  // the folder "out" with an empty template.
  for (std::size_t start = 0; start <= stored.size();) {
    std::size_t end = start;
    while (end < stored.size() && !IsSeparator(stored[end])) ++end;
    const std::string_view part = stored.substr(start, end - start);
    if (end == stored.size() || part.find('#') != std::string_view::npos) {
      split = start;
      break;
    }
    start = end + 1;
  }
  CardTemplateParts parts;
  parts.nameTemplate = std::string(stored.substr(split));
  std::string folder(stored.substr(0, split));
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  parts.folder = folder.empty() ? "." : folder;
  return parts;
}

bool CreateBatchFolder(std::string_view folder) {
  const std::string path(folder.empty() ? "." : folder);
  // Makes each level from the top: "a/b/c" makes "a", "a/b", then "a/b/c". The search starts at 1
  // to pass over a leading slash.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string above = path.substr(0, slash);
    if (!above.empty() && ::mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST is also reported for a plain file, so the last level is checked to be a directory. A
  // link to a directory is accepted here, unlike below the card folder.
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folders between the batch folder and the file, not the file itself. The path must
// begin with the joined folder, as CardPathInFolder builds it.
bool CreateCardFolders(std::string_view folder, std::string_view path) {
  const std::string base = JoinFolder(folder, "");
  if (path.substr(0, base.size()) != base) return false;
  if (!CreateBatchFolder(folder)) return false;
  std::vector<std::string> parts = SplitParts(path.substr(base.size()));
  if (parts.empty()) return false;
  parts.pop_back();  // the file itself
  std::string current = base;
  for (const std::string& part : parts) {
    current += part;
    if (::mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) return false;
    struct stat info{};
    // A link in the card's place is not followed into another folder.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    current += '/';
  }
  return true;
}

// Gives the first free name from File000 up to the limit, both included. The extension comes
// without its dot: "tif" gives "File000.tif".
std::optional<std::string> FallbackCardPath(std::string_view folder, std::string_view extension,
                                            const std::function<bool(const std::string&)>& exists) {
  std::string safeExtension;
  for (const char c : extension) safeExtension += IsSeparator(c) ? '_' : SafeCardCharacter(c);
  for (int number = 0; number <= kBatchCounterLimit; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "File%03d.", number);
    const std::string path = JoinFolder(folder, name + safeExtension);
    if (!exists(path)) return path;
  }
  return std::nullopt;
}
