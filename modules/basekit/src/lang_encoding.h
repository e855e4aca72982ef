// Text encodings of language files: files written by the suite are UTF-8;
// older files are Shift-JIS (the Windows code page 932) and are converted
// when they are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace basekit {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// truncated sequences, no overlong forms, no surrogates, nothing above
// U+10FFFF. The empty text and a leading byte order mark are well-formed.
bool IsValidUtf8(std::string_view text);

// Shift-JIS (code page 932) to UTF-8 through iconv. A byte that does not
// start a valid character becomes U+FFFD and the conversion goes on behind
// it, so the result is always well-formed UTF-8.
std::string Cp932ToUtf8(std::string_view text);

// The first `count` characters of well-formed UTF-8 text (the text itself
// when it has no more).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace basekit
