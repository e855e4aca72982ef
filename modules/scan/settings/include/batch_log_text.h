// Texts of the batch scan log that do not depend on the log's state: the
// local date and time in a strftime format, and one field of a
// comma-separated line.
#pragma once

#include <string>

#include "pf/win_types.h"

// `time` in `format` (strftime's conversions, the program's locale).
std::string FormatLogTime(const SYSTEMTIME& time, const char* format);

// `field` as it goes between the commas of a line: as it stands, or, when it
// holds a comma, a double quote, a carriage return or a line feed, in double
// quotes with each inner double quote doubled, so readers of
// comma-separated values see one field.
std::string CommaSeparatedField(const std::string& field);
