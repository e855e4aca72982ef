// CXIni over the registry (HKEY_CURRENT_USER) and private profile files.
#include "basekit_ini.h"

#include "c_numbers.h"
#include "pf/profile.h"
#include "pf/registry.h"

namespace {

// Value texts are read through a buffer of this size: up to 255 characters.
constexpr DWORD kValueBuffer = 256;
// Names and texts written are cut to this many characters.
constexpr int kMaxWritten = 255;

// Lets the callers pass null wherever a text is expected; it then counts as empty.
const char* Text(const char* text) { return text ? text : ""; }

// Strips one leading and then one trailing backslash.
CString Validated(const CString& text) {
  CString result = text;
  if (result.GetAt(0) == '\\') result = result.Mid(1);
  const int length = result.GetLength();
  if (length > 0 && result.GetAt(length - 1) == '\\') result = result.Left(length - 1);
  return result;
}

CString Cut(const char* text) { return CString(Text(text)).Left(kMaxWritten); }

}  // namespace

CXIni::CXIni(const char* iniFile) : m_iniFile(Text(iniFile)) {}

BOOL CXIni::SetIniFile(const char* fileName) {
  m_iniFile = Text(fileName);
  // Naming a file also switches all later reads and writes to it, just as SetMainSection switches
  // them to the registry.
  m_mode = kIniFile;
  return 1;
}

BOOL CXIni::SetMainSection(const char* path) {
  // An empty path is accepted but changes neither the section nor the mode.
  if (!path || !*path) return 1;
  m_mainSection = Validated(path);
  m_mode = kRegistry;
  return 1;
}

BOOL CXIni::AddToMainSection(const char* path) {
  // The outer strip tidies up when one side is empty: "A" with "" gives "A\" and then "A", while
  // "" with "B" gives "\B" and then "B".
  m_mainSection = Validated(m_mainSection + "\\" + Validated(Text(path)));
  return 1;
}

BOOL CXIni::SetSection(const char* section) {
  m_section = Text(section);
  return 1;
}

BOOL CXIni::SectionCD(const char* section) {
  const CString step = Text(section);
  if (step.IsEmpty()) return 1;
  if (step == "..") {
    if (m_section.IsEmpty()) return 0;
    // Going up cuts at the last backslash: "A\B" becomes "A", and "A" becomes the empty section.
    // One more step up from there fails.
    const int last = m_section.ReverseFind('\\');
    m_section = last >= 0 ? m_section.Left(last) : CString();
    return 1;
  }
  const CString down = Validated(step);
  m_section = m_section.IsEmpty() ? down : m_section + "\\" + down;
  return 1;
}

CString CXIni::RegistryKey() {
  // The cleaned paths are stored back into the members, so a section set with outer backslashes
  // loses them on the first registry access.
  m_section = Validated(m_section);
  m_mainSection = Validated(m_mainSection);
  // With one part empty, plain joining yields the other part without a stray backslash.
  if (m_mainSection.IsEmpty() || m_section.IsEmpty()) return m_mainSection + m_section;
  return m_mainSection + "\\" + m_section;
}

// In registry mode the result is 1 even when the key or value does not exist, and the caller gets
// the default text. Only file mode can return 0, when IniReady fails.
BOOL CXIni::ReadValue(const char* name, const char* defaultText, CString& value) {
  if (m_mode == kRegistry) {
    value = Text(defaultText);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, RegistryKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    char buffer[kValueBuffer + 1] = {};  // one more byte for a terminator the value may lack
    // One byte less than the buffer holds. A longer value makes the query fail, so the default
    // stays in place instead of a cut text.
    DWORD size = kValueBuffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, Text(name), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
      // Registry strings may be stored without a terminator. A value filling all 256 bytes gets
      // its terminator in the extra last byte.
      buffer[size < kValueBuffer ? size : kValueBuffer] = '\0';
      value = buffer;
    }
    RegCloseKey(key);
    return 1;
  }
  if (!IniReady()) {
    value = Text(defaultText);
    return 0;
  }
  char buffer[kValueBuffer] = {};
  GetPrivateProfileStringA(m_section, Text(name), Text(defaultText), buffer, kValueBuffer, m_iniFile);
  value = buffer;
  return 1;
}

BOOL CXIni::ReadValue(const char* name, int defaultValue, int& value) {
  CString text;
  // The default travels as text through the string overload, so a stored value and the default are
  // parsed the same way. The default stands in for a missing value, not for one that is no number.
  const BOOL result = ReadValue(name, basekit::FormatInt(defaultValue).c_str(), text);
  value = basekit::ParseInt(text);
  return result;
}

BOOL CXIni::ReadValue(const char* name, double defaultValue, double& value) {
  CString text;
  const BOOL result = ReadValue(name, basekit::FormatReal(defaultValue).c_str(), text);
  value = basekit::ParseReal(text);
  return result;
}

BOOL CXIni::WriteValue(const char* name, const char* text) {
  // Name and text are cut before the mode is looked at, so both stores have the same limit.
  // Reading does not cut its name, so a longer one would not be found again.
  const CString valueName = Cut(name);
  const CString valueText = Cut(text);
  if (m_mode == kRegistry) {
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it, along with missing parents.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, RegistryKey(), 0, "bxl", REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return 0;
    }
    const LSTATUS set = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(valueText.operator const char*()),
                                       static_cast<DWORD>(valueText.GetLength() + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS ? 1 : 0;
  }
  if (!IniReady()) return 0;
  return WritePrivateProfileStringA(m_section, valueName, valueText, m_iniFile) ? 1 : 0;
}

BOOL CXIni::WriteValue(const char* name, int value) { return WriteValue(name, basekit::FormatInt(value).c_str()); }

BOOL CXIni::WriteValue(const char* name, double value) { return WriteValue(name, basekit::FormatReal(value).c_str()); }

BOOL CXIni::RemoveCurrentSection() {
  if (m_mode == kRegistry) {
    const CString key = RegistryKey();
    // An empty path would refer to HKEY_CURRENT_USER itself. With only the section empty, the path
    // is the main section, and that key is the one removed.
    if (key.IsEmpty()) return 0;
    // RegDeleteKeyA refuses a key that still has subkeys, so nested sections must be removed from
    // the innermost outwards.
    return RegDeleteKeyA(HKEY_CURRENT_USER, key) == ERROR_SUCCESS ? 1 : 0;
  }
  if (!IniReady()) return 0;
  // A null key name makes the profile function delete the whole section with its entries.
  return WritePrivateProfileStringA(m_section, nullptr, nullptr, m_iniFile) ? 1 : 0;
}
