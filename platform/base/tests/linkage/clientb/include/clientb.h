// Fixture: a client of linkb that calls its ocCreate.
#pragma once
#include "clientb_export.h"
extern "C" CLIENTB_API int clientb_create();
