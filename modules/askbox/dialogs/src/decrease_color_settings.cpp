/*
 * Keeps the dialog's number of colours and radio choice under the current user's registry key, one
 * key per program title. The constructor opens the key, the destructor closes it, and Read and
 * Write pass each number through four-byte binary values. Without an open key both do nothing, so
 * the dialog works on with its own defaults.
 */
#include "decrease_color_settings.h"

#include <cstdint>

namespace {

constexpr char kColorsValue[] = "Colors";
constexpr char kAdaptiveValue[] = "Adaptive";

}  // namespace

CString CDecreaseColorSettings::KeyPath(const CString& programTitle) {
  return CString("Software\\bxl\\") + programTitle + "\\ComDlg\\" + kDecreaseColorKeyClassId;
}

CDecreaseColorSettings::CDecreaseColorSettings(const CString& programTitle) {
  HKEY key = nullptr;
  // The call creates the key when it is absent, so merely opening the dialog leaves a key, even
  // after Cancel.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(programTitle), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    m_key = key;
  }
}

CDecreaseColorSettings::~CDecreaseColorSettings() {
  if (m_key) RegCloseKey(m_key);
}

void CDecreaseColorSettings::Read(int& colors, int& radioIndex) const {
  ReadValue(kColorsValue, colors);
  ReadValue(kAdaptiveValue, radioIndex);
}

void CDecreaseColorSettings::Write(int colors, int radioIndex) const {
  WriteValue(kColorsValue, colors);
  WriteValue(kAdaptiveValue, radioIndex);
}

void CDecreaseColorSettings::ReadValue(const char* name, int& value) const {
  if (!m_key) return;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  // A value that is missing or not four bytes long leaves the caller's number as it was.
  if (RegQueryValueExA(m_key, name, nullptr, &type, data, &size) != ERROR_SUCCESS || size != sizeof data) return;
  const std::uint32_t bits = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                             (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  value = static_cast<int>(static_cast<std::int32_t>(bits));
}

void CDecreaseColorSettings::WriteValue(const char* name, int value) const {
  if (!m_key) return;
  const auto bits = static_cast<std::uint32_t>(value);
  // Lowest byte first, as ReadValue puts them together: 256 is stored as 0, 1, 0, 0.
  const BYTE data[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
                        static_cast<BYTE>(bits >> 24)};
  RegSetValueExA(m_key, name, 0, REG_BINARY, data, sizeof data);
}
