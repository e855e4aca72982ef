// The values qiv keeps under "Software\Bxl\Qiv" in HKEY_CURRENT_USER. What
// qiv writes is binary, every number little-endian field by field; a stored
// value is taken only when it is binary, has exactly its size and passes the
// reader's checks, otherwise the caller's default applies. The product
// information below "ProductInfo" is text written by setup.
#pragma once

#include <optional>
#include <string>

#include "pf/ui.h"
#include "qiv_export.h"
#include "qiv_ids.h"

class CXVerInfo;

namespace qiv {

inline constexpr char kQivKey[] = "Software\\Bxl\\Qiv";
inline constexpr char kProductInfoKey[] = "Software\\Bxl\\Qiv\\ProductInfo";

inline constexpr char kMainWinStateValue[] = "MainWinState";
inline constexpr char kMainWinRcValue[] = "MainWinRc";
inline constexpr char kColorSpaceValue[] = "ColorSpace";
inline constexpr char kBuildValue[] = "Build";
inline constexpr char kProductNameValue[] = "Name";
inline constexpr char kProductVersionValue[] = "Version";

// The product name when none is stored usable, and when none is stored at all.
inline constexpr char kDefaultProductName[] = "TARNscope";
inline constexpr char kUnnamedProduct[] = "ZQT      ";

// "MainWinState": the main window's placement (44 bytes); none when the value
// is missing, of another size, or damaged (a length field other than 44, a
// coordinate beyond +-32768, an unknown show command).
QIV_API std::optional<WINDOWPLACEMENT> ReadMainWindowPlacement();
QIV_API bool WriteMainWindowPlacement(const WINDOWPLACEMENT& placement);

// "MainWinRc": the main window's rectangle in screen co-ordinates (16 bytes).
QIV_API std::optional<RECT> ReadMainWindowRect();
QIV_API bool WriteMainWindowRect(const RECT& rect);

// "ColorSpace" (4 bytes): RGB unless HSV is stored.
QIV_API ColorSpace ReadColorSpace();
QIV_API bool WriteColorSpace(ColorSpace space);

// "Build": the characters of the program's "FileVersion" text, without a
// terminating zero.
QIV_API bool WriteBuild(const CXVerInfo& version);

// "ProductInfo" "Name": the stored text when it has at least 4 characters,
// "TARNscope" when it is shorter, "ZQT" and six blanks when there is none.
QIV_API std::string ReadProductName();

// "ProductInfo" "Version": the stored text when it has at least 4
// characters, else empty.
QIV_API std::string ReadProductVersion();

}  // namespace qiv
