// Indigo raster reader (CI_TYPE_RST).
#pragma once

#include "channel/ci_channel.h"

// Reads the 8-byte header; 8, or core error CI_E_CORRUPT (8) when it is short or states a
// width of 0 or a width or line count past 31 bits.
int rstfr_open(std::FILE* stream);
// 1: the format has no mark of its own.
int rstfr_valid();
void rstfr_info(o_i* request);
// Expands the next line's groups into packed bytes (`skip` nonzero: reads
// without keeping them); the line's byte count, -1 after the header's
// number of lines and the end-of-image group behind them, core error CI_E_CORRUPT (8) when
// the data end or the end-of-image group comes before that line or is not
// behind it, when an item runs past the row, a repeat comes
// before any literal of its line or a group is not one the format has; CI_E_COMPLEX (19)
// when the row does not fit the caller's buffer.
int rstfr_line(ci_io* io, int skip);
// Reads lines without keeping them up to the target; 0, -1 for a target
// past the image, or the error of the line that failed.
int rstfr_seek(ci_io* io, int linesDone, int target);
void rstfr_free();
