/*
 * Derives a title from a program path: GetModuleFileTitle fetches the path of the running program,
 * and ProgramFileTitle reduces it to the part before the first dot.
 */
#include "module_file_title.h"

#include <vector>

#include "pf/commdlg.h"
#include "pf/system_info.h"

namespace {

constexpr DWORD kLongestProgramPath = 800;

}  // namespace

CString ProgramFileTitle(const char* programPath) {
  // Without a buffer the call answers the size needed, terminator included, or a negative number
  // for an invalid name.
  const short needed = GetFileTitleA(programPath, nullptr, 0);
  if (needed <= 0) return CString();
  std::vector<char> title(static_cast<std::size_t>(needed), '\0');
  if (GetFileTitleA(programPath, title.data(), static_cast<WORD>(needed)) != 0) return CString();
  std::string text(title.data());
  // "qiv.test.exe" -> "qiv": the first dot, not only the last extension.
  text = text.substr(0, text.find('.'));
  return CString(text.c_str());
}

CString GetModuleFileTitle() {
  // The extra zero byte keeps a path cut at the limit terminated.
  char path[kLongestProgramPath + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kLongestProgramPath);
  if (length == 0) return CString();
  return ProgramFileTitle(path);
}
