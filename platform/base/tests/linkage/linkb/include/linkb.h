// Fixture: a library that exports the C name ocCreate, as two of the suite's
// object cores do.
#pragma once
#include "linkb_export.h"
extern "C" {
LINKB_API int ocCreate();
LINKB_API int linkb_own_create();
}
