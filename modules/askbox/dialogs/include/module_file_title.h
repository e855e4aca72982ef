// The host program's file title, which names its settings key
// ("Software\bxl\" + title): the file title of the process's program file
// (its path read with a limit of 800 characters), cut at its first dot.
#pragma once

#include "pf/cstring.h"

CString GetModuleFileTitle();
// The same for a given program path; empty when it names no file.
CString ProgramFileTitle(const char* programPath);
