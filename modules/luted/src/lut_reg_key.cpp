/*
 * Finds the running program's title, derives a per-view key path from it and moves single integers
 * between that key and memory. The constructor chains the steps; a failure at one of them leaves
 * the handle null, and reads and writes then answer false without touching the registry.
 */
#include "lut_reg_key.h"

#include <cstdint>

#include "pf/commdlg.h"
#include "pf/system_info.h"

namespace {

constexpr DWORD kPathBufferSize = 800;

}  // namespace

std::string LutHostTitle() {
  char path[kPathBufferSize] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kPathBufferSize);
  // GetModuleFileNameA returns the buffer size when it had to cut the path, so a length of 800
  // counts as failure too.
  if (length == 0 || length >= kPathBufferSize) return std::string();
  return LutHostTitleOf(path);
}

std::string LutHostTitleOf(const char* programPath) {
  char title[kPathBufferSize] = {};
  // GetFileTitleA answers 0 on success and a nonzero value for a bad name or a short buffer.
  if (!programPath || GetFileTitleA(programPath, title, static_cast<WORD>(kPathBufferSize)) != 0) return std::string();
  std::string host(title);
  const std::size_t dot = host.find('.');
  if (dot != std::string::npos) host.resize(dot);
  return host;
}

std::string CLutRegKey::KeyPath(const std::string& hostTitle, const char* viewName) {
  return "Software\\bxl\\" + hostTitle + "\\LUT\\" + (viewName ? viewName : "");
}

CLutRegKey::CLutRegKey(const char* viewName) {
  const std::string host = LutHostTitle();
  if (host.empty() || !viewName || !*viewName) return;
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CURRENT_USER, KeyPath(host, viewName).c_str(), &key) == ERROR_SUCCESS) m_key = key;
}

CLutRegKey::~CLutRegKey() {
  if (m_key) RegCloseKey(m_key);
}

bool CLutRegKey::ReadValue(const char* name, int& field) const {
  if (!m_key) return false;
  // The stored bytes go over the field's own, low byte first: a value of
  // fewer than 4 bytes replaces only that many, whatever its type.
  const auto held = static_cast<std::uint32_t>(field);
  // Preloading matters for short values: with 256 in the field and one stored byte 5, the result
  // is 261.
  BYTE data[kValueSize] = {static_cast<BYTE>(held), static_cast<BYTE>(held >> 8), static_cast<BYTE>(held >> 16),
                           static_cast<BYTE>(held >> 24)};
  // On input this is the room in data; a longer value makes the query fail before the field is
  // assigned.
  DWORD size = kValueSize;
  if (RegQueryValueExA(m_key, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) return false;
  const std::uint32_t value = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
                              std::uint32_t{data[3]} << 24;
  field = static_cast<int>(static_cast<std::int32_t>(value));
  return true;
}

bool CLutRegKey::WriteValue(const char* name, int field, DWORD size) const {
  if (!m_key) return false;
  if (size > kValueSize) size = kValueSize;
  const auto value = static_cast<std::uint32_t>(field);
  const BYTE data[kValueSize] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                                 static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  return RegSetValueExA(m_key, name, 0, REG_BINARY, data, size) == ERROR_SUCCESS;
}
