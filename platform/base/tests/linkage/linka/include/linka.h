// Fixture: a library that exports the C name ocCreate, as two of the suite's
// object cores do.
#pragma once
#include "linka_export.h"
extern "C" {
LINKA_API int ocCreate();
LINKA_API int linka_own_create();
}
