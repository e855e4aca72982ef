// Tiled CALS raster reader (CI_TYPE_RIF): CALS type 1 and type 2 files.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

int riffr_open(std::FILE* file);
int riffr_valid();
void riffr_info(o_i* request);
int riffr_line(ci_io* io);
int riffr_seek(ci_io* io, int current, int target);
void riffr_free();
