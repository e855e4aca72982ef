/*
 * Forwards to ocCreate, which must resolve to linka's and give 1.
 */
#include "clienta.h"
#include "linka.h"

extern "C" int clienta_create() { return ocCreate(); }
