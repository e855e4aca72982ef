// Text forms of the stored settings: numbers written and read in the C
// locale, and the escaping that keeps a name on one registry level.
//
// Numbers never follow the process locale: Qt sets it from the environment,
// and under a German locale "%f" would write "1,000000", which the C runtime
// of any other process (and this one, in another locale) reads as 1.
#pragma once

#include <cstdint>
#include <string>

#include "basekit_objects.h"

namespace rastra_settings {

// "%d".
std::string FormatInt(int value);
// "%u".
std::string FormatUnsigned(uint32_t value);
// "%f": six decimals, '.' as the decimal point.
std::string FormatFixed(double value);
// The shortest text that reads back to exactly `value` ('.' as the point);
// equal to "%g" for every value that "%g" renders exactly.
std::string FormatShortest(double value);

// The runtime's text-to-number conversions in the C locale: leading white
// space skipped, an optional sign, digits up to the first other character, a
// text without digits gives 0. Out-of-range numbers are clamped to the range
// of the result type, never undefined.
int ParseInt(const char* text);
long long ParseLongLong(const char* text);
// A 32-bit word: the signed form ("-1") and the unsigned form ("4294967295")
// both give 0xFFFFFFFF; the text is clamped to [-2^31, 2^32 - 1] first.
uint32_t ParseWord(const char* text);
// Reals: '.' as the decimal point; an overflow gives -DBL_MAX or DBL_MAX.
double ParseReal(const char* text);

// Every pair of consecutive backslashes, scanned from the left, becomes
// "$$"; a single backslash stays (three in a row: "$$" and one backslash).
CXString EscapeBackslashPairs(const char* text);
// Every backslash becomes "$".
CXString EscapeBackslashes(const char* text);

}  // namespace rastra_settings
