// DXF trace reader (CI_TYPE_DXF): files whose only entities are TRACE
// entities, read back into run-length lines through the trace window of the
// DXB reader.
#pragma once

#include "channel/ci_channel.h"

// Indexes the TRACE entities; 0, core error CI_E_HEADER (1) for any other entity or
// unknown section, CI_E_TMPFILE (4) when no control file can be made. Values are taken in
// the unit of the DXF option block (UnitIsMM), which the caller sets to
// the unit the file was written in.
int dxffr_open(std::FILE* stream);
int dxffr_valid();
void dxffr_info(o_i* request);
int dxffr_line(ci_io* io);
int dxffr_seek(ci_io* io, int linesDone, int target);
void dxffr_free();
