#include "linka.h"

extern "C" {
int ocCreate() { return 1; }
// Not exported: must stay invisible outside the library.
int linka_hidden() { return 1; }
int linka_own_create() { return ocCreate() * 10 + linka_hidden(); }
}
