// Whether the current section of a settings store holds anything: a key
// below HKEY_CURRENT_USER in registry mode, a section with entries in INI
// mode. The preset containers load only the elements that are there.
#pragma once

#include "basekit_ini.h"

bool StoredSectionExists(const CXIni& ini);
