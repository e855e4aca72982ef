// Counting and cutting UTF-8 text by characters: a limit stated in
// characters never splits a character's byte sequence. The first byte and
// every byte that is not a continuation byte (0x80 to 0xBF) start a
// character; a character runs up to the next start. Damaged text is counted
// by the same rule and nothing is read past its end.
#pragma once

#include <cstddef>
#include <string_view>

#include "pf_base_export.h"

// The number of characters of `text`.
PF_BASE_API std::size_t PfUtf8Length(std::string_view text);

// The first `count` characters of `text` (all of it when it has no more).
PF_BASE_API std::string_view PfUtf8Prefix(std::string_view text, std::size_t count);
