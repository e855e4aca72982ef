// DXB trace writer (CI_TYPE_DXB): the black areas of a bilevel image as
// filled four-corner trace items of the binary drawing interchange format.
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call writes the sentinel, block base, layer and
// scale items; every call with a run-length line traces it and returns its
// length; the empty call writes the last traces and the end byte and turns
// the y coordinates over (0). Core errors: CI_E_MEMORY (17) when the segment block cannot
// be had, CI_E_COMPLEX (19) past 32766 lines or for a line wider than 32767 pixels, CI_E_DISK_FULL (23) when
// the file cannot be written or rewritten.
int dxb_write(ci_io* io);
