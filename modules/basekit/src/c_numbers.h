// Numbers as text, always in the C locale: the stored settings must read the
// same whatever locale the process runs in (Qt sets it from the environment,
// which would make "%f" write "0,500000" under a German locale).
#pragma once

#include <string>

namespace basekit {

// "%d".
std::string FormatInt(int value);
// "%f": fixed notation with six decimals, '.' as the decimal point.
std::string FormatReal(double value);

// The runtime's text-to-integer conversion: leading white space, an optional
// sign, the digits up to the first other character; no digits give 0. A
// number beyond the range of int gives INT_MIN or INT_MAX.
int ParseInt(const char* text);
// The runtime's text-to-real conversion with '.' as the decimal point; no
// number gives 0. A number beyond the range of double gives -DBL_MAX or
// DBL_MAX.
double ParseReal(const char* text);

}  // namespace basekit
