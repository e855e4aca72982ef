// What the colour reduction dialog remembers: under HKEY_CURRENT_USER
// "Software\bxl\<program title>\ComDlg\<class id>", the number of colours
// ("Colors") and the radio index ("Adaptive": 0 adaptive palette, 1 custom
// palette), each 4 bytes of REG_BINARY data, least significant byte first.
// The key is created when missing; when it cannot be, nothing is read or
// written.
#pragma once

#include "pf/cstring.h"
#include "pf/registry.h"

// The fixed class id that names the last key of the path.
inline constexpr char kDecreaseColorKeyClassId[] = "{5A3F1C7E-2B84-4D19-9E6A-0C7B3D5F8A21}";

class CDecreaseColorSettings {
 public:
  // Opens (or creates) the key for the program titled `programTitle`.
  explicit CDecreaseColorSettings(const CString& programTitle);
  ~CDecreaseColorSettings();
  CDecreaseColorSettings(const CDecreaseColorSettings&) = delete;
  CDecreaseColorSettings& operator=(const CDecreaseColorSettings&) = delete;

  static CString KeyPath(const CString& programTitle);
  bool IsOpen() const { return m_key != nullptr; }

  // A value missing or not 4 bytes long leaves its argument as it was.
  void Read(int& colors, int& radioIndex) const;
  void Write(int colors, int radioIndex) const;

 private:
  void ReadValue(const char* name, int& value) const;
  void WriteValue(const char* name, int value) const;

  HKEY m_key = nullptr;
};
