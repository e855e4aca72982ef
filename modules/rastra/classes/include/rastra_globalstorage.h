// The library's one settings store. Every class of the library that keeps a
// setting uses it (the stored values take it when they are given none).
//
// It is made on first use, below HKEY_CURRENT_USER "Software\bxl\qiv" and
// the module section "rastra", and lives until the library is unloaded, so
// that it outlasts every static object that was made after it. The host
// moves it below its own key with SetMainSection and SetModuleSection. Its
// current section is shared: whoever reads or writes sets the section it
// needs first. One thread at a time.
#pragma once

#include "rastra_export.h"
#include "rastra_inistorage.h"

RASTRA_API CIIniStorage* rastra_GetGlobalStorage();
