// The registry key of one LUT view's settings under the current user:
// "Software\bxl\<host title>\LUT\<view>", the host title being the file name
// of the running program up to its first ".". Values are 32-bit integers
// stored as REG_BINARY of 4 bytes, little-endian, read and written byte by
// byte.
#pragma once

#include <string>

#include "pf/registry.h"

// The file title of a program's path up to its first "."; empty when the
// path has no file title.
std::string LutHostTitleOf(const char* programPath);
// LutHostTitleOf the running program.
std::string LutHostTitle();

class CLutRegKey {
 public:
  static constexpr DWORD kValueSize = 4;

  // Opens (creating) the view's key; holds no key when that fails or the
  // program's title cannot be had.
  explicit CLutRegKey(const char* viewName);
  CLutRegKey(const CLutRegKey&) = delete;
  CLutRegKey& operator=(const CLutRegKey&) = delete;
  virtual ~CLutRegKey();

  bool IsOpen() const { return m_key != nullptr; }
  // The key path below HKEY_CURRENT_USER for a view.
  static std::string KeyPath(const std::string& hostTitle, const char* viewName);

  // Reads up to 4 stored bytes of the value, whatever its type, into
  // `field`, low byte first; a shorter value replaces only its own bytes. A
  // value that is missing, longer than 4 bytes or unreadable leaves `field`
  // as it was and answers false.
  bool ReadValue(const char* name, int& field) const;
  // Writes the low `size` bytes (at most 4) of `field` as REG_BINARY.
  bool WriteValue(const char* name, int field, DWORD size = kValueSize) const;

 private:
  HKEY m_key = nullptr;
};
