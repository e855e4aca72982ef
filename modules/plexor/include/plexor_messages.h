// The texts of the scanner's error keys.
#pragma once

#include "pf/cstring.h"
#include "plexor_export.h"

// Turns an error key (ASC * 256 + ASCQ of a check condition, as
// CSBasicScanner::GetScsiError gives it, or one of the scanner's own codes
// 0x9001 to 0xD002) into the library's text for it: 1 when the key is known,
// 0 with the text "Unknown error" otherwise.
PLEXOR_API int GetPlexorErrorMessage(unsigned short key, CString* text);
