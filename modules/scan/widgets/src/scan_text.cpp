/*
 * Loads a string resource, giving an empty string when loading fails.
 */
#include "scan_text.h"

#include "pf/cstring.h"

std::string LoadScanText(UINT id) {
  CString text;
  if (!text.LoadString(id)) return {};
  return static_cast<const char*>(text);
}
