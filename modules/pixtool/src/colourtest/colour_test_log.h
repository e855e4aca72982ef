// Entries of the calibration log that a colour test writes: texts stored
// with their NUL as user-data records.
#pragma once

#include "oc_core.h"

// Adds the text, with its NUL, as the user-data record `name`.
void AddLogText(PXHANDLE log, const char* name, const char* text);
// Empties the log and writes its header: "FI" (the file id) and "VN" (the version).
void StartColourTestLog(PXHANDLE log);
