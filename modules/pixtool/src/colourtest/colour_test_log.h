// Entries of the calibration log that a verification writes (the colour
// test and the calibration's last step): texts stored with their NUL as
// user-data records.
#pragma once

#include "oc_core.h"

// Adds the text, with its NUL, as the user-data record `name`.
void AddLogText(PXHANDLE log, const char* name, const char* text);
// Empties the log and writes its header: "FI" (the file id) and "VN" (the version).
void StartColourTestLog(PXHANDLE log);
// The scanner's first colour-space matrix as nine "MX" entries, row by row
// (zeros when it cannot be read); false, with nothing written, when no
// matrix can be made.
bool AddScannerMatrixToLog(PXHANDLE object, PXHANDLE log);
// "GALE": the object's sum error, or "NA" while it is 0.0.
void AddSumErrorToLog(PXHANDLE object, PXHANDLE log);
