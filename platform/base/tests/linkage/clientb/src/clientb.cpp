/*
 * Forwards to ocCreate, which must resolve to linkb's and give 2.
 */
#include "clientb.h"
#include "linkb.h"

extern "C" int clientb_create() { return ocCreate(); }
