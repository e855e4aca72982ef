// Fixture: a client of linka that calls its ocCreate.
#pragma once
#include "clienta_export.h"
extern "C" CLIENTA_API int clienta_create();
