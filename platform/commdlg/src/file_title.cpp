// GetFileTitleA: the name part of a path, as the file dialogs show it.
#include <cstring>
#include <string>

#include "pf/commdlg.h"
#include "pf/path.h"

namespace {

bool IsValidNameCharacter(unsigned char c) { return c >= 0x20 && !std::strchr("*?\"<>|", c); }

}  // namespace

short GetFileTitleA(LPCSTR file, LPSTR buffer, WORD size) {
  if (!file || !*file) return -1;
  const std::string title = PfPathFileName(file);
  if (title.empty()) return -1;
  for (const char c : title) {
    if (!IsValidNameCharacter(static_cast<unsigned char>(c))) return -1;
  }
  // A name that does not fit a short answer is no file name either.
  if (title.size() >= 0x7FFF) return -1;
  const auto needed = static_cast<short>(title.size() + 1);
  if (!buffer || size < static_cast<WORD>(needed)) return needed;
  std::memcpy(buffer, title.c_str(), title.size() + 1);
  return 0;
}
