// The FAX TIFF entry: the FAX writer's pages, each file a one-strip TIFF
// with unaligned lines (see fax.h).
#include "channel/ci_dispatch.h"
#include "formats/tiff/fax.h"

CI_MODULE_ID("faxtif 01.05");

int faxtif_write(ci_io* io) { return fax_pages_write(io, true); }
