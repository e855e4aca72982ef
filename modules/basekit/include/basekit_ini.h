// CXIni: the settings store of the class layers.
//
// A store works on the registry below HKEY_CURRENT_USER, addressed by a main
// section and a section (key paths with backslashes), or on a private INI
// file, addressed by the file name and a section. Values are always stored as
// text; numbers are written and read in the C locale whatever the process
// locale is. A new store works on the registry; SetIniFile switches it to the
// INI file. The store keeps no key or file open between calls. One store
// belongs to one owner on one thread.
#pragma once

#include "basekit_export.h"
#include "pf/cstring.h"
#include "pf/win_types.h"

class BASEKIT_API CXIni {
 public:
  // Remembers the file name; registry mode with empty sections.
  explicit CXIni(const char* iniFile = "");
  CXIni(const CXIni&) = default;
  CXIni& operator=(const CXIni&) = default;
  ~CXIni() = default;

  // Sets the INI file name and switches to INI-file mode; 1.
  BOOL SetIniFile(const char* fileName);
  // A non-empty path (one leading and one trailing backslash stripped)
  // becomes the main section and the store works on the registry; an empty
  // path changes nothing; 1.
  BOOL SetMainSection(const char* path);
  // Main section + "\" + path; 1.
  BOOL AddToMainSection(const char* path);
  // Sets the section as given; 1.
  BOOL SetSection(const char* section);
  // "..": up one level (0 and no change when the section is empty already);
  // another text: down into that sub-section; an empty text changes nothing.
  BOOL SectionCD(const char* section);

  // Reads a value of the current section; a missing value gives the default.
  // Registry mode: always 1. INI mode: 0 (and the default) when the section
  // or the file name is empty. Texts hold at most 255 characters. Numbers
  // beyond the range of their type are clamped.
  BOOL ReadValue(const char* name, const char* defaultText, CString& value);
  BOOL ReadValue(const char* name, int defaultValue, int& value);
  BOOL ReadValue(const char* name, double defaultValue, double& value);

  // Writes a value into the current section, creating the key as needed;
  // name and text are cut to 255 characters; integers as "%d", reals as "%f".
  // 1 on success, 0 when the key cannot be created or the value not set (or,
  // in INI mode, when section or file name is empty or the write fails).
  BOOL WriteValue(const char* name, const char* text);
  BOOL WriteValue(const char* name, int value);
  BOOL WriteValue(const char* name, double value);

  // Registry mode: deletes the key of the current section (it must have no
  // sub-keys); INI mode: deletes the section from the file. 1 on success. 0
  // and nothing deleted when the key path is empty (it would name
  // HKEY_CURRENT_USER itself), or in INI mode when the section or the file
  // name is empty.
  BOOL RemoveCurrentSection();

  BOOL IsRegistryMode() const { return m_mode == kRegistry; }
  const CString& GetSection() const { return m_section; }
  const CString& GetMainSection() const { return m_mainSection; }
  const CString& GetIniFile() const { return m_iniFile; }

 private:
  static constexpr LONG kIniFile = 0;
  static constexpr LONG kRegistry = 1;

  // The key path of the current section below HKEY_CURRENT_USER, after
  // validating section and main section in place.
  CString RegistryKey();
  BOOL IniReady() const { return !m_section.IsEmpty() && !m_iniFile.IsEmpty(); }

  LONG m_mode = kRegistry;
  CString m_section;
  CString m_mainSection;
  CString m_iniFile;
};
