// CXLang: the language file that translates the texts of the suite's windows.
//
// A language file is an INI file with one section per window, named by the
// window's untranslated title; in it each entry maps an untranslated text
// (the key) to its translation (the value). A text without an entry stays as
// it is. Files are UTF-8; a file that is not valid UTF-8 is taken as
// Shift-JIS (code page 932) and converted when it is read. Dumps write UTF-8:
// before the first entry goes into a Shift-JIS file, the whole file is
// converted to UTF-8, so that it never holds both encodings.
#pragma once

#include <memory>

#include "basekit_export.h"
#include "pf/cstring.h"
#include "pf/win_types.h"

class BASEKIT_API CXLang {
 public:
  // Translations are cut to this many characters.
  static constexpr int kMaxTranslation = 255;

  // File name as given (the profile calls' rules: a name without a folder
  // lies in the Windows folder), empty section.
  explicit CXLang(const char* file = "");
  CXLang(const CXLang& other);
  CXLang& operator=(const CXLang& other);
  ~CXLang();

  BOOL SetLanguageFile(const char* file);
  BOOL SetSection(const char* section);
  BOOL GetSection(CString* section) const;
  const CString& GetLanguageFile() const { return m_file; }

  // The translation of `text` in the current section, at most 255
  // characters; `text` itself when the file, the section or the entry is
  // missing. 1; 0 only for a null output.
  BOOL TranslateString(CString* out, const char* text);

  // Makes `title` the current section and writes the entry title = title
  // into it, creating the section when it is missing; the rest of the
  // section is left as it is. The write's result.
  BOOL WriteSection(const char* title);

  // Writes the entry text = text into the current section and returns the
  // write's result; an empty text writes nothing and gives 1. Texts that an
  // INI file cannot hold as a key (line breaks, '=', a leading '[' or ';')
  // are refused with 0.
  BOOL WriteString(const char* text);

 private:
  struct Source;

  // The file the profile calls read the translations from: the language
  // file itself, or its UTF-8 form when it is Shift-JIS.
  CString ReadableFile();
  // Converts a Shift-JIS language file to UTF-8 in place; 1 when the file
  // is UTF-8 (or missing) afterwards.
  BOOL MakeFileUtf8();
  BOOL WriteEntry(const char* text);

  CString m_file;
  CString m_section;
  std::unique_ptr<Source> m_source;  // what is known of the file's encoding
};
