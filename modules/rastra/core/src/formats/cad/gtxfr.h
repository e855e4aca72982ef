// GTX raster reader (CI_TYPE_RNL, CI_TYPE_GTX_G4, CI_TYPE_GTX_G3): the
// variant comes from the header.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

int gtxfr_open(std::FILE* file);
int gtxfr_valid();
void gtxfr_info(o_i* request);
int gtxfr_line(ci_io* io);
int gtxfr_seek(ci_io* io, int current, int target);
void gtxfr_free();
