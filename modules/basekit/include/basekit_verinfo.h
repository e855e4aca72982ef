// CXVerInfo: the version information of a module file: the fixed block and
// the twelve standard strings of one language and code page.
#pragma once

#include "basekit_export.h"
#include "pf/cstring.h"
#include "pf/resources.h"
#include "pf/win_types.h"

class BASEKIT_API CXVerInfo {
 public:
  // Numbers of the standard strings (BldQryStr) and their places in m_Strings.
  enum {
    CompanyName = 1,
    FileDescription,
    FileVersion,
    InternalName,
    LegalCopyright,
    OriginalFilename,
    ProductName,
    ProductVersion,
    Comments,
    LegalTrademarks,
    PrivateBuild,
    SpecialBuild,
    StringCount = SpecialBuild,
  };

  // An empty record: a zero-filled block and empty texts.
  CXVerInfo();
  CXVerInfo(const CXVerInfo&) = default;
  CXVerInfo& operator=(const CXVerInfo&) = default;
  virtual ~CXVerInfo();

  // Reads the version information of `file`: the fixed block, and the
  // standard strings of the language and code page when BldLangStr knows
  // them (a missing string becomes empty; otherwise the texts are kept).
  // 1; 0 with nothing changed when the file has no version information or
  // it cannot be read.
  BOOL Load(const char* file, DWORD language, DWORD codePage);

  // The language and code page part of a query: "0409" for language 1033,
  // then "04B0" for code page 1200 or "04E4" for 1252. 1; any other
  // combination gives an empty text and 0. `out` holds at least 9 bytes.
  static BOOL BldLangStr(char* out, DWORD language, DWORD codePage);
  // "\StringFileInfo\" + language part + "\" + the name of string `number`
  // (1..12). 0 and an empty text for another number or language. `out`
  // holds at least 64 bytes.
  static BOOL BldQryStr(char* out, WORD number, DWORD language, DWORD codePage);
  // Looks `query` up in version information read by GetFileVersionInfoA and
  // copies the value into `out` (256 bytes): at most 255 characters and a
  // terminating zero. 0 (and an empty text) when it is missing.
  static BOOL GetValStr(const void* block, const char* query, char* out);

  // Text of standard string `number` (1..12); empty for another number.
  const CString& GetString(int number) const;

  VS_FIXEDFILEINFO m_FixedInfo;
  CString m_Strings[StringCount];  // string number n at index n - 1
};
