// CXVerInfo over the platform's version information calls.
#include "basekit_verinfo.h"

#include <cstring>

#include "pf/global_memory.h"

namespace {

// GetValStr's limit and the buffer Load passes to it share this size, so they must change
// together.
constexpr size_t kValueBuffer = 256;

// Indexed by string number minus one: 1 is CompanyName and 12 is SpecialBuild. Reordering changes
// what each number means to callers.
const char* const kStringNames[CXVerInfo::StringCount] = {
    "CompanyName", "FileDescription", "FileVersion",  "InternalName",    "LegalCopyright", "OriginalFilename",
    "ProductName", "ProductVersion",  "Comments",     "LegalTrademarks", "PrivateBuild",   "SpecialBuild",
};

}  // namespace

CXVerInfo::CXVerInfo() : m_FixedInfo{} {}

CXVerInfo::~CXVerInfo() = default;

const CString& CXVerInfo::GetString(int number) const {
  // The result is a reference, so the answer for a number out of range has to outlive the call.
  static const CString empty;
  return number >= 1 && number <= StringCount ? m_Strings[number - 1] : empty;
}

// The block name is language and code page in hexadecimal: 1033 is 0409, 1200 is 04B0 and 1252 is
// 04E4. Another pair leaves out empty and gives 0.
BOOL CXVerInfo::BldLangStr(char* out, DWORD language, DWORD codePage) {
  out[0] = '\0';
  if (language != 1033) return 0;
  if (codePage == 1200) {
    std::strcpy(out, "040904B0");
  } else if (codePage == 1252) {
    std::strcpy(out, "040904E4");
  } else {
    return 0;
  }
  return 1;
}

// Number 3 with 1033 and 1200 gives \StringFileInfo\040904B0\FileVersion.
BOOL CXVerInfo::BldQryStr(char* out, WORD number, DWORD language, DWORD codePage) {
  out[0] = '\0';
  char languagePart[16];
  if (number < 1 || number > StringCount || !BldLangStr(languagePart, language, codePage)) return 0;
  std::strcpy(out, "\\StringFileInfo\\");
  std::strcat(out, languagePart);
  std::strcat(out, "\\");
  std::strcat(out, kStringNames[number - 1]);
  return 1;
}

BOOL CXVerInfo::GetValStr(const void* block, const char* query, char* out) {
  out[0] = '\0';
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block, query, &value, &length) || !value) return 0;
  // The value's length counts its terminating zero; copy at most 255 bytes
  // and always end the text.
  const auto* text = static_cast<const char*>(value);
  size_t n = 0;
  while (n < length && n < kValueBuffer - 1 && text[n] != '\0') ++n;
  std::memcpy(out, text, n);
  out[n] = '\0';
  return 1;
}

BOOL CXVerInfo::Load(const char* file, DWORD language, DWORD codePage) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &handle);
  if (size == 0) return 0;
  // GHND memory is movable, so it has to be locked before it has an address.
  HGLOBAL memory = GlobalAlloc(GHND, size);
  if (!memory) return 0;
  void* block = GlobalLock(memory);
  if (!block || !GetFileVersionInfoA(file, handle, size, block)) {
    GlobalUnlock(memory);
    GlobalFree(memory);
    return 0;
  }

  LPVOID fixed = nullptr;
  UINT fixedLength = 0;
  if (VerQueryValueA(block, "\\", &fixed, &fixedLength) && fixed) {
    m_FixedInfo = VS_FIXEDFILEINFO{};
    // The record lies inside block, so it is copied before the memory is freed. A record shorter
    // than the structure leaves the remaining fields zero.
    std::memcpy(&m_FixedInfo, fixed, fixedLength < sizeof m_FixedInfo ? fixedLength : sizeof m_FixedInfo);
  }

  for (WORD number = 1; number <= StringCount; ++number) {
    // The longest query, for OriginalFilename, takes 16 + 8 + 1 + 16 characters and the final
    // zero, 42 bytes.
    char query[64];
    if (!BldQryStr(query, number, language, codePage)) continue;
    char text[kValueBuffer];
    GetValStr(block, query, text);  // a missing string leaves the text empty
    m_Strings[number - 1] = text;
  }

  GlobalUnlock(memory);
  GlobalFree(memory);
  return 1;
}
