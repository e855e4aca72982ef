/*
 * Resolves a stored help path to a file on disk, hands it to the shell and turns a failing result
 * into a message box through a table of result codes.
 */
#include "frame/help_opener.h"

#include <string>

#include "pf/path.h"
#include "pf/shellapi.h"

namespace qiv {

namespace {

struct ShellFailure {
  INT_PTR result;
  const char* text;
};
// Codes without a row, such as 1 or 4, get null from the lookup, so OpenHelpFile returns them
// without showing a message.
constexpr ShellFailure kShellFailures[] = {
    {0, "Memory or Resource Allocation Error"},
    {2, "Helpfile was not found."},
    {3, "Helpfile path was not found."},
    {5, "The operating system denied access to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "Wrong help fileformat"},
    {26, "A sharing violation occurred."},
    {27, "The file name association is incomplete or invalid."},
    {28, "The DDE transaction could not be completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
    {31, "There is no application associated with the given file name extension."},
    {32, "The specified dynamic-link library was not found."},
};

}  // namespace

const char* ShellFailureText(INT_PTR result) {
  for (const ShellFailure& failure : kShellFailures) {
    if (failure.result == result) return failure.text;
  }
  return nullptr;
}

INT_PTR OpenHelpFile(HWND owner, LPCSTR path) {
  // The stored paths are Windows-style (".\QIV_HELP.CHM"); the file on disk
  // may differ in case.
  std::string found = PfFindFileNoCase("", path ? path : "");
  // When no file matches, the converted path still goes to the shell, so that its own result code
  // picks the message.
  if (found.empty()) found = PfPathToPosix(path ? path : "");
  const INT_PTR result =
      reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", found.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success by a value above 32, so 32 itself still counts as a failure.
  if (result <= 32) {
    if (const char* text = ShellFailureText(result)) AfxMessageBox(text, MB_OK);
  }
  return result;
}

}  // namespace qiv
