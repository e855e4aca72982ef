#include "linkb.h"

extern "C" {
int ocCreate() { return 2; }
// Not exported: must stay invisible outside the library.
int linkb_hidden() { return 2; }
int linkb_own_create() { return ocCreate() * 10 + linkb_hidden(); }
}
