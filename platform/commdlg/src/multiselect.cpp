// The multiple-selection result of the file dialogs: "folder\0name\0...\0\0",
// or one path followed by "\0\0".
#include <cstring>

#include "pf/commdlg.h"
#include "pf/path.h"

// Splits and builds the double-null-terminated block of a multiple selection.
// PfParseMultiSelection collects strings up to the empty one: a single string is a whole path and
// leaves the folder empty, otherwise the first is the folder and the rest are names.
// PfBuildMultiSelection writes the same layout and returns the bytes it needs, whether or not they
// fitted.
bool PfParseMultiSelection(const char* block, size_t size, PfMultiSelection* out) {
  if (!out) return false;
  out->folder.clear();
  out->names.clear();
  if (!block) return false;
  std::vector<std::string> strings;
  size_t pos = 0;
  for (;;) {
    if (pos >= size) return false;  // no empty string closes the list
    const void* end = std::memchr(block + pos, '\0', size - pos);
    if (!end) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - (block + pos));
    if (length == 0) break;
    // For "d\0a\0\0", strings start at 0 and 2, and the empty one at 4 ends the loop.
    strings.emplace_back(block + pos, length);
    pos += length + 1;
  }
  if (strings.empty()) return false;
  if (strings.size() == 1) {
    out->names.push_back(std::move(strings[0]));
    return true;
  }
  out->folder = std::move(strings[0]);
  out->names.assign(std::make_move_iterator(strings.begin() + 1), std::make_move_iterator(strings.end()));
  return true;
}

size_t PfBuildMultiSelection(const std::string& folder, const std::vector<std::string>& names, char* buffer,
                             size_t size) {
  std::string result;
  if (names.size() == 1) {
    result = folder.empty() ? names[0] : PfPathJoin(folder.c_str(), names[0].c_str());
    result.push_back('\0');
  } else {
    result = folder;
    result.push_back('\0');
    for (const std::string& name : names) {
      result += name;
      result.push_back('\0');
    }
  }
  result.push_back('\0');
  const size_t needed = result.size();
  // A null buffer just asks for the size, both closing nulls included.
  if (!buffer) return needed;
  if (needed > size) {
    // The size needed, as a 16-bit count, where the caller looks for it.
    if (size >= 2) {
      // Low byte first and capped at 0xFFFF: 300 needed bytes (0x012C) are stored as 0x2C, 0x01.
      const unsigned value = needed > 0xFFFF ? 0xFFFFu : static_cast<unsigned>(needed);
      buffer[0] = static_cast<char>(value & 0xFF);
      buffer[1] = static_cast<char>((value >> 8) & 0xFF);
    }
    return needed;
  }
  std::memcpy(buffer, result.data(), needed);
  return needed;
}
