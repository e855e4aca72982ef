// DXF trace writer (CI_TYPE_DXF): the traced raster as TRACE entities of
// a text drawing interchange file.
#pragma once

#include "channel/ci_channel.h"

// Writer entry, as dxb_write: header sections on the first call, one TRACE
// entity per trapezoid, and on the empty call the end of the file and the
// rewrite of every coordinate as a real number in inches or millimetres
// (0). Core errors: CI_E_MEMORY (17), CI_E_COMPLEX (19) and CI_E_DISK_FULL (23) as for DXB.
int dxf_write(ci_io* io);

// A coordinate value as the rewrite writes it: "%-10.*f" with 6 digits
// after the point below 1000 and one less for each further digit before
// it, in exactly ten characters (NUL-terminated in `out`, 11 bytes).
void dxf_format_value(double value, char out[11]);
