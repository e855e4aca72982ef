// MessageBeep: drawing code and the controls ask for the alert sound through
// the GDI layer; the kernel layer records it.
#include "pf/debug_output.h"
#include "pf/gdi.h"

BOOL MessageBeep(UINT type) {
  Beep(0, type);
  return TRUE;
}
