// Child windows addressed by control id: GetDlgItem, GetDlgCtrlID and the
// text and number of a dialog item.
#include <cstdint>
#include <cstdio>

#include "pf/win_errors.h"
#include "ui_internal.h"

using namespace pf_ui;

// Only direct children are searched, and the first match in the child list wins when several share
// an id. A miss sets ERROR_CONTROL_ID_NOT_FOUND.
HWND GetDlgItem(HWND dialog, int id) {
  auto w = Find(dialog);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  for (HWND child : w->children) {
    auto c = FindLocked(child);
    if (c && static_cast<int>(c->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  auto w = Find(window);
  if (!w) return 0;
  Lock lock(Registry().mutex);
  return w->IsChild() ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // A missing item still gives the caller a terminated empty string when the buffer has room for
    // one.
    if (text && size > 0) text[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buffer[32];
  if (isSigned) {
    std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(value));
  } else {
    std::snprintf(buffer, sizeof(buffer), "%u", value);
  }
  return SetDlgItemTextA(dialog, id, buffer);
}

// Zero is both a valid number and the failure result, so `translated` tells them apart: it starts
// FALSE and turns TRUE only once the whole text has parsed. Blanks may surround the number, but
// "12x" fails.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char buffer[64] = {};
  if (!GetDlgItemTextA(dialog, id, buffer, sizeof(buffer)) && buffer[0] == '\0') return 0;
  const char* p = buffer;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  std::uint64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Checking after each digit keeps v below 2^32 before the next multiplication, so the 64-bit
    // value cannot wrap however many digits follow.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return 0;
  if (isSigned) {
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not. "-5"
    // comes back as 0xFFFFFFFB.
    if ((!negative && v > 0x7FFFFFFFull) || (negative && v > 0x80000000ull)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}
